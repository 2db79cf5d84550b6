#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

class QCommandLineParser;

// One option of a command of the tools (quillon-cli, quillon-sim): "--name VALUE" when
// valueName is given, else the flag "--name". Both "--name VALUE" and "--name=VALUE" are taken.
struct CCommandOption
{
    const char* name;                ///< without the dashes: "device"
    const char* valueName;           ///< as the help shows the value ("MS"); nullptr for a flag
    const char* description;         ///< nullptr: taken, but not listed by --help
    const char* shortName = nullptr; ///< "v" for -v as well
};

using CCommandOptions = std::vector<CCommandOption>;

// The options of a command, in the order given: its own, then shared tables such as the bus
// options (CBusOptions::options()).
CCommandOptions joinOptions(std::initializer_list<CCommandOptions> parts);

// A command's arguments after parsing: what is left in order (files, registers, values) and
// the value of each option given (the last when it was given twice; "" for a flag).
struct CParsedArguments
{
    QStringList positional;
    QHash<QString, QString> options; ///< keyed by "--name"
};

// Parses the arguments after a command's name against the command's options (QCommandLineParser,
// plus -h and --help). A word that starts with a minus and a digit ("-300", "-2,0") is a value,
// never an option. False, with the reason in *error, for an unknown option (named as such), an
// option without its value, or a value given to a flag.
bool parseCommandArguments(const CCommandOptions& options, const QStringList& arguments,
                           CParsedArguments* parsed, QString* error);

// Why Qt's parser refused the arguments, in the tools' words: an unknown option named as such
// ("unknown option \"--x\""), else Qt's own text.
QString parseErrorText(const QCommandLineParser& parser);

// The help's list of options: one line an option ("  --timeout MS  ..."), descriptions
// aligned and wrapped at 80 characters.
QString optionsHelp(const CCommandOptions& options);

// A text in lines of at most 80 characters (the help's layout): the first indented by first
// spaces, the others by next spaces.
QString wrappedText(const QString& text, int first, int next);
