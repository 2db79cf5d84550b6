#include "SimOptions.h"

#include <functional>
#include <map>

namespace {
bool toNumber(const QString& text, int low, int high, int* value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < low || number > high)
        return false;
    *value = number;
    return true;
}
} // namespace

QString CSimOptions::usage()
{
    return QStringLiteral(
        "usage: quillon-sim [--family taldor|mirelt] [--tcp HOST:PORT | --rtu DEVICE "
        "[--baud N] [--parity N|E|O] [--stop 1|2]] [--node N] [--program FILE.ap] "
        "[--drop-after N] [--delay-ms N] [--corrupt-every N] [--pace] [--stats FILE]");
}

bool CSimOptions::parse(const QStringList& arguments, QString* error)
{
    bool tcp = false;
    bool serialOnly = false;
    const auto number = [](int low, int high, int* target) {
        return [low, high, target](const QString& v) { return toNumber(v, low, high, target); };
    };
    // Each option that takes a value, with what it does with it; false: a bad value.
    const std::map<QString, std::function<bool(const QString&)>> withValue = {
        {"--family",
         [this](const QString& v) {
             family = v.toLower();
             return family == QLatin1String("taldor") || family == QLatin1String("mirelt");
         }},
        {"--tcp",
         [this, &tcp](const QString& v) {
             const int colon = int(v.lastIndexOf(QLatin1Char(':')));
             host = v.left(colon);
             tcp = true;
             return colon > 0 && toNumber(v.mid(colon + 1), 0, 65535, &port);
         }},
        {"--rtu",
         [this](const QString& v) {
             device = v;
             return !v.isEmpty();
         }},
        {"--baud", number(50, 4000000, &baud)},
        {"--parity",
         [this, &serialOnly](const QString& v) {
             serialOnly = true;
             parity = v.size() == 1 ? v.toUpper().at(0).toLatin1() : '?';
             return parity == 'N' || parity == 'E' || parity == 'O';
         }},
        {"--stop",
         [this, &serialOnly](const QString& v) {
             serialOnly = true;
             return toNumber(v, 1, 2, &stopBits);
         }},
        {"--node", number(1, 247, &node)},
        {"--program",
         [this](const QString& v) {
             program = v;
             return !v.isEmpty();
         }},
        {"--drop-after", number(1, 1 << 30, &dropAfter)},
        {"--delay-ms", number(0, 600000, &delayMs)},
        {"--corrupt-every", number(1, 1 << 30, &corruptEvery)},
        {"--stats",
         [this](const QString& v) {
             statsFile = v;
             return !v.isEmpty();
         }},
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString option = arguments[i];
        if (option == QLatin1String("--pace")) {
            pace = true;
            continue;
        }
        const auto handler = withValue.find(option);
        if (handler == withValue.end()) {
            *error = QStringLiteral("unknown option \"%1\"").arg(option);
            return false;
        }
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(option);
            return false;
        }
        const QString value = arguments[++i];
        if (!handler->second(value)) {
            *error = QStringLiteral("bad value \"%1\" for %2").arg(value, option);
            return false;
        }
    }
    if (tcp && !device.isEmpty()) {
        *error = QStringLiteral("--tcp and --rtu exclude each other");
        return false;
    }
    // The baud rate also paces a TCP link; parity and stop bits mean nothing there.
    if (device.isEmpty() && serialOnly) {
        *error = QStringLiteral("--parity and --stop need --rtu");
        return false;
    }
    return true;
}
