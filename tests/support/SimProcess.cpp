/*
 * Runs the simulator program as a child process for a test. startTcp() and startRtu() go through
 * launch() and then waitListening(), which reads output lines until the simulator reports where it
 * listens; panel() then exchanges one line each way. stop() ends the process first and loads the
 * statistics afterwards, which requests() looks up.
 */
#include "support/SimProcess.h"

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
    CChildProcess::Options options;
    // Error messages thereby reach the text that waitListening() collects for *error.
    options.mergeErrors = true;
    return m_process.start(program(), all, error, options);
}

bool CSimProcess::panel(const QString& command, QString* answer)
{
    // The next unread line is taken as the answer, whatever it says.
    return m_process.write((command + QLatin1Char('\n')).toLocal8Bit()) &&
           m_process.readLine(answer, 5000);
}

bool CSimProcess::waitListening(QString* line, QString* error)
{
    // The simulator's first line says where it listens; it ends at once when it cannot.
    QDeadlineTimer deadline(10000);
    QString text;
    // One deadline covers the lines together instead of restarting for each; the timeout passed is
    // at least 1 ms.
    while (m_process.readLine(&text, int(std::max<qint64>(1, deadline.remainingTime())))) {
        text = text.trimmed();
        m_output += text + QLatin1Char('\n');
        if (text.startsWith(QLatin1String("listening "))) {
            *line = text.mid(10);
            return true;
        }
    }
    m_output += QString::fromLocal8Bit(m_process.readAll());
    *error = m_process.isRunning()
                 ? QStringLiteral("quillon-sim does not say where it listens: ") + m_output
                 : QStringLiteral("quillon-sim ended: ") + m_output;
    return false;
}

bool CSimProcess::startTcp(const QStringList& arguments, QString* error)
{
    QString where;
    if (!launch(QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")} + arguments,
                error) ||
        !waitListening(&where, error))
        return false;
    m_port = where.section(QLatin1Char(':'), -1).toInt();
    // toInt() gives 0 for text that is no number.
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
    // The destructor comes here too, even when no process was started.
    if (m_process.pid() < 0)
        return;
    m_process.stop();
    m_output += QString::fromLocal8Bit(m_process.readAll());
    QFile file(m_dir.filePath(QStringLiteral("stats.json")));
    // A further stop() keeps statistics already loaded.
    if (m_stats.isEmpty() && file.open(QIODevice::ReadOnly))
        m_stats = QJsonDocument::fromJson(file.readAll()).object();
}

void CSimProcess::kill()
{
    m_process.kill();
}

int CSimProcess::requests(int function) const
{
    // A key missing at either level gives 0, as does a call before stop().
    return m_stats.value(QStringLiteral("requestsByFunction"))
        .toObject()
        .value(QString::number(function))
        .toInt();
}
