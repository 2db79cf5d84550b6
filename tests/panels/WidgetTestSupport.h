#pragma once

#include "resources/ResourceLibrary.h"

#include <QApplication>
#include <QDir>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Shared by the Qt Test programs of panels/ and app/: the bundles beside the programs, a
// registry so that each test class lives in its own file and one main() runs them all, and
// the folder the rendered pictures go to.
namespace WidgetTest {

using Factory = std::function<QObject*()>;

inline std::vector<Factory>& registry()
{
    static std::vector<Factory> factories;
    return factories;
}

// Registers a test class: `const bool s_registered = WidgetTest::add<CMyTest>();`.
template <class T> bool add()
{
    registry().push_back([] { return new T; });
    return true;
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

// Runs every registered test class; the exit code is the number of failed classes.
inline int runAll(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int failed = 0;
    for (const Factory& make : registry()) {
        std::unique_ptr<QObject> test(make());
        if (QTest::qExec(test.get(), argc, argv) != 0)
            ++failed;
    }
    return failed;
}

} // namespace WidgetTest
