#pragma once

#include <QString>

class CBusSettings;

// What the libmodbus context of a port is made from: the bus settings checked and turned into
// the values libmodbus takes. Building it is pure, so every setting can be checked up front
// with a clear text instead of a silent fallback inside libmodbus.
struct CPortParameters
{
    enum Transport
    {
        Rtu,
        Tcp,
        Sim
    };

    Transport transport = Rtu;
    QString device;     // as the user named it, for messages
    QString serialPath; // RTU: the device path (/dev/ttyUSB0, /dev/serial/by-id/…)
    QString host;       // TCP: host name or address
    int tcpPort = 0;    // TCP: 1 … 65535; Sim: filled in once the simulated drive runs
    int baudRate = 9600;
    char parity = 'N'; // 'N', 'O', 'E'
    int dataBits = 8;
    int stopBits = 1;
    bool rtsCtsFlow = false;
    int timeOutMs = 750; // every attempt of a transaction waits at most this long
    int retries = 0;     // further attempts after the first when no valid answer came

    // The transport a device text names ("sim", "tcp:HOST:PORT", else a serial device).
    static Transport transportOf(const QString& device);
    // Checks the settings and fills *out. On failure returns false with a text in *error.
    static bool fromSettings(const CBusSettings& settings, CPortParameters* out, QString* error);
    // Whether two parameter sets describe the same link (transport, device, line format),
    // so that an open port can be kept and only its time-out and retries change.
    bool sameLink(const CPortParameters& other) const;
    // The longest a transaction may block: time-out × (retries + 1), in milliseconds.
    qint64 transactionBoundMs() const { return qint64(timeOutMs) * (qint64(retries) + 1); }
};
