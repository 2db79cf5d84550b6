/*
 * Runs the simulator as a child process and gathers its output and request counts. Both start
 * methods launch it and then block until it prints where it listens; for TCP the port is taken
 * from that line. Stopping ends the process and then loads the statistics file named at launch, so
 * the counts are there only after a stop.
 */
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

QString CSimProcess::program()
{
    return QStringLiteral(QUILLON_BIN_DIR "/quillon-sim");
}

bool CSimProcess::launch(const QStringList& arguments, QString* error)
{
    if (!QFileInfo(program()).isExecutable()) {
        *error = program() + QStringLiteral(" is not built");
        return false;
    }
    QStringList all = arguments;
    all << QStringLiteral("--stats") << m_dir.filePath(QStringLiteral("stats.json"));
    // With both channels merged, what the simulator prints as an error also reaches m_output and
    // the messages built from it.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program(), all);
    if (!m_process.waitForStarted(5000)) {
        *error = m_process.errorString();
        return false;
    }
    return true;
}

bool CSimProcess::waitListening(QString* line, QString* error)
{
    // The simulator's first line says where it listens; it ends at once when it cannot.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // Buffered lines come before the state check, so a listening line is still found when the
        // process has already ended.
        if (m_process.canReadLine()) {
            const QString text = QString::fromLocal8Bit(m_process.readLine()).trimmed();
            m_output += text + QLatin1Char('\n');
            if (text.startsWith(QLatin1String("listening "))) {
                *line = text.mid(10);
                return true;
            }
            continue;
        }
        if (m_process.state() != QProcess::Running) {
            m_output += QString::fromLocal8Bit(m_process.readAll());
            *error = QStringLiteral("quillon-sim ended: ") + m_output;
            return false;
        }
        // Waits at most for what is left of the ten seconds. The floor of 1 ms covers a deadline
        // that expires just after the loop's check.
        m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    *error = QStringLiteral("quillon-sim does not say where it listens: ") + m_output;
    return false;
}

bool CSimProcess::startTcp(const QStringList& arguments, QString* error)
{
    QString where;
    // Port 0 lets the system pick a free port, which is read back below.
    if (!launch(QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")} + arguments,
                error) ||
        !waitListening(&where, error))
        return false;
    // Takes the text after the last colon; toInt gives 0 for anything that is not a number, which
    // the next check turns into an error.
    m_port = where.section(QLatin1Char(':'), -1).toInt();
    if (m_port <= 0) {
        *error = QStringLiteral("quillon-sim listens on ") + where;
        return false;
    }
    return true;
}

bool CSimProcess::startRtu(const QString& device, const QStringList& arguments, QString* error)
{
    QString where;
    return launch(QStringList{QStringLiteral("--rtu"), device} + arguments, error) &&
           waitListening(&where, error);
}

void CSimProcess::stop()
{
    // After kill() this returns at once, leaving m_stats as it was.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    m_output += QString::fromLocal8Bit(m_process.readAll());
    QFile file(m_dir.filePath(QStringLiteral("stats.json")));
    // Statistics once loaded are kept by later stops. A file that cannot be opened leaves m_stats
    // empty.
    if (m_stats.isEmpty() && file.open(QIODevice::ReadOnly))
        m_stats = QJsonDocument::fromJson(file.readAll()).object();
}

void CSimProcess::kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

int CSimProcess::requests(int function) const
{
    // JSON keys are strings, so function 16 is looked up as "16". A missing key at either level
    // gives 0.
    return m_stats.value(QStringLiteral("requestsByFunction"))
        .toObject()
        .value(QString::number(function))
        .toInt();
}
