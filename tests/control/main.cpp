#include "ControlTests.h"

#include "app/QuillonApp.h"

#include "zdrbo32/ErrorStorage.h"

#include <QStandardPaths>
#include <QTest>

// One application object for every test class; each test starts the editor anew.
int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    CQuillonApp application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    int failed = 0;
    {
        CChoiceDialogTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        CControlTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
