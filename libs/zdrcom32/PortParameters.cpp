/*
 * Turns bus settings into checked port parameters. The device text is resolved and trimmed first,
 * and its form selects the transport, which decides what else is read: a host and port for TCP,
 * the line settings for serial, a fixed loopback host for the simulator. Everything is gathered in
 * a local copy that reaches the caller only after the last check, so a failure leaves the caller's
 * parameters as they were and gives a message text instead.
 */
#include "PortParameters.h"

#include "BusMessages.h"
#include "BusSettings.h"

#include <algorithm>

namespace {

// The rates the serial line setup of libmodbus knows; any other would silently become 9600.
const int kBaudRates[] = {110,     300,     600,     1200,    2400,    4800,    9600,    19200,
                          38400,   57600,   115200,  230400,  460800,  500000,  576000,  921600,
                          1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

// Returns false in every case, so a check can set its text and leave in one statement; error may
// be null.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Expects the four-character prefix to have been matched by transportOf. The last colon splits
// host from port: "tcp:[::1]:502" gives host "::1" and port 502. Nothing is written to out unless
// both parts are valid.
bool parseTcp(const QString& device, CPortParameters* out)
{
    // "tcp:HOST:PORT"; the host may itself hold colons only when bracketed ([::1]).
    const QString rest = device.mid(4);
    const int colon = rest.lastIndexOf(':');
    if (colon <= 0)
        return false;
    QString host = rest.left(colon);
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const int port = rest.mid(colon + 1).toInt(&ok);
    if (!ok || port < 1 || port > 65535 || host.isEmpty())
        return false;
    out->host = host;
    out->tcpPort = port;
    return true;
}

} // namespace

// Only the whole word "sim" selects the simulator, in any case. Whatever matches neither form
// counts as serial, so a mistyped device is rejected later, by the leading-slash check in
// fromSettings.
CPortParameters::Transport CPortParameters::transportOf(const QString& device)
{
    const QString name = device.trimmed();
    if (name.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0)
        return Sim;
    if (name.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        return Tcp;
    return Rtu;
}

bool CPortParameters::fromSettings(const CBusSettings& settings, CPortParameters* out,
                                   QString* error)
{
    CPortParameters p;
    p.device = settings.ResolvedDevice().trimmed();
    if (settings.GetTimeOut() < 1)
        return fail(error, CBusMessages::text(CBusMessages::BadTimeOut));
    // Capped before the conversion to int, so a huge unsigned value cannot turn negative: 5000000
    // becomes 3600000 ms, one hour.
    p.timeOutMs = int(std::min<quint32>(settings.GetTimeOut(), 3600000));
    p.retries = settings.GetRetries();

    p.transport = transportOf(p.device);
    if (p.transport == Sim) {
        p.host = QStringLiteral("127.0.0.1");
    } else if (p.transport == Tcp) {
        if (!parseTcp(p.device, &p))
            return fail(error, CBusMessages::text(CBusMessages::BadDevice).arg(p.device));
    } else {
        if (!p.device.startsWith('/'))
            return fail(error, CBusMessages::text(CBusMessages::BadDevice).arg(p.device));
        p.serialPath = p.device;
        const int baud = int(settings.GetBaudRate());
        if (std::find(std::begin(kBaudRates), std::end(kBaudRates), baud) == std::end(kBaudRates))
            return fail(error, CBusMessages::text(CBusMessages::BadBaudRate).arg(baud));
        p.baudRate = baud;
        if (settings.GetByteSize() < 5 || settings.GetByteSize() > 8)
            return fail(error,
                        CBusMessages::text(CBusMessages::BadByteSize).arg(settings.GetByteSize()));
        p.dataBits = settings.GetByteSize();
        static const char kParity[] = {'N', 'O', 'E'};
        // Must come before the lookup below, as the setting is used directly as an index: 0 gives
        // N, 1 gives O, 2 gives E.
        if (settings.GetParity() > 2)
            return fail(error,
                        CBusMessages::text(CBusMessages::BadParity).arg(settings.GetParity()));
        p.parity = kParity[settings.GetParity()];
        // The configuration writes 2 for two stop bits; 0 and 1 both mean one.
        if (settings.GetStopBits() > 2)
            return fail(error,
                        CBusMessages::text(CBusMessages::BadStopBits).arg(settings.GetStopBits()));
        p.stopBits = settings.GetStopBits() == 2 ? 2 : 1;
        p.rtsCtsFlow = settings.GetFlowControl() != 0;
    }
    *out = p;
    return true;
}

// Time-out and retries are left out because they can change while the link stays.
bool CPortParameters::sameLink(const CPortParameters& other) const
{
    return transport == other.transport && device == other.device && baudRate == other.baudRate &&
           parity == other.parity && dataBits == other.dataBits && stopBits == other.stopBits &&
           rtsCtsFlow == other.rtsCtsFlow;
}
