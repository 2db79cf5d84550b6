/*
 * Registers the editor's test classes with the shared runner, then runs them and returns the
 * runner's result as exit code.
 */
#include "AppTests.h"
#include "tests/app/EditorTestMain.h"

int main(int argc, char** argv)
{
    QtTestMain::add<CStartUpTest>();
    QtTestMain::add<CDocumentTest>();
    QtTestMain::add<CParameterAccessTest>();
    QtTestMain::add<CConnectionTest>();
    QtTestMain::add<CCommandsTest>();
    QtTestMain::add<CRecoveryTest>();
    QtTestMain::add<CWireTest>();
    QtTestMain::add<CBusJobTest>();
    return runEditorTests(argc, argv);
}
