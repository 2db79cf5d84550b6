/*
 * Records drive signals as time-stamped samples that the polling thread delivers and other threads
 * read. addSignal resolves a typed text to a parameter, attach hands the parameters and a callback
 * to the polling, and each callback lands in sample, which appends one value to every buffer.
 * Traces and buffers are parallel vectors under one lock: entry i of one belongs to entry i of the
 * other, so whatever changes one must change both. The polling gets the parameter list as it
 * stands at attach, so signals must be set before it.
 */
#include "TrendRecorder.h"

#include "ParameterAccess.h"
#include "Polling.h"

#include "model/DescriptionFile.h"
#include "texts/Texts.h"

#include "zdrbo32/DataType.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

// The longest window at the fastest interval, and one sample over.
constexpr std::size_t kCapacity = std::size_t(CTrendRecorder::LongestWindowS) * 1000 /
                                      CTrendRecorder::FastestIntervalMs +
                                  1;

} // namespace

CTrendRecorder::CTrendRecorder() : m_start(CTimer::Clock::now()) {}

namespace {

// The one filter for what may be traced, used both for a new signal and when rebinding; a null
// target finds nothing.
CParameter* traceable(CTarget* target, int reg)
{
    CParameter* parameter =
        target ? CParameterGroup::FindChildByRegister(target->GetRootGroup(), QString::number(reg))
               : nullptr;
    // The pass code never leaves the drive's answer.
    return parameter && parameter->IsDriveParameter() && !parameter->IsSecret() ? parameter
                                                                                : nullptr;
}

} // namespace

CTrendRecorder::Added CTrendRecorder::addSignal(CTarget* target,
                                                const CDescriptionFile* description,
                                                const QString& text)
{
    int reg = 0;
    // A bit of -1 means the whole word; 0 or more selects a single bit, which then gets no unit
    // and no decimals.
    int bit = -1;
    if (!CTrendSignal::parse(text, &reg, &bit))
        return Added::NotARegister;
    CParameter* parameter = traceable(target, reg);
    if (!parameter)
        return Added::NotFound;
    CTrendSignal signal;
    signal.registerNumber = reg;
    signal.bit = bit;
    signal.isSigned = isSignedDataType(parameter->GetDataType());
    signal.name = shownName(description, parameter);
    signal.unit = bit >= 0 ? QString() : parameter->GetUnit();
    signal.decimals = bit >= 0 ? 0 : parameter->GetDecimals();

    // The lock starts only here, since parsing and the tree lookup touch no member of the
    // recorder.
    std::lock_guard<std::mutex> lock(m_lock);
    for (const Trace& trace : m_traces) {
        // Register and bit together identify a signal, so a word and one of its bits can be traced
        // side by side.
        if (trace.signal.registerNumber == reg && trace.signal.bit == bit)
            return Added::Traced;
    }
    // Checked after the duplicate test: with all 8 places taken, a signal already there still
    // answers Traced, not Full.
    if (int(m_traces.size()) >= MaxSignals)
        return Added::Full;
    m_traces.push_back({signal, parameter});
    // Each buffer has room for 600 × 1000 / 20 + 1 = 30001 samples.
    m_buffers.emplace_back(kCapacity);
    return Added::Yes;
}

bool CTrendRecorder::addSignal(CTarget* target, const CDescriptionFile* description,
                               const QString& text, QString* error)
{
    // *error is written only in the failing cases; success leaves it alone.
    switch (addSignal(target, description, text)) {
    case Added::Yes:
        return true;
    case Added::NotARegister:
        *error = CTexts::text("trend.notARegister").arg(text);
        break;
    case Added::NotFound:
        *error = CTexts::text("trend.notFound").arg(text);
        break;
    case Added::Traced:
        *error = CTexts::text("trend.tracedAlready").arg(text);
        break;
    case Added::Full:
        *error = CTexts::text("trend.tooManySignals").arg(MaxSignals);
        break;
    }
    return false;
}

void CTrendRecorder::rebind(CTarget* target)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<Trace> traces;
    for (Trace& trace : m_traces) {
        // The old pointer is overwritten without being followed, so the old target's tree need not
        // exist any more.
        trace.parameter = traceable(target, trace.signal.registerNumber);
        if (trace.parameter)
            traces.push_back(trace);
    }
    m_traces = std::move(traces);
    // Fresh buffers, as many as the traces that were kept, bring both vectors back into step.
    m_buffers.assign(m_traces.size(), CTrendBuffer(kCapacity));
    m_start = CTimer::Clock::now();
}

void CTrendRecorder::removeSignal(int index)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || index >= int(m_traces.size()))
        return;
    // The same index goes from both vectors, so the remaining signals keep their own samples.
    m_traces.erase(m_traces.begin() + index);
    m_buffers.erase(m_buffers.begin() + index);
}

int CTrendRecorder::signalCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return int(m_traces.size());
}

CTrendSignal CTrendRecorder::signal(int index) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // An index out of range answers a default signal instead of failing.
    return index >= 0 && index < int(m_traces.size()) ? m_traces[size_t(index)].signal
                                                      : CTrendSignal();
}

std::vector<CTrendSignal> CTrendRecorder::signalList() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<CTrendSignal> list;
    for (const Trace& trace : m_traces)
        list.push_back(trace.signal);
    return list;
}

std::vector<CParameter*> CTrendRecorder::parameters() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<CParameter*> list;
    for (const Trace& trace : m_traces) {
        // Keeps the first occurrence, so each parameter appears once, in the order of the traces.
        if (std::find(list.begin(), list.end(), trace.parameter) == list.end())
            list.push_back(trace.parameter);
    }
    return list;
}

void CTrendRecorder::restart(CTimer::Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Start time and samples change under one lock, so no reader finds old samples beside the new
    // start.
    m_start = now;
    for (CTrendBuffer& buffer : m_buffers)
        buffer.clear();
}

void CTrendRecorder::sample(CTimer::Clock::time_point at, bool read)
{
    std::vector<double> values;
    double time = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Seconds as a fraction: a sample 2500 ms after the start gets 2.5. All buffers receive
        // this same value, which forEachRow relies on.
        time = std::chrono::duration<double>(at - m_start).count();
        values.reserve(m_traces.size());
        for (std::size_t i = 0; i < m_traces.size(); ++i) {
            const Trace& trace = m_traces[i];
            // After a failed read the parameter's value is not looked at; NaN marks the gap in
            // every trace.
            const double value = read ? trace.signal.valueOf(trace.parameter->GetValue())
                                      : std::numeric_limits<double>::quiet_NaN();
            m_buffers[i].append(time, value);
            values.push_back(value);
        }
    }
    // Called with the lock released, so the sink may use the recorder's readers without a
    // deadlock; it holds up the polling thread while it runs.
    if (m_rowSink)
        m_rowSink(time, values);
}

void CTrendRecorder::setRowSink(RowSink sink)
{
    // Set without the lock, and sample reads it without the lock too, hence the rule that the
    // polling must not run.
    m_rowSink = std::move(sink);
}

void CTrendRecorder::withBuffers(
    const std::function<void(const std::vector<CTrendBuffer>&)>& look) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The lock is not recursive: look must not call the recorder's own locking methods, and sample
    // waits until it returns.
    look(m_buffers);
}

void CTrendRecorder::forEachRow(
    const std::function<void(double, const std::vector<double>&)>& row) const
{
    // A signal added later has no samples for the earlier times: those fields stay empty.
    std::map<double, std::vector<double>> rows;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const std::size_t count = m_buffers.size();
        for (std::size_t i = 0; i < count; ++i) {
            const CTrendBuffer& buffer = m_buffers[i];
            for (std::size_t k = 0; k < buffer.size(); ++k) {
                const CTrendBuffer::Sample& s = buffer.at(k);
                // Looking up an exact double works because samples taken together carry the
                // identical time.
                auto at = rows.find(s.time);
                if (at == rows.end())
                    at = rows.emplace(s.time, std::vector<double>(
                                                  count, std::numeric_limits<double>::quiet_NaN()))
                             .first;
                // Only this signal's field is filled. With three signals, a time known to the
                // first alone gives its value, NaN, NaN.
                at->second[i] = s.value;
            }
        }
    }
    // The rows are a copy, handed out after the lock is released and in ascending time, so a slow
    // export does not hold up sampling.
    for (const auto& [time, values] : rows)
        row(time, values);
}

void CTrendRecorder::attach(CPolling* polling, int intervalMs, QObject* receiver)
{
    // An interval of 5 ms becomes 20, one of 5000 ms becomes 1000.
    polling->setInterval(CPolling::TrendCategory,
                         std::clamp(intervalMs, int(FastestIntervalMs), int(SlowestIntervalMs)));
    // The callback keeps this recorder's address, so the recorder must stay alive until detach or
    // another setTrend replaces it.
    polling->setTrend(receiver, parameters(),
                      [this](CTimer::Clock::time_point at, bool read) { sample(at, read); });
}

void CTrendRecorder::detach(CPolling* polling)
{
    // Removes the callback that points to the recorder, along with the receiver and the parameter
    // list.
    polling->setTrend(nullptr, {}, nullptr);
    polling->setInterval(CPolling::TrendCategory, 0);
}
