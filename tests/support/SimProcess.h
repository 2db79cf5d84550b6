#pragma once

#include "ChildProcess.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A quillon-sim process for one test: started on 127.0.0.1 at a port the system chooses (or on
// a serial device), stopped by its own process id when the object goes, its --stats file read
// after the stop. It dies with the test process, also when the test crashes.
class CSimProcess
{
public:
    CSimProcess() = default;
    ~CSimProcess() { stop(); }

    // Starts the simulator over TCP with the extra arguments and waits until it accepts
    // connections. False with a text in *error.
    bool startTcp(const QStringList& arguments, QString* error);
    // Starts it on a serial device and waits until it has opened it.
    bool startRtu(const QString& device, const QStringList& arguments, QString* error);
    // Stops it (SIGTERM, then SIGKILL after 5 s) and reads the statistics file.
    void stop();
    // Kills it at once, as a drive that loses power.
    void kill();

    // Types a panel command ("set 83.05 4711") on the simulator's standard input and waits for
    // its answer line; false when none comes within 5 s.
    bool panel(const QString& command, QString* answer);

    int port() const { return m_port; }
    QString device() const { return QStringLiteral("tcp:127.0.0.1:%1").arg(m_port); }
    // The statistics written at the end (valid after stop()).
    const QJsonObject& stats() const { return m_stats; }
    // Requests of one Modbus function the simulator counted for its node.
    int requests(int function) const;
    QString output() const { return m_output; }

    static QString program();

private:
    bool launch(const QStringList& arguments, QString* error);
    bool waitListening(QString* line, QString* error);

    CChildProcess m_process;
    QTemporaryDir m_dir;
    int m_port = 0;
    QJsonObject m_stats;
    QString m_output;
};
