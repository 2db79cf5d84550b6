/*
 * Registers the two control test classes, then starts the shared runner.
 */
#include "ControlTests.h"
#include "tests/app/EditorTestMain.h"

int main(int argc, char** argv)
{
    QtTestMain::add<CChoiceDialogTest>();
    QtTestMain::add<CControlTest>();
    return runEditorTests(argc, argv);
}
