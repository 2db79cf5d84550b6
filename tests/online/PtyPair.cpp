/*
 * Runs socat as a child process to join two pseudo terminals, so that what is written to one end
 * can be read at the other. start() returns once data can flow; stop() ends the process and
 * removes the links.
 */
#include "PtyPair.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>

bool CPtyPair::start(QString* error)
{
    m_a = m_dir.filePath(QStringLiteral("drive"));
    m_b = m_dir.filePath(QStringLiteral("bus"));
    // Merged, because the message awaited below comes on stderr.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                              QStringLiteral("pty,raw,echo=0,link=%1").arg(m_a),
                                              QStringLiteral("pty,raw,echo=0,link=%1").arg(m_b)});
    if (!m_process.waitForStarted(5000)) {
        *error = QStringLiteral("socat: ") + m_process.errorString();
        return false;
    }
    // socat tells on stderr when both ends exist and it moves data.
    QString output;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !output.contains(QLatin1String("starting data transfer"))) {
        // At least 1 ms, even when the deadline is just passing. A wait without output is repeated
        // while socat runs and given up once it has exited.
        if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            if (m_process.state() != QProcess::Running)
                break;
        }
        output += QString::fromLocal8Bit(m_process.readAll());
    }
    if (!output.contains(QLatin1String("starting data transfer"))) {
        *error = QStringLiteral("socat did not start: ") + output;
        return false;
    }
    return true;
}

void CPtyPair::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        // A polite end first; kill follows only after five seconds without one.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QFile::remove(m_a);
    QFile::remove(m_b);
}
