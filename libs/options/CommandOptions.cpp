/*
 * Turns a command's option table into a run of Qt's command line parser and into the option list
 * of the help. Parsing swaps negative numbers for placeholders, lets Qt sort the words into
 * options and positionals, and then puts the numbers back from the caller's argument list. The
 * functions keep no state between calls, and the parsed result is written only once Qt has
 * accepted the words. For the help, optionsHelp sets the column and wrappedText breaks the lines.
 */
#include "CommandOptions.h"

#include "texts/Texts.h"

#include <QCommandLineParser>

namespace {

const QString kHelp = QStringLiteral("help");

// A negative number given as a word of its own: Qt's parser would read "-300" as the short
// options 3, 0 and 0.
bool isNegativeNumber(const QString& word)
{
    // True for "-300" and "-2,0", false for "-", "-v" and "--timeout=-5". The last stays whole,
    // and Qt takes the value after the equals sign.
    return word.size() > 1 && word.at(0) == QLatin1Char('-') && word.at(1).isDigit();
}

// Stands in for a negative number while the parser runs; no option or value of a command
// starts with this private-use character.
const QChar kHeld(0xE000);

// Carries the position in the argument list, not the number: "-300" at index 3 becomes the held
// character followed by 3.
QString held(int index)
{
    return QString(kHeld) + QString::number(index);
}

// Undoes held(), so it needs the same argument list, unchanged. Words without the mark pass as
// they are.
QString restored(const QString& word, const QStringList& arguments)
{
    if (word.isEmpty() || word.at(0) != kHeld)
        return word;
    return arguments.value(word.mid(1).toInt());
}

QString optionLabel(const CCommandOption& option)
{
    QString label = QStringLiteral("--") + QLatin1String(option.name);
    if (option.shortName)
        label.prepend(QStringLiteral("-%1, ").arg(QLatin1String(option.shortName)));
    if (option.valueName)
        label += QLatin1Char(' ') + QLatin1String(option.valueName);
    return label;
}

} // namespace

// Nothing is merged: an option that stands in two parts stays in the result twice.
CCommandOptions joinOptions(std::initializer_list<CCommandOptions> parts)
{
    CCommandOptions all;
    for (const CCommandOptions& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

bool parseCommandArguments(const CCommandOptions& options, const QStringList& arguments,
                           CParsedArguments* parsed, QString* error)
{
    // Qt's parser says "Missing value after"; the commands have always said "needs a value".
    if (!arguments.isEmpty() && arguments.last().startsWith(QLatin1String("--"))) {
        // Only the last word can lack its value this way, since Qt gives an option the word that
        // follows it.
        for (const CCommandOption& option : options) {
            if (option.valueName && arguments.last().mid(2) == QLatin1String(option.name)) {
                *error = CTexts::text("options.needsValue").arg(arguments.last());
                return false;
            }
        }
    }
    QCommandLineParser parser;
    // With this mode "-verbose" is the one option "verbose", not a row of single letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption({QStringLiteral("h"), kHelp}, QString()));
    for (const CCommandOption& option : options) {
        // Both names belong to one Qt option, so asking isSet() for the long name below also finds
        // "-v".
        QStringList names{QLatin1String(option.name)};
        if (option.shortName)
            names.prepend(QLatin1String(option.shortName));
        parser.addOption(option.valueName
                             ? QCommandLineOption(names, QString(), QLatin1String(option.valueName))
                             : QCommandLineOption(names));
    }
    // parse() skips the first word as the program's name; without it the first argument would be
    // lost.
    QStringList words{QStringLiteral("quillon-cli")};
    for (int i = 0; i < arguments.size(); ++i)
        words << (isNegativeNumber(arguments[i]) ? held(i) : arguments[i]);
    if (!parser.parse(words)) {
        *error = parseErrorText(parser);
        return false;
    }
    parsed->positional.clear();
    for (const QString& word : parser.positionalArguments())
        parsed->positional << restored(word, arguments);
    parsed->options.clear();
    if (parser.isSet(kHelp))
        parsed->options.insert(QStringLiteral("--help"), QString());
    // Options that were not given get no entry, so a flag is told by whether its key is there, not
    // by its empty value.
    for (const CCommandOption& option : options) {
        const QString name = QLatin1String(option.name);
        if (!parser.isSet(name))
            continue;
        const QString value =
            option.valueName ? restored(parser.value(name), arguments) : QString();
        parsed->options.insert(QStringLiteral("--") + name, value);
    }
    return true;
}

QString parseErrorText(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return parser.errorText();
    // Qt gives the name without dashes, so they are chosen by length: "x" is shown as "-x",
    // "speed" as "--speed". Only the first unknown option is named.
    const QString dashes = unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
    return CTexts::text("options.unknown").arg(dashes + unknown.first());
}

QString wrappedText(const QString& text, int first, int next)
{
    QString result;
    QString line;
    int indent = first;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        // The 1 is the space before the word. With indent 10 and 64 characters in the line, a word
        // of 5 just fits (80) and one of 6 starts a new line. A word too long for any line stands
        // alone and runs over.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > 80) {
            result += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
            line.clear();
            indent = next;
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        result += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
    return result;
}

QString optionsHelp(const CCommandOptions& options)
{
    int width = 0;
    for (const CCommandOption& option : options)
        width = std::max(width, int(optionLabel(option).size()));
    // Two spaces before the label and at least two after it: a longest label "--timeout MS" of 12
    // characters puts the descriptions at column 16.
    const int indent = 2 + width + 2;
    QString text;
    for (const CCommandOption& option : options) {
        if (!option.description)
            continue;
        const QString label = optionLabel(option);
        const QString description =
            wrappedText(QString::fromUtf8(option.description), indent, indent);
        // The description's first line comes with its full indent, and the label takes the place
        // of its first spaces. At indent 16, "--raw" replaces 7 of them and leaves 9.
        text += QStringLiteral("  ") + label + description.mid(2 + label.size());
    }
    return text;
}
