#pragma once

#include <QString>
#include <QStringList>

// The editor's command line: [--help] [--version] [FILE.ap]. QtCore only, so that --help and
// --version answer before the window system is reached.
struct CEditorCommandLine
{
    enum class Action
    {
        Run,     // start the editor, with file when one was named
        Help,    // print helpText()
        Version, // print versionText()
        Refused  // print error, exit with RefusedExit
    };
    static constexpr int SuccessExit = 0;
    static constexpr int RefusedExit = 2;

    Action action = Action::Run;
    QString file;
    QString error;

    // Parses the arguments, the program's own path first. Qt's own options (-platform, -style)
    // are refused here: parse again after the application object has taken them.
    static CEditorCommandLine parse(const QStringList& arguments);

    // The program's name as it was started ("TaldorQuillon", "MireltQuillon").
    static QString programName(const QStringList& arguments);
    static QString helpText(const QString& programName);
    static QString versionText(const QString& programName);
};
