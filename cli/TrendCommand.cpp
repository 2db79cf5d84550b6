/*
 * Records registers from the drive for a set time and writes them as CSV rows. runTrend checks the
 * arguments before it connects, then starts a polling whose recorder hands each row to a sink. The
 * sink only queues the row and may set the lost flag; the command's own thread empties the queue
 * about every 20 ms and does all the writing. At the end the polling is stopped before the queue
 * is emptied a last time, and only then is the file committed.
 */
#include "TrendCommand.h"

#include "CliContext.h"
#include "DescriptionOptions.h"
#include "DriveSession.h"

#include "drivelink/Polling.h"
#include "drivelink/TrendRecorder.h"
#include "model/DescriptionFile.h"
#include "model/TrendCsv.h"
#include "texts/Texts.h"

#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/OutputFile.h"
#include "zdrcom32/ModbusPort.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

const char kSynopsis[] = "trend --online [BUS] REGISTER... --interval MS --duration S [--csv OUT] "
                         "[--description FILE] [--language 0|1]";

// The rows the polling thread records, handed to the command's thread to be written.
class CRowQueue
{
public:
    void push(double time, const std::vector<double>& values)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_rows.push_back({time, values});
    }
    std::vector<std::pair<double, std::vector<double>>> take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The move leaves m_rows empty, as std::vector guarantees, so each row is handed out once.
        // The result is built before the lock is released, so no push can come in between.
        return std::move(m_rows);
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<double, std::vector<double>>> m_rows;
};

// A missing option prints the usage and a bad number its own message, so the caller has nothing
// left to report when this returns false.
bool takeNumber(CCliContext& context, const QString& name, double* value)
{
    QString text;
    if (!context.takeOption(name, &text)) {
        context.usage(QString::fromLatin1(kSynopsis));
        return false;
    }
    bool ok = false;
    *value = text.toDouble(&ok);
    if (!ok || *value <= 0) {
        context.fail(CTexts::text("cli.notPositive").arg(name, text));
        return false;
    }
    return true;
}

} // namespace

int runTrend(CCliContext& context)
{
    if (!context.takeFlag(QStringLiteral("--online")))
        return context.usage(QString::fromLatin1(kSynopsis));
    CDriveSession session(context);
    if (!session.takeOptions())
        return CCliContext::BadInput;
    QString csvPath;
    const bool toFile = context.takeOption(QStringLiteral("--csv"), &csvPath);
    CDescriptionOptions descriptionOptions(context);
    if (!descriptionOptions.checkLanguage())
        return CCliContext::BadInput;
    double intervalMs = 0;
    double durationS = 0;
    if (!takeNumber(context, QStringLiteral("--interval"), &intervalMs) ||
        !takeNumber(context, QStringLiteral("--duration"), &durationS))
        return CCliContext::BadInput;
    // Only whole milliseconds pass, because the interval is handed on as an int: 250.5 differs
    // from int(250.5), which is 250, and is refused instead of being rounded silently.
    if (intervalMs < CTrendRecorder::FastestIntervalMs ||
        intervalMs > CTrendRecorder::SlowestIntervalMs || intervalMs != int(intervalMs))
        return context.fail(CTexts::text("cli.intervalRange")
                                .arg(CTrendRecorder::FastestIntervalMs)
                                .arg(CTrendRecorder::SlowestIntervalMs));
    const QStringList registers = context.arguments();
    if (registers.isEmpty())
        return context.usage(QString::fromLatin1(kSynopsis));
    for (const QString& text : registers) {
        // The known options have been taken out by now, so whatever still starts with two dashes
        // is an unknown one.
        if (text.startsWith(QLatin1String("--")))
            return context.fail(CTexts::text("cli.unknownOption").arg(text));
        int reg = 0;
        int bit = 0;
        if (!CTrendSignal::parse(text, &reg, &bit))
            return context.fail(
                CTexts::text("trend.notARegister").arg(text));
    }
    if (registers.size() > CTrendRecorder::MaxSignals)
        return context.fail(
            CTexts::text("trend.tooManySignals").arg(CTrendRecorder::MaxSignals));

    // The rows go to a file beside the old one, which replaces it only when the trend recorded
    // a row: a trend that failed at once leaves the old file as it was.
    COutputFile file(csvPath);
    QTextStream fileStream;
    if (toFile) {
        QString error;
        if (!file.open(&error))
            return context.fail(error);
        fileStream.setDevice(file.device());
    }
    QTextStream& out = toFile ? fileStream : context.out();
    bool recorded = false;

    if (!session.connect())
        return CCliContext::LinkFailed;
    COnlineTarget* target = session.target();
    CDescriptionFile description;
    bool haveDescription = false;
    if (!descriptionOptions.load(*target, &description, &haveDescription))
        return CCliContext::BadInput;
    CTrendRecorder recorder;
    for (const QString& text : registers) {
        QString error;
        if (!recorder.addSignal(target, haveDescription ? &description : nullptr, text, &error))
            return context.fail(error);
    }

    // The header line and the rows are built from this same list, which keeps the columns in step.
    const std::vector<CTrendSignal> signalList = recorder.signalList();
    out << trendcsv::headerLine(signalList) << '\n';
    out.flush();

    CRowQueue queue;
    std::atomic<bool> lost{false};
    const CModbusPort* port = target->connection().port().get();
    // The sink holds references to queue, lost and port, so these locals must outlive the polling.
    recorder.setRowSink([&](double time, const std::vector<double>& values) {
        queue.push(time, values);
        // NaN is the one value that does not equal itself, so this returns for a row that starts
        // with a real number. Only the first value is looked at; an empty row has none to test.
        if (values.empty() || values.front() == values.front())
            return;
        // A gap: a read that went unanswered after its retries is a lost link.
        if (port && port->noAnswerRun() > 0)
            lost = true;
    });
    // Declared after the recorder and the queue, and so destroyed before them on the way out.
    CPolling polling;
    polling.createPollingRoot(target);
    recorder.attach(&polling, int(intervalMs), nullptr);
    // One start time serves both the recorder and the end of the loop, so the row times and the
    // duration are measured from the same moment.
    const auto start = CTimer::Clock::now();
    recorder.restart(start);
    polling.startPolling();
    const auto end = start + std::chrono::duration<double>(durationS);
    const auto write = [&]() {
        for (const auto& [time, values] : queue.take()) {
            // The loop can overrun its end by a pass, so late rows are dropped: with a duration of
            // 2 s, a row at 2.01 s is not written.
            if (time <= durationS) {
                out << trendcsv::rowLine(signalList, time, values) << '\n';
                recorded = true;
            }
        }
        out.flush();
    };
    while (CTimer::Clock::now() < end && !lost) {
        QThread::msleep(20);
        write();
    }
    polling.stopPolling();
    // Picks up the rows queued since the last pass. Its flush also moves the text out of the
    // stream before the commit below.
    write();
    QString error;
    // Comes before the test for a lost link, so that the rows recorded up to the loss are kept. A
    // failed commit is therefore reported ahead of the loss.
    if (toFile && recorded && !file.commit(&error))
        return context.fail(error);
    if (lost)
        return context.fail(CTexts::text("cli.linkLost"),
                            CCliContext::LinkFailed);
    return CCliContext::Success;
}
