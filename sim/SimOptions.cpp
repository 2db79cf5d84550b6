/*
 * Turns the command line into the simulator's settings and builds the help from the same table.
 * kOptions names the options, parse() pairs those that take a value with a handler that checks the
 * text and stores it in a field, and the constructor supplies bus defaults that stay when an
 * option is absent. Rules that span several options are checked after the handlers have run. A
 * failed parse() may leave some fields already changed, so the settings count only after it
 * returned true.
 */
#include "SimOptions.h"

#include "options/CommandOptions.h"
#include "texts/Texts.h"
#include "zdrcom32/BusSettings.h"

#include <QPair>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <map>

namespace {
// Takes a decimal number from low to high, both included. On text such as "12x", an overflow or a
// number out of range, *value keeps what it had.
bool toNumber(const QString& text, int low, int high, int* value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < low || number > high)
        return false;
    *value = number;
    return true;
}

// The bus settings' parity: 0 none, 1 odd, 2 even.
char parityLetter(int parity)
{
    return parity == 1 ? 'O' : parity == 2 ? 'E' : 'N';
}
} // namespace

CSimOptions::CSimOptions()
{
    const CBusSettings defaults;
    baud = int(defaults.GetBaudRate());
    parity = parityLetter(defaults.GetParity());
    stopBits = defaults.GetStopBits();
}

// texts: English on purpose (the usage line is part of --help)
QString CSimOptions::usage()
{
    return QStringLiteral(
        "usage: quillon-sim [--family taldor|mirelt] [--tcp HOST:PORT | --rtu DEVICE "
        "[--baud N] [--parity N|E|O] [--stop 1|2]] [--node LIST] [--program FILE.ap] "
        "[--drop-after N] [--delay-ms N] [--corrupt-every N] [--pace] [--idle-timeout S] "
        "[--stats FILE] [--trace FILE] [--verbose]");
}

namespace {

// Every option in the order --help lists them; the values are checked in this order too.
const CCommandOptions kOptions = {
    {"family", "taldor|mirelt", "The drive database to serve; default taldor."},
    {"tcp", "HOST:PORT", "Modbus TCP, the default (127.0.0.1:502); port 0: any."},
    {"rtu", "DEVICE", "Modbus RTU on a serial device or pseudo-terminal."},
    {"baud", "N", "The baud rate; default 9600 (--pace: also over TCP)."},
    {"parity", "N|E|O", "The parity of the serial line; default N."},
    {"stop", "1|2", "The stop bits of the serial line; default 2."},
    {"node", "LIST",
     "The nodes 1 ... 247 (TCP: unit ids) as 3, 1,3,7 or 1-4: one drive each, all "
     "loaded from --program; default 1."},
    {"program", "FILE.ap", "Loads the program file's values at start."},
    {"drop-after", "N", "Answers N requests, then the link drops."},
    {"delay-ms", "N", "Every answer goes out N ms late."},
    {"corrupt-every", "N", "Every Nth answer is spoiled (bad CRC or function)."},
    {"pace", nullptr, "Every exchange takes its wire time at the baud rate."},
    {"idle-timeout", "S", "TCP: closes connections idle for S seconds; 0 never; default 60."},
    {"stats", "FILE", "At the end, the link's statistics as JSON."},
    // texts: English on purpose
    {"trace", "FILE", "Every request and answer as CSV, the bus monitor's columns."},
    {"verbose", nullptr, "Every request and its answer on standard error (category quillon.sim)."},
    // texts: end
};

} // namespace

QString CSimOptions::helpText()
{
    QString text;
    QTextStream out(&text);
    // One usage line: the manual page takes it as its synopsis, and a continued one would spill
    // into the description there. The options' grouping is in usage() and the texts below.
    out << "Usage: quillon-sim [OPTION]...\n"
           "The simulated drive: a Modbus server that runs the AP program of a drive\n"
           "family's database, over Modbus TCP or, with --rtu, over a serial line.\n"
           "Standard input takes the drive's panel commands \"set REGISTER VALUE\" and\n"
           "\"get REGISTER\".\n\nOptions:\n";
    // These two are not in kOptions and so get their rows by hand.
    QList<QPair<QString, QString>> rows{
        {QStringLiteral("-h, --help"), QStringLiteral("Shows this help.")},
        {QStringLiteral("-v, --version"), QStringLiteral("Shows the version.")}};
    for (const CCommandOption& option : kOptions) {
        QString left = QStringLiteral("--") + QLatin1String(option.name);
        if (option.valueName)
            left += QLatin1Char(' ') + QLatin1String(option.valueName);
        rows.append({left, QString::fromUtf8(option.description)});
    }
    // At least two spaces between an option and its text, which is where the manual page
    // tells them apart.
    qsizetype width = 0;
    // The longest left part sets the column: "--family taldor|mirelt" has 22 characters, so every
    // left part is padded to 24 and, after the two leading spaces, the texts start 26 characters
    // in.
    for (const auto& row : rows)
        width = std::max(width, row.first.size());
    for (const auto& row : rows)
        out << "  " << row.first.leftJustified(width + 2) << row.second << '\n';
    out << "\nExit codes:\n"
        << "  0  stopped by SIGTERM or SIGINT\n"
        << "  1  the link failed: the port or device cannot be opened, the drive\n"
        << "     database is missing, or the statistics cannot be written\n"
        << "  2  a refused input or usage: a bad option, a program file that cannot be\n"
        << "     loaded, or an RTU device that is not a serial line\n";
    return text;
}
// texts: end

bool CSimOptions::parseNodes(const QString& text, QList<int>* nodes)
{
    // Gathered apart from *nodes, which stays as it was when any part of the list is refused.
    QList<int> found;
    for (const QString& part : text.split(QLatin1Char(','))) {
        // A single node has no dash, so first() and last() are the same text and "3" becomes the
        // range 3 to 3, while "1-4" gives 1 and 4. An empty end, as in "1,,3" or "-3", fails in
        // toNumber(), and "1-2-3" fails by its three ends.
        const QStringList ends = part.split(QLatin1Char('-'));
        int first = 0;
        int last = 0;
        if (ends.size() > 2 || !toNumber(ends.first().trimmed(), 1, 247, &first) ||
            !toNumber(ends.last().trimmed(), 1, 247, &last) || last < first)
            return false;
        for (int node = first; node <= last; ++node) {
            // A node named twice, as 3 is in "1-4,3", is refused and not merged.
            if (found.contains(node))
                return false;
            found.append(node);
        }
    }
    // The order of the command line is not kept: "7,1-3" comes out as 1, 2, 3, 7.
    std::sort(found.begin(), found.end());
    *nodes = found;
    return true;
}

bool CSimOptions::parse(const QStringList& arguments, QString* error)
{
    CParsedArguments parsed;
    // --version is added for parsing only, with v as its short form; in kOptions it would get a
    // second row in the help, which already writes it by hand.
    if (!parseCommandArguments(joinOptions({kOptions, {{"version", nullptr, "", "v"}}}), arguments,
                               &parsed, error))
        return false;
    if (!parsed.positional.isEmpty()) {
        *error = CTexts::text("options.unknown").arg(parsed.positional.first());
        return false;
    }
    // A switch counts by its presence alone. --help and --version do not end the parse here: a bad
    // value elsewhere on the line still makes it fail.
    help = parsed.options.contains(QStringLiteral("--help"));
    version = parsed.options.contains(QStringLiteral("--version"));
    pace = parsed.options.contains(QStringLiteral("--pace"));
    verbose = parsed.options.contains(QStringLiteral("--verbose"));

    // Records that --tcp was really given; TCP is also the default, so only the option itself may
    // clash with --rtu.
    bool tcp = false;
    bool serialOnly = false;
    // Builds a handler that stores a number within the range straight into the given field. The
    // baud range below is wider than what a serial device can be set to: 14400 passes here, and
    // CRtuLink::open() refuses it.
    const auto number = [](int low, int high, int* target) {
        return [low, high, target](const QString& v) { return toNumber(v, low, high, target); };
    };
    // Each option that takes a value, with what it does with it; false: a bad value.
    const std::map<QString, std::function<bool(const QString&)>> withValue = {
        {"family",
         [this](const QString& v) {
             family = v.toLower();
             return family == QLatin1String("taldor") || family == QLatin1String("mirelt");
         }},
        {"tcp",
         [this, &tcp](const QString& v) {
             // The last colon splits host from port, so an IPv6 address keeps its own colons:
             // "::1:502" gives host "::1" and port 502. A text without a colon gives -1 and one
             // whose only colon comes first gives 0; both are refused.
             const int colon = int(v.lastIndexOf(QLatin1Char(':')));
             host = v.left(colon);
             tcp = true;
             return colon > 0 && toNumber(v.mid(colon + 1), 0, 65535, &port);
         }},
        {"rtu",
         [this](const QString& v) {
             device = v;
             return !v.isEmpty();
         }},
        {"baud", number(50, 4000000, &baud)},
        {"parity",
         [this, &serialOnly](const QString& v) {
             serialOnly = true;
             // Lower case is taken too. A longer text such as "even" becomes '?', which the test
             // below refuses.
             parity = v.size() == 1 ? v.toUpper().at(0).toLatin1() : '?';
             return parity == 'N' || parity == 'E' || parity == 'O';
         }},
        {"stop",
         [this, &serialOnly](const QString& v) {
             serialOnly = true;
             return toNumber(v, 1, 2, &stopBits);
         }},
        {"node", [this](const QString& v) { return parseNodes(v, &nodes); }},
        {"program",
         [this](const QString& v) {
             program = v;
             return !v.isEmpty();
         }},
        {"drop-after", number(1, 1 << 30, &dropAfter)},
        {"delay-ms", number(0, 600000, &delayMs)},
        {"corrupt-every", number(1, 1 << 30, &corruptEvery)},
        {"idle-timeout", number(0, 86400, &idleTimeoutS)},
        {"stats",
         [this](const QString& v) {
             statsFile = v;
             return !v.isEmpty();
         }},
        {"trace",
         [this](const QString& v) {
             traceFile = v;
             return !v.isEmpty();
         }},
    };
    for (const CCommandOption& option : kOptions) {
        const auto handler = withValue.find(QLatin1String(option.name));
        const auto given =
            parsed.options.constFind(QStringLiteral("--") + QLatin1String(option.name));
        // --pace and --verbose have no handler, as their presence was noted above.
        if (handler == withValue.end() || given == parsed.options.constEnd())
            continue;
        const QString value = *given; // the last one, when an option is given twice
        if (!handler->second(value)) {
            *error = CTexts::text("sim.badValue").arg(value, option.name);
            return false;
        }
    }
    // Tested after the loop, when both options are known in whatever order they were given.
    if (tcp && !device.isEmpty()) {
        *error = CTexts::text("sim.tcpOrRtu");
        return false;
    }
    // The baud rate also paces a TCP link; parity and stop bits mean nothing there.
    if (device.isEmpty() && serialOnly) {
        *error = CTexts::text("sim.serialOptions");
        return false;
    }
    return true;
}
