#include "app/QuillonApp.h"
#include "tests/qtest/QtTestMain.h"

#include <QStandardPaths>

// One application object for the test classes run (each registers itself in its file); the
// online test starts the editor anew.
int main(int argc, char** argv)
{
    return QtTestMain::run(argc, argv, [](int& count, char** arguments) {
        QStandardPaths::setTestModeEnabled(true); // the recent-file profile stays the test's
        auto application = std::make_unique<CQuillonApp>(count, arguments);
        application->setQuitOnLastWindowClosed(false);
        return application;
    });
}
