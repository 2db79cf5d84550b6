/*
 * Runs socat to join two pseudo-terminals and publishes them as links inside a temporary
 * directory. start() succeeds once socat reports that it moves data, so both ends can be opened
 * straight after it. stop() ends socat before it removes the links.
 */
#include "support/PtyPair.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>

bool CPtyPair::start(QString* error)
{
    m_a = m_dir.filePath(QStringLiteral("drive"));
    m_b = m_dir.filePath(QStringLiteral("bus"));
    if (!m_process.start(QStringLiteral("socat"),
                         {QStringLiteral("-d"), QStringLiteral("-d"),
                          QStringLiteral("pty,raw,echo=0,link=%1").arg(m_a),
                          QStringLiteral("pty,raw,echo=0,link=%1").arg(m_b)},
                         error))
        return false;
    // socat tells on stderr when both ends exist and it moves data.
    QString output;
    QString line;
    QDeadlineTimer deadline(10000);
    // One deadline covers all lines together; the wait is kept at 1 ms or more even when the
    // deadline is spent.
    while (m_process.readLine(&line, int(std::max<qint64>(1, deadline.remainingTime())),
                              CChildProcess::Errors)) {
        output += line + QLatin1Char('\n');
        if (line.contains(QLatin1String("starting data transfer")))
            return true;
    }
    *error = QStringLiteral("socat did not start: ") + output;
    return false;
}

void CPtyPair::stop()
{
    m_process.stop();
    QFile::remove(m_a);
    QFile::remove(m_b);
}
