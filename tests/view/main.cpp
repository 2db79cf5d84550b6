#include "ViewTests.h"

#include "app/QuillonApp.h"

#include <QStandardPaths>
#include <QTest>

// One application object for every test class; each editor test starts the editor anew.
int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    CQuillonApp application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    int failed = 0;
    {
        CWireRoutingTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        CViewTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        CExportTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        CTransferTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
