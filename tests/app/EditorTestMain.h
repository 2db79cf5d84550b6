#pragma once

#include "app/QuillonApp.h"
#include "tests/qtest/QtTestMain.h"

#include <QStandardPaths>

// The main() of the Qt Test programs that start the editor: the registered classes run in one
// editor application object (each test starts the editor anew), whose recent-file profile
// stays the test's.
inline int runEditorTests(int argc, char** argv)
{
    return QtTestMain::run(argc, argv, [](int& count, char** arguments) {
        QStandardPaths::setTestModeEnabled(true);
        auto application = std::make_unique<CQuillonApp>(count, arguments);
        application->setQuitOnLastWindowClosed(false);
        return application;
    });
}
