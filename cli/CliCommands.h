#pragma once

#include "options/CommandOptions.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

class CCliContext;

// One command of quillon-cli: its name, the function that runs it (returning the exit code), the
// synopsis and one-line summary --help shows, and the options it takes. Its parser is made
// from these options, and so is its own --help: an option not in the table is refused.
struct CCliCommand
{
    const char* name;
    int (*run)(CCliContext&);
    const char* synopsis;
    const char* summary;
    CCommandOptions options;

    bool takesBus() const; ///< whether the bus options are among its options
};

// Every command, in the order --help lists them. "export" draws pictures and runs in its own
// program (see exportProgramPath), so that the bus and file commands load no GUI library.
const std::vector<CCliCommand>& cliCommands();
// The command of this name, or nullptr.
const CCliCommand* findCliCommand(const QString& name);

// The whole tool on its arguments (without the program name): --help and --version, then the
// command named first, which gets every argument after its name. Returns the exit code.
int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err);

// The text of --help: usage, options, every command, the bus options and the exit codes.
QString cliHelpText();
// The text of --version: "quillon-cli <version>".
QString cliVersionText();

// "usage: quillon-cli <synopsis of the command>", "" for no such command.
QString commandUsage(const QString& name);
// COMMAND --help: the usage, the bus options' synopsis where it takes them, and its options.
QString commandHelp(const CCliCommand& command);

// The program that runs "export": quillon-export beside quillon-cli.
QString exportProgramPath();
