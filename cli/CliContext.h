#pragma once

#include "options/CommandOptions.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

class CConfiguration;
class CDescriptionFile;
class CTarget;

// What every command of quillon-cli shares: its arguments, its output streams, the working
// directory and the failure rule (one line on stderr naming the file, and the exit code: 1 when
// the drive or the link failed, 2 for a refused input or usage).
class CCliContext
{
public:
    enum ExitCode
    {
        Success = 0,
        LinkFailed = 1,
        BadInput = 2
    };

    CCliContext(const QStringList& arguments, QTextStream& out, QTextStream& err);

    QStringList& arguments() { return m_arguments; }
    QTextStream& out() { return m_out; }
    QTextStream& err() { return m_err; }

    // Prints "quillon-cli: <text>" (line breaks folded into one line) and returns code.
    int fail(const QString& text, ExitCode code = BadInput);
    int usage(const QString& synopsis);
    // Prints "quillon-cli: warning: <text>"; the command goes on.
    void warn(const QString& text);
    // Prints a progress line on stderr. The first goes out at once, later ones at most every
    // 100 ms: a quick run of lines leaves in one write instead of waking whoever reads stderr for
    // each (on a pipe that costs more than the upload's own work). What waits goes with the next
    // line that leaves, any failure's or warning's line, or the end of the program.
    void progress(const QString& line);

    // Makes the libraries and the tool speak the language the configuration beside the program
    // names (czdr2.ini, [Resource] Language); the file is read, never written.
    static void useConfiguredLanguage();
    static void useLanguageOf(CConfiguration& configuration);

    // Parses the arguments against the command's options (parseCommandArguments): afterwards
    // arguments() holds what is left in order and the options are taken with takeOption and
    // takeFlag. False, with the reason in *error, when the arguments do not fit the options.
    bool parseOptions(const CCommandOptions& options, QString* error);
    bool hasOption(const QString& name) const { return m_options.contains(name); }
    // The value of option "--name" and takes it; false (and *value untouched) when it was not
    // given (the parser has refused an option without its value already).
    bool takeOption(const QString& name, QString* value);
    // Whether flag "--name" was given, and takes it.
    bool takeFlag(const QString& name);

    // The working directory: drive databases and description files are looked for there first,
    // then beside the program.
    QString workingDirectory() const;
    // The description file of the family ("Taldor" → TaldorQuillon.txt) in the working
    // directory or beside the program; "" when neither has it.
    QString defaultDescriptionPath(const QString& family) const;

    // The offline target of a program file, or null after fail() has reported why.
    std::unique_ptr<CTarget> openProgram(const QString& path, int* exitCode);

    // A register as 8409 or 84.09 (600.01 → 60001); false when the text is no register.
    static bool parseRegister(const QString& text, int* registerNumber);

private:
    QStringList m_arguments;
    QHash<QString, QString> m_options;
    QTextStream& m_out;
    QTextStream& m_err;
    QElapsedTimer m_progressSent;
};
