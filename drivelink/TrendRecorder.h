#pragma once

#include "Timer.h"

#include "model/TrendBuffer.h"
#include "model/TrendSignal.h"

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

class CDescriptionFile;
class CParameter;
class CPolling;
class CTarget;
class QObject;

// A recording of up to MaxSignals drive signals, fed by the polling thread's trend category:
// each sample is stamped when the drive's answer has come, in seconds from the start of the
// recording, and a sample that could not be read is a gap in every trace. Each trace keeps its
// samples in a ring (CTrendBuffer) that holds the longest time window at the fastest interval,
// so the memory stays the same however long it runs. The signals are set on the user-interface
// thread while the polling does not feed the recorder; samples come on the polling thread, and
// the readers below take the lock for as long as they look.
class CTrendRecorder
{
public:
    static constexpr int MaxSignals = 8;
    static constexpr int FastestIntervalMs = 20;
    static constexpr int SlowestIntervalMs = 1000;
    static constexpr int LongestWindowS = 600;
    // One sample of every signal, on the polling thread: the time and one value per signal.
    using RowSink = std::function<void(double time, const std::vector<double>& values)>;

    enum class Added
    {
        Yes,
        NotARegister, // the text is no register
        NotFound,     // the drive has no such parameter (or it is the pass code)
        Traced,       // the signal is traced already
        Full          // MaxSignals are traced
    };

    CTrendRecorder();

    // Adds the signal typed as 84.09, 8409 or 13.01.2 from the target's tree: the name from the
    // description file (when it has one for the register), else the drive database's, and the
    // unit and decimals of the parameter.
    Added addSignal(CTarget* target, const CDescriptionFile* description, const QString& text);
    // The same, false with *error, the reason in English (for quillon-cli).
    bool addSignal(CTarget* target, const CDescriptionFile* description, const QString& text,
                   QString* error);
    // Finds the parameters of the signals again in a new target, in place of the old target's
    // (which must not be used any more); a signal the new target lacks is removed. The samples
    // are forgotten and the time starts again.
    void rebind(CTarget* target);
    void removeSignal(int index);
    int signalCount() const;
    CTrendSignal signal(int index) const;
    std::vector<CTrendSignal> signalList() const;
    // The parameters the polling reads for the signals (a word traced twice, as a whole and as
    // bits, is one parameter).
    std::vector<CParameter*> parameters() const;

    // Forgets every sample and starts the time at now.
    void restart(CTimer::Clock::time_point now = CTimer::Clock::now());
    // One sample at the time: the parameters' values when read is true, else a gap. Called by
    // the polling thread after the trend category's read.
    void sample(CTimer::Clock::time_point at, bool read);
    // Called with every sample (null: none); set it while the polling does not run.
    void setRowSink(RowSink sink);

    // Calls look with the traces' buffers under the lock; the buffers are the signals' order.
    void withBuffers(const std::function<void(const std::vector<CTrendBuffer>&)>& look) const;
    // Every sample time of the recording with one value per signal (NaN: a gap or no sample),
    // for the CSV export.
    void forEachRow(const std::function<void(double, const std::vector<double>&)>& row) const;

    // Hands the signals' parameters to the polling as the trend category at the interval
    // (clamped to FastestIntervalMs … SlowestIntervalMs) and has the polling sample this
    // recorder after each read; receiver is told as the category's refresh. The polling must
    // not run while this is called.
    void attach(CPolling* polling, int intervalMs, QObject* receiver);
    // The polling no longer feeds the recorder.
    static void detach(CPolling* polling);

private:
    struct Trace
    {
        CTrendSignal signal;
        CParameter* parameter = nullptr;
    };

    mutable std::mutex m_lock;
    std::vector<Trace> m_traces;
    std::vector<CTrendBuffer> m_buffers;
    CTimer::Clock::time_point m_start;
    RowSink m_rowSink;
};
