/*
 * Holds the table of the tool's commands and runs the one named on the command line. runCli()
 * first parses the options that stand before the command's name, answers help and version itself,
 * then looks the name up, lets the context parse the rest against that command's own options, and
 * calls its function, whose result is the exit code. The general help, the usage list and a
 * command's help are made from the same table, so a new row shows up in them without further work.
 * The table is built once, on first use, and not changed afterwards.
 */
#include "CliCommands.h"

#include "BackupCommands.h"
#include "BusOptions.h"
#include "CheckCommand.h"
#include "CliContext.h"
#include "DescriptionCommand.h"
#include "DescriptionOptions.h"
#include "DiffCommand.h"
#include "EditCommands.h"
#include "OnlineCommands.h"
#include "ProgramCommands.h"
#include "TrendCommand.h"
#include "ValueCommands.h"

#include "texts/Texts.h"
#include "texts/Texts.h"
#include "zdrbo32/DataFolders.h"
#include "zdrcom32/Logging.h"

#include <QCommandLineParser>

namespace {

// The command stays in the table with its options so that a correct export call passes the option
// parsing and gets this answer, which names the program that does the drawing, rather than a
// complaint about an unknown command or option.
int runExportElsewhere(CCliContext& context)
{
    return context.fail(CTexts::text("cli.exportElsewhere")
                            .arg(exportProgramPath()));
}

// Shared by the usage line, the help and the list of commands, so that they show a synopsis in the
// same words.
QString synopsisLine(const CCliCommand& command)
{
    return QStringLiteral("quillon-cli ") + QLatin1String(command.synopsis);
}

// A command's synopsis as a list entry: at two spaces, continued at eight (its text at six).
QString synopsisEntry(const CCliCommand& command)
{
    return wrappedText(synopsisLine(command), 2, 8);
}

// A command that works on a file or, with --online, on the drive takes the bus options only
// online: given to a file they would be silently unused. The refusal, or "".
QString busWithoutOnline(const CCliCommand& command, const CCliContext& context)
{
    // Only commands with an "online" row have the choice between file and drive. scan, upload,
    // download, backup and verify have none: they work on the bus anyway, and their bus options
    // pass.
    const bool hasOnline =
        std::any_of(command.options.begin(), command.options.end(),
                    [](const CCommandOption& o) { return qstrcmp(o.name, "online") == 0; });
    if (!hasOnline || context.hasOption(QStringLiteral("--online")))
        return QString();
    // Looks without taking anything out of the context. The first match in table order is named,
    // not the first one typed: for "get p.ap 8409 --retries 3 --baud 9600" the refusal names
    // --baud.
    for (const CCommandOption& option : CBusOptions::options()) {
        const QString name = QStringLiteral("--") + QLatin1String(option.name);
        if (context.hasOption(name))
            return CTexts::text("cli.busOptionOffline").arg(name);
    }
    return QString();
}

} // namespace

// The bus options are joined to a command as a whole table, so finding its first name is enough.
// This holds as long as no command has an option of that name for another purpose.
bool CCliCommand::takesBus() const
{
    const char* first = CBusOptions::options().front().name;
    for (const CCommandOption& option : options)
        if (qstrcmp(option.name, first) == 0)
            return true;
    return false;
}

namespace {

// texts: English on purpose (the commands' --help)
std::vector<CCliCommand> makeCommands()
{
    // The online set below already contains the bus rows, so a command joins either online or bus,
    // not both; otherwise each bus option would be in its table twice.
    const CCommandOptions& bus = CBusOptions::options();
    const CCommandOptions& description = CDescriptionOptions::options();
    // A command that works on a program file or on the drive: --online and the bus options.
    const CCommandOptions online = joinOptions(
        {{{"online", nullptr, "Works on the drive on the bus instead of a program file."}}, bus});
    // The four rows from here on are shared by connect and output, which keeps their names and
    // help the same in both.
    const CCommandOption parameter{"parameter", "REG", "Takes parameter REG (8409 or 84.09)."};
    const CCommandOption inverted{"inverted", nullptr, "Inverts the value or bit."};
    const CCommandOption advanced{"advanced", "V", "The pointer's value as it is stored."};
    const CCommandOption undefined{"undefined", nullptr, "Connects nothing."};
    // A row is the name, the function, the synopsis, the summary and the options the parser
    // accepts. The synopsis is only shown, not parsed: an option must also be in the last field to
    // be accepted, as must a change to either be made in both. The order of the rows is the order
    // in the help and usage lists. Names must differ, since the lookup stops at the first match.
    // The constant row of output has no help text and is not in its synopsis, but the parser knows
    // the option.
    return {
        {"description", runDescription, "description FILE [--language 0|1]",
         "Every table of a description file, as JSON.", CDescriptionOptions::languageOption()},
        {"new",
         runNew,
         "new --family taldor|mirelt [--force] OUT.ap",
         "Writes the empty program of a drive family.",
         {{"family", "taldor|mirelt", "The drive family."},
          {"force", nullptr, "Replaces an existing file."}}},
        {"get", runGet, "get FILE.ap REGISTER... | get --online [BUS] REGISTER...",
         "Prints registers (8409 or 84.09) of a program file or of the drive, one a line.", online},
        {"set", runSet,
         "set FILE.ap REGISTER VALUE [REGISTER VALUE...] | set --online [BUS] REGISTER VALUE...",
         "Sets values in a program file, or writes them to the drive in the order given; every "
         "value is checked before the first is written.",
         online},
        {"program", runProgram,
         "program FILE.ap|--online [BUS] [--description FILE] [--language 0|1] [--text]",
         "The decoded program (blocks, constants, data storage, header, control) as JSON, or as "
         "a listing with --text.",
         joinOptions({{{"text", nullptr, "A listing instead of JSON."}}, online, description})},
        {"check", runCheck, "check FILE.ap|--online [BUS] [--json] [--description FILE]",
         "Lists the program's mistakes (error, warning or note), one a line or as JSON with "
         "--json. Exits 0 when there is no error or warning, 1 when there is one, 2 on an "
         "error.",
         joinOptions({{{"json", nullptr, "The findings as JSON."}}, online, description})},
        {"scan", runScan, "scan [BUS]", "Finds the drive on the bus and prints what it is.", bus},
        {"upload", runUpload, "upload [BUS] OUT.ap",
         "Reads every parameter of the drive into a program file, written only when all were "
         "read.",
         bus},
        {"download", runDownload, "download [BUS] [--application] FILE.ap",
         "Writes a program file to the drive in edit mode: every parameter, or with "
         "--application the program's groups 19 and 83 ... 86 only.",
         joinOptions({{{"application", nullptr, "Writes groups 19 and 83 ... 86 only."}}, bus})},
        {"insert", runInsert,
         "insert FILE.ap|--online [BUS] (--before N | --after N) [--type T] [--yes]",
         "Inserts an empty block (typed with --type) before or after block N; when block 16 is "
         "in use, --yes agrees to erase it.",
         joinOptions({{{"before", "N", "Inserts before block N."},
                       {"after", "N", "Inserts after block N."},
                       {"type", "T", "The new block's type (ADD, or its code)."},
                       {"yes", nullptr, "Agrees to erase block 16."}},
                      online,
                      description})},
        {"remove", runRemove, "remove FILE.ap|--online [BUS] N",
         "Removes block N: the later blocks move up and the pointers follow them.",
         joinOptions({online, description})},
        {"type", runType, "type FILE.ap|--online [BUS] N T",
         "Sets block N's type (a name of 84.b's value list, such as ADD, or its code).",
         joinOptions({online, description})},
        {"connect", runConnect,
         "connect FILE.ap|--online [BUS] N K (--parameter REG [--bit B] [--inverted] | "
         "--constant V | --advanced V [--bit B] [--inverted] | --undefined)",
         "Connects input K of block N as the connection dialog does.",
         joinOptions({{parameter,
                       {"bit", "B", "The bit of the parameter, 0 ... 15."},
                       inverted,
                       {"constant", "V", "A constant value."},
                       advanced,
                       undefined},
                      online,
                      description})},
        {"output", runOutput,
         "output FILE.ap|--online [BUS] N (--parameter REG [--inverted] | --advanced V "
         "[--inverted] | --undefined)",
         "Sets the destination of block N's output (86.N).",
         joinOptions({{parameter, inverted, advanced, undefined, {"constant", "V", nullptr}},
                      online,
                      description})},
        {"trend", runTrend,
         "trend --online [BUS] REGISTER... --interval MS --duration S [--csv OUT] "
         "[--description FILE] [--language 0|1]",
         "Records registers (or bits, 13.01.2) of the drive every MS milliseconds for S "
         "seconds, as CSV to OUT or standard output; exit 1 when the link is lost, with the "
         "rows recorded before the loss kept.",
         joinOptions({{{"interval", "MS", "The time between two samples."},
                       {"duration", "S", "How long to record."},
                       {"csv", "OUT", "Writes the rows to OUT instead of standard output."}},
                      online,
                      description})},
        {"diff", runDiff,
         "diff A.ap B.ap | diff A.ap --online [BUS] [--json] [--all] [--description FILE]",
         "Lists what differs between two programs, or a program and the drive: blocks, "
         "constants, data storage, header, time level and every other parameter (measured "
         "values with --all). Exits 0 when equal, 1 when different, 2 on an error.",
         joinOptions({{{"json", nullptr, "The differences as JSON."},
                       {"all", nullptr, "Compares the measured values too."}},
                      online,
                      description})},
        {"backup", runBackup, "backup [BUS] DIR",
         "Uploads every drive that answers in the node range to DIR, one file a node (its node "
         "and model in the name), listed in DIR/manifest.json with title, SHA-256 and time.",
         bus},
        {"verify", runVerify, "verify [BUS] [--description FILE] DIR",
         "Compares each drive of DIR/manifest.json with its file as diff does, one line a node; "
         "exit 1 when any drive differs or is missing, 0 when all are equal.",
         joinOptions({bus, description})},
        {"export", runExportElsewhere,
         "export FILE.ap OUT.png|OUT.pdf|OUT.svg [--description FILE] [--language 0|1]",
         "Draws the diagram of a program file as the editor prints it.", description},
    };
}
// texts: end

} // namespace

// The vector is made on the first call and is const, so the pointers findCliCommand() hands out
// stay valid until the program ends.
const std::vector<CCliCommand>& cliCommands()
{
    static const std::vector<CCliCommand> commands = makeCommands();
    return commands;
}

QString cliVersionText()
{
    // The two literals are joined by the compiler, so QUILLON_VERSION has to be a macro for a
    // string literal, not a variable.
    return QStringLiteral("quillon-cli " QUILLON_VERSION);
}

QString cliHelpText()
{
    // The stream writes into this string, which is returned at the end.
    QString text;
    QTextStream out(&text);
    // texts: English on purpose
    out << "Usage: quillon-cli [--help|--version] [--verbose] COMMAND [ARGUMENTS...]\n"
        << "Scripted work on AP programs: program files (.ap) and the drive on the bus.\n"
        << "\nOptions:\n"
        << "  -h, --help     Shows this help; COMMAND --help shows the command's synopsis.\n"
        << "  -v, --version  Shows the version.\n"
        << "  --verbose      Writes what the bus, the transfers and the files do to standard\n"
        << "                 error (the quillon.* logging categories; QT_LOGGING_RULES picks\n"
        << "                 single ones).\n"
        << "\nCommands:\n";
    // Each command gives its synopsis on one line, unwrapped, and its summary below it at six
    // spaces. The usage list after a wrong command wraps the synopsis instead.
    for (const CCliCommand& command : cliCommands())
        out << "  " << synopsisLine(command) << '\n'
            << wrappedText(QString::fromUtf8(command.summary), 6, 6);
    out << "\nBus options (BUS):\n"
        << "  " << CBusOptions::synopsis() << '\n'
        << "      Each option given replaces that setting of the configuration (section\n"
        << "      ActiveBusSettings of czdr2.ini: beside the program in a portable folder,\n"
        << "      else $XDG_CONFIG_HOME/quillon/); --device sim is the simulated drive\n"
        << "      inside quillon-cli.\n"
        << "\nExit codes:\n"
        << "  0  success\n"
        << "  1  the drive or link failed (no answer, lost link)\n"
        << "  2  a refused input or usage (a bad argument, a file that cannot be read or\n"
        << "     written, a value the drive refused)\n";
    // texts: end
    return text;
}
// texts: end

const CCliCommand* findCliCommand(const QString& name)
{
    // An exact comparison that minds the case: "Get" is not found. An empty name matches no row
    // either, which runCli() relies on when no command was given.
    for (const CCliCommand& command : cliCommands()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

// Empty for a name that is not in the table.
QString commandUsage(const QString& name)
{
    const CCliCommand* command = findCliCommand(name);
    return command ? QStringLiteral("usage: ") + synopsisLine(*command) : QString();
}

QString commandHelp(const CCliCommand& command)
{
    QString text = QStringLiteral("usage: ") + synopsisLine(command) + QLatin1Char('\n');
    // The synopses say just "BUS" for the bus options; this line spells it out, and is left out
    // for commands such as new that do not reach the drive.
    if (command.takesBus())
        text += QStringLiteral("BUS: ") + CBusOptions::synopsis() + QLatin1Char('\n');
    text += wrappedText(QString::fromUtf8(command.summary), 0, 0);
    // A copy, so that the help row added next does not end up in the shared table. No command's
    // row lists --help itself.
    CCommandOptions options = command.options;
    options.push_back({"help", nullptr, "Shows this help."}); // texts: English on purpose
    // texts: end
    text += QStringLiteral("\nOptions:\n") + optionsHelp(options);
    return text;
}

// Only builds the path beside this program; it does not look whether a file is there.
QString exportProgramPath()
{
    return DataFolders::programFolder() + QStringLiteral("/quillon-export");
}

// Returns the process's exit code. The arguments come without the program's name. Normal output
// goes to out and the usage after a wrong command to err; both streams belong to the caller.
int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows the help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version."));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Shows the diagnostic messages."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(verbose);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command."));
    // Everything after the command's name is the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);

    // Starts without arguments, because it is needed at once to report a parse error. The
    // command's own arguments are put in once the command is known.
    CCliContext context(QStringList(), out, err);
    // The parser takes the first entry for the program's name, so one is put in front. parse()
    // hands errors back instead of ending the process. Only options before the command are judged
    // here: "--json check p.ap" fails at this point, while "check p.ap --json" goes on to the
    // command's own parsing.
    if (!parser.parse(QStringList{QStringLiteral("quillon-cli")} + arguments)) {
        return context.fail(parseErrorText(parser) + QStringLiteral(" (quillon-cli --help)"));
    }
    // Help and version are answered before the configuration is touched. When both are given, help
    // wins.
    if (parser.isSet(help)) {
        out << cliHelpText();
        return CCliContext::Success;
    }
    if (parser.isSet(version)) {
        out << cliVersionText() << '\n';
        return CCliContext::Success;
    }
    // Switched on before the configured language is read and the command runs, so that messages
    // from those steps can be shown too.
    if (parser.isSet(verbose))
        QuillonLogging::setVerbose();
    // What the command reports is in the configured language; the help stays English.
    CCliContext::useConfiguredLanguage();
    QStringList rest = parser.positionalArguments();
    // The empty case is split off because takeFirst() must not be called on an empty list.
    const QString name = rest.isEmpty() ? QString() : rest.takeFirst();
    if (const CCliCommand* command = findCliCommand(name)) {
        // Has to come before parseOptions(), which works on the arguments held in the context.
        context.arguments() = rest;
        QString error;
        if (!context.parseOptions(command->options, &error))
            return context.fail(error + QStringLiteral("; ") + commandUsage(name));
        // Asked after the parsing but before the check for bus options and before the command
        // runs. So "get --device sim --help" shows the help although --online is missing, while an
        // option the command does not know is reported even with --help beside it.
        if (context.takeFlag(QStringLiteral("--help"))) {
            out << commandHelp(*command);
            return CCliContext::Success;
        }
        // A non-empty text is the refusal; the command is then not started, so no file has been
        // opened or changed by it.
        if (const QString refused = busWithoutOnline(*command, context); !refused.isEmpty())
            return context.fail(refused);
        return command->run(context);
    }
    // The usage, one command a line: a terminal shows a list, not one line of 2000 characters.
    out.flush();
    // Reached when the name is missing or unknown. The first line is in the configured language,
    // the usage below it in English like the help.
    err << "quillon-cli: "
        << (name.isEmpty() ? CTexts::text("cli.noCommand")
                           : CTexts::text("cli.unknownCommand").arg(name))
        << '\n';
    // texts: English on purpose
    err << "usage: quillon-cli [--help|--version] [--verbose] COMMAND [ARGUMENTS...]\n"
        << "COMMAND is one of:\n";
    for (const CCliCommand& command : cliCommands())
        err << synopsisEntry(command);
    err << "quillon-cli --help tells more.\n";
    // texts: end
    err.flush();
    // The same code as for other refused input, so a script can tell a mistyped command (2) from a
    // failed link (1).
    return CCliContext::BadInput;
}
