/*
 * Turns the argument list into one action with its file or error text, and builds the texts that
 * the help and version actions print. parse() only reports what it found: it neither prints nor
 * exits, so the caller must act on the result. The program name taken from the first argument runs
 * through the messages and also decides which drive family the help names.
 */
#include "EditorCommandLine.h"

#include "texts/Texts.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

CEditorCommandLine CEditorCommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The descriptions are empty because helpText() supplies the help; a new option must be added
    // there by hand as well.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("file"), QString());

    CEditorCommandLine line;
    const QString name = programName(arguments);
    // The parser expects the program name as its first entry, so an empty list is replaced by one
    // holding the default name. The order of the tests sets the priority: a parse error beats
    // help, help beats version, and both beat the file count. "--help a.ap b.ap" therefore gives
    // Help, not Refused.
    if (!parser.parse(arguments.isEmpty() ? QStringList{name} : arguments)) {
        line.action = Action::Refused;
        line.error = parser.errorText();
    } else if (parser.isSet(help)) {
        line.action = Action::Help;
    } else if (parser.isSet(version)) {
        line.action = Action::Version;
    } else if (parser.positionalArguments().size() > 1) {
        line.action = Action::Refused;
        line.error = CTexts::text("editor.oneFileAtMost")
                         .arg(parser.positionalArguments().join(QStringLiteral("\" \"")));
    } else {
        // At most one file is left here; value(0) yields an empty string when there is none, where
        // at(0) would be out of range.
        line.file = parser.positionalArguments().value(0);
    }
    // Both refusals get the same frame: for the name MireltQuillon the text becomes
    // "MireltQuillon: ... (MireltQuillon --help)".
    if (line.action == Action::Refused)
        line.error = name + QStringLiteral(": ") + line.error + QStringLiteral(" (") + name +
                     QStringLiteral(" --help)");
    return line;
}

QString CEditorCommandLine::programName(const QStringList& arguments)
{
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("TaldorQuillon") : name;
}

// texts: English on purpose (--help, by the convention of command-line programs)
QString CEditorCommandLine::helpText(const QString& programName)
{
    // The test looks for a part of the name, so "MireltQuillon.exe" matches too. It is
    // case-sensitive, and a renamed program falls back to Taldor.
    const QString family = programName.contains(QLatin1String("MireltQuillon"))
                               ? QStringLiteral("Mirelt")
                               : QStringLiteral("Taldor");
    QString text;
    QTextStream out(&text);
    out << "Usage: " << programName << " [--help|--version] [FILE.ap]\n"
        << "The editor of the AP program of " << family << " drives: offline in a program file,\n"
        << "online in the drive on the bus. FILE.ap is opened at start; without it the editor\n"
        << "starts with a new program, or online as the configuration says.\n"
        << "\nOptions:\n"
        << "  -h, --help     Shows this help.\n"
        << "  -v, --version  Shows the version.\n"
        << "  The window system's own options (-platform NAME, -style NAME, ...) are taken too.\n"
        << "\nExit codes:\n"
        << "  0  the editor was closed\n"
        << "  2  a refused option or usage, or a start-up that could not finish (the language\n"
        << "     bundle, the description file or the program file named was refused)\n";
    return text;
}
// texts: end

QString CEditorCommandLine::versionText(const QString& programName)
{
    // The two literals are joined at compile time, so QUILLON_VERSION must be a macro that expands
    // to a string literal.
    return programName + QStringLiteral(" " QUILLON_VERSION);
}
