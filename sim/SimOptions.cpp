#include "SimOptions.h"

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
    for (int i = 0; i < arguments.size(); ++i) {
        const QString option = arguments[i];
        if (option == QLatin1String("--pace")) {
            pace = true;
            continue;
        }
        static const QStringList kWithValue = {
            "--family", "--tcp",     "--rtu",        "--baud",     "--parity",        "--stop",
            "--node",   "--program", "--drop-after", "--delay-ms", "--corrupt-every", "--stats"};
        if (!kWithValue.contains(option)) {
            *error = QStringLiteral("unknown option \"%1\"").arg(option);
            return false;
        }
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(option);
            return false;
        }
        const QString value = arguments[++i];
        const QString bad = QStringLiteral("bad value \"%1\" for %2").arg(value, option);
        if (option == QLatin1String("--family")) {
            family = value.toLower();
            if (family != QLatin1String("taldor") && family != QLatin1String("mirelt")) {
                *error = bad;
                return false;
            }
        } else if (option == QLatin1String("--tcp")) {
            const int colon = int(value.lastIndexOf(QLatin1Char(':')));
            if (colon <= 0 || !toNumber(value.mid(colon + 1), 0, 65535, &port)) {
                *error = bad;
                return false;
            }
            host = value.left(colon);
            tcp = true;
        } else if (option == QLatin1String("--rtu")) {
            device = value;
        } else if (option == QLatin1String("--baud")) {
            if (!toNumber(value, 50, 4000000, &baud)) {
                *error = bad;
                return false;
            }
        } else if (option == QLatin1String("--parity")) {
            if (value.size() != 1 || !QStringLiteral("NEO").contains(value.toUpper())) {
                *error = bad;
                return false;
            }
            parity = value.toUpper().at(0).toLatin1();
            serialOnly = true;
        } else if (option == QLatin1String("--stop")) {
            if (!toNumber(value, 1, 2, &stopBits)) {
                *error = bad;
                return false;
            }
            serialOnly = true;
        } else if (option == QLatin1String("--node")) {
            if (!toNumber(value, 1, 247, &node)) {
                *error = bad;
                return false;
            }
        } else if (option == QLatin1String("--program")) {
            program = value;
        } else if (option == QLatin1String("--drop-after")) {
            if (!toNumber(value, 1, 1 << 30, &dropAfter)) {
                *error = bad;
                return false;
            }
        } else if (option == QLatin1String("--delay-ms")) {
            if (!toNumber(value, 0, 600000, &delayMs)) {
                *error = bad;
                return false;
            }
        } else if (option == QLatin1String("--corrupt-every")) {
            if (!toNumber(value, 1, 1 << 30, &corruptEvery)) {
                *error = bad;
                return false;
            }
        } else if (option == QLatin1String("--stats")) {
            statsFile = value;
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
