#include "AppTests.h"

#include "app/QuillonApp.h"

#include <QStandardPaths>
#include <QTest>

// One application object for every test class; each test starts the editor anew.
int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true); // the recent-file profile stays the test's
    CQuillonApp application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    int failed = 0;
    {
        CStartUpTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        CDocumentTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        CParameterAccessTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        CConnectionTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        CCommandsTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
