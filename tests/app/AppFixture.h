#pragma once

#include "app/QuillonApp.h"

#include <QString>
#include <QTemporaryDir>

// A folder that stands for the program's folder of one test: the czdr2.ini beside the program
// lies here, the bundles and data files are the build's.
class CAppFixture
{
public:
    struct Settings
    {
        int startOnline = 0;
        QString language = QStringLiteral("zdreng.dll");
        QString device = QStringLiteral("sim");
        QString workingDirectory = QStringLiteral(QUILLON_BIN_DIR);
        int firstNode = 1;
        int lastNode = 1;
        int timeOut = 300;
    };

    // The editor started with options() asks and shows through prompts, which outlive it.
    explicit CAppFixture(CUserPrompts& prompts) : m_prompts(prompts) {}

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes a complete czdr2.ini (every bus key, so nothing is reset to defaults).
    void writeConfiguration(const Settings& settings) const;
    // Start-up options for a program of this name in this folder, without window and with the
    // fixture's prompts.
    CStartOptions options(const QString& programName = QStringLiteral("TaldorQuillon")) const;
    // A copy of a sample program in this folder.
    QString copySample(const QString& name = QStringLiteral("brake-release.ap")) const;

private:
    CUserPrompts& m_prompts;
    QTemporaryDir m_dir;
};
