/*
 * Works out the bus settings a command talks with. take() starts from the active settings of the
 * configuration and then replaces single values with the options the command's parser has already
 * found, so it runs after that parsing. The device is handled before the node range, because the
 * device decides which node numbers are allowed. The first option with a bad value ends the work
 * with a message through the context. The options table is shared: the parsers, the help texts and
 * the synopsis are made from it.
 */
#include "BusOptions.h"

#include "CliContext.h"

#include "model/Configuration.h"
#include "texts/Texts.h"

#include "texts/Texts.h"
#include "zdrbo32/DataFolders.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/CommunicationFacade.h"
#include "zdrcom32/ModbusPort.h"

namespace {
// Whether text is one to `most` ASCII digits; checked by hand, since a regular expression
// costs more to set up than the rest of a bus command's options.
bool isDigits(QStringView text, int most)
{
    // Empty text is refused here, which also catches a missing half of a node range such as "-5"
    // or "5-".
    if (text.isEmpty() || text.size() > most)
        return false;
    // A sign, a space or a digit of another script fails, so toInt() on accepted text cannot fail
    // as long as `most` keeps it within an int.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

// texts: English on purpose (--help)
const CCommandOptions& CBusOptions::options()
{
    // Built on the first call and kept until the program ends, so callers may hold references to
    // it. The first row has a second use: CCliCommand::takesBus() knows a bus command by that
    // row's name.
    static const CCommandOptions table = {
        {"device", "DEV|tcp:HOST:PORT|sim",
         "The serial device (/dev/ttyUSB0), a Modbus TCP server, or the simulated drive inside "
         "quillon-cli."},
        {"node-range", "A-B", "The nodes the bus scan asks: 1 to 247."},
        {"baud", "N", "The serial line's baud rate."},
        {"timeout", "MS", "How long each request waits for its answer: 1 to 60000 ms."},
        {"retries", "N", "How often an unanswered request is sent again: 0 to 20."},
        {"trace", "FILE",
         "Writes every frame on the bus to FILE as CSV, in the bus monitor's columns."},
    };
    return table;
}
// texts: end

QString CBusOptions::synopsis()
{
    // Gives "[--device DEV|tcp:HOST:PORT|sim] [--node-range A-B] ..." in table order. Each row
    // here has a value name; a flag without one would show as "[--name ]".
    QStringList parts;
    for (const CCommandOption& option : options())
        parts << QStringLiteral("[--%1 %2]")
                     .arg(QLatin1String(option.name), QLatin1String(option.valueName));
    return parts.join(QLatin1Char(' '));
}

// Reads "A-B", or a single "A" as the range A to A. With the bounds 1 and 247, "10-20" gives 10
// and 20, while "20-10" and "0-5" are refused. *first and *last may already be overwritten when
// the answer is false, so the caller must not use them then.
bool CBusOptions::parseNodeRange(const QString& text, int lowest, int highest, int* first,
                                 int* last)
{
    // The split is at the first dash, so "1-2-3" leaves "2-3" as the second half, and its dash
    // fails the digit check.
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    const QStringView from = dash < 0 ? QStringView(text) : QStringView(text).left(dash);
    const QStringView to = dash < 0 ? from : QStringView(text).mid(dash + 1);
    if (!isDigits(from, 3) || !isDigits(to, 3))
        return false;
    *first = from.toInt();
    *last = to.toInt();
    return *first >= lowest && *first <= *last && *last <= highest;
}

// True without the option too: *given is then false and *value keeps what it held, so the caller
// looks at *given before using the number. False means the message has already been given.
bool CBusOptions::takeNumber(CCliContext& context, const QString& name, int minimum, int maximum,
                             int* value, bool* given)
{
    QString text;
    *given = context.takeOption(name, &text);
    if (!*given)
        return true;
    // Nine digits, at most 999999999, still fit an int. Anything else becomes -1, which is below
    // the minimums used here (0 and 1), so one range check refuses both bad text and bad numbers.
    const int number = isDigits(text, 9) ? text.toInt() : -1;
    if (number < minimum || number > maximum) {
        // The typed text is filled in last, so a "%1" inside it is not taken for a placeholder.
        context.fail(CTexts::text("cli.optionWholeNumber")
                         .arg(name)
                         .arg(minimum)
                         .arg(maximum)
                         .arg(text));
        return false;
    }
    *value = number;
    return true;
}

bool CBusOptions::take(CCliContext& context)
{
    // The configured settings first, so that every option only replaces its own setting.
    // The tool reads the shared file but never writes it: only the editor stores defaults.
    CConfiguration configuration(DataFolders::programPath(),
                                 CConfiguration::Defaults::KeptInMemory);
    configuration.ReadFile(nullptr);
    CCliContext::useLanguageOf(configuration);
    // A copy, since the configuration object ends with this call.
    m_settings = *configuration.GetActiveBusSettings();

    QString device;
    if (context.takeOption(QStringLiteral("--device"), &device)) {
        if (device.trimmed().isEmpty()) {
            context.fail(CTexts::text("cli.deviceKinds"));
            return false;
        }
        m_settings.SetDevice(device);
    }
    QString range;
    if (context.takeOption(QStringLiteral("--node-range"), &range)) {
        int first = 0;
        int last = 0;
        // The device (given before, or configured) tells what a node is: a serial address or
        // a TCP unit id.
        const CPortParameters::Transport transport =
            CPortParameters::transportOf(m_settings.ResolvedDevice());
        // The limits come from the device now in force: after --device tcp:HOST:PORT the range is
        // checked as TCP unit ids even when a serial line is configured.
        const int lowest = CModbusPort::lowestNode(transport);
        const int highest = CModbusPort::highestNode(transport);
        if (!parseNodeRange(range, lowest, highest, &first, &last)) {
            context.fail(CTexts::text("cli.nodeRange")
                             .arg(lowest)
                             .arg(highest)
                             .arg(range));
            return false;
        }
        m_settings.SetFirstNode(quint16(first));
        m_settings.SetLastNode(quint16(last));
    }
    int number = 0;
    bool given = false;
    if (!takeNumber(context, QStringLiteral("--baud"), 1, kMaxBaud, &number, &given))
        return false;
    if (given)
        m_settings.SetBaudRate(quint32(number));
    if (!takeNumber(context, QStringLiteral("--timeout"), 1, kMaxTimeOutMs, &number, &given))
        return false;
    if (given)
        m_settings.SetTimeOut(quint32(number));
    if (!takeNumber(context, QStringLiteral("--retries"), 0, kMaxRetries, &number, &given))
        return false;
    if (given)
        m_settings.SetRetries(quint16(number));
    // The file name goes straight into the member. It stays empty without the option, so an empty
    // value given on purpose has to be refused: it would look like no trace at all.
    if (context.takeOption(QStringLiteral("--trace"), &m_traceFile) &&
        m_traceFile.isEmpty()) {
        context.fail(CTexts::text("cli.traceNeedsFile"));
        return false;
    }
    return true;
}
