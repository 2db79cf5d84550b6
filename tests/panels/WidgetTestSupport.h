#pragma once

#include "resources/ResourceLibrary.h"
#include "tests/qtest/QtTestMain.h"

#include <QApplication>
#include <QDir>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

#include <memory>

// Shared by the Qt Test programs of panels/ and app/: the bundles beside the programs, the
// registration of each test class in its own file for the one main(), and the folder the
// rendered pictures go to.
namespace WidgetTest {

// Registers a test class: `const bool s_registered = WidgetTest::add<CMyTest>();`.
template <class T> bool add()
{
    return QtTestMain::add<T>();
}

// The English (0) or German (1) bundle, loaded once; a failed load leaves it empty and every
// lookup then misses, which the tests report.
inline const CResourceLibrary& bundle(int languageIndex)
{
    static std::unique_ptr<CResourceLibrary> libraries[2];
    auto& library = libraries[languageIndex == 1 ? 1 : 0];
    if (!library) {
        library = std::make_unique<CResourceLibrary>();
        QString error;
        if (!library->load(QStringLiteral(QUILLON_BIN_DIR "/") +
                               CResourceLibrary::bundleFileName(languageIndex),
                           &error))
            qWarning().noquote() << error;
    }
    return *library;
}

// Saves a grab of the widget as <name>.png in the pictures folder of the build, for people to
// look at; returns the file written (empty when it could not be written).
inline QString savePicture(QWidget* widget, const QString& name)
{
    const QString folder = QStringLiteral(QUILLON_PICTURES_DIR);
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return widget->grab().save(file) ? file : QString();
}

// Runs the registered test classes (QtTestMain::run) inside a widget application, offscreen
// unless the caller chose a platform.
inline int runAll(int argc, char** argv)
{
    return QtTestMain::run(argc, argv, [](int& count, char** arguments) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(count, arguments);
    });
}

} // namespace WidgetTest
