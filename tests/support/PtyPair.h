#pragma once

#include "ChildProcess.h"

#include <QString>
#include <QTemporaryDir>

// A pseudo-terminal pair made by socat: two linked devices, one for the simulator and one
// for the library. socat is stopped by its process id (and dies with the test process) and
// its links are removed.
class CPtyPair
{
public:
    ~CPtyPair() { stop(); }
    bool start(QString* error);
    void stop();
    QString driveEnd() const { return m_a; }
    QString busEnd() const { return m_b; }

private:
    CChildProcess m_process;
    QTemporaryDir m_dir;
    QString m_a;
    QString m_b;
};
