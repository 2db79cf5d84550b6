/*
 * Adds each test class declared in ViewTests.h to QtTestMain, then returns the result of
 * runEditorTests as the exit code. A class newly declared there needs its own add line here.
 */
#include "ViewTests.h"
#include "tests/app/EditorTestMain.h"

int main(int argc, char** argv)
{
    QtTestMain::add<CWireRoutingTest>();
    QtTestMain::add<CViewTest>();
    QtTestMain::add<CPrintTest>();
    QtTestMain::add<CLookTest>();
    QtTestMain::add<CEditDialogsTest>();
    QtTestMain::add<CGermanWalkTest>();
    QtTestMain::add<CUndoTest>();
    QtTestMain::add<CExportTest>();
    QtTestMain::add<CTransferTest>();
    QtTestMain::add<CCompareTest>();
    QtTestMain::add<CCheckTest>();
    QtTestMain::add<CBusMonitorTest>();
    QtTestMain::add<CKeyboardTest>();
    QtTestMain::add<CZoomTest>();
    return runEditorTests(argc, argv);
}
