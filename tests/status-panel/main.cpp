#include "app/QuillonApp.h"

#include <QStandardPaths>

int runStatusPanelTest(int argc, char** argv);
int runOnlineStatusTest(int argc, char** argv);

// One application object for both test classes; the online test starts the editor anew.
int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    CQuillonApp application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    int failed = runStatusPanelTest(argc, argv);
    failed += runOnlineStatusTest(argc, argv);
    return failed == 0 ? 0 : 1;
}
