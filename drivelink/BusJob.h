#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// What the work of a bus job sees of its job (any thread): where to report how far it is and
// whether the user asked it to stop. Work checks cancelled() between its requests.
class CJobControl
{
public:
    virtual ~CJobControl() = default;
    virtual void report(const QString& where) = 0;
    virtual bool cancelled() const = 0;
};

// The work of a bus job: runs on the job's worker, true when it did all it set out to do. It
// may outlive its caller's interest (a cancelled scan or upload is left to end on its own), so
// it uses only what it owns or shares: captured values, shared pointers, never the caller's
// document.
using BusWork = std::function<bool(CJobControl& job)>;

// One bus job on a worker thread of its own, which owns the port for the job's time. Made and
// started on the user-interface thread; progressed and ended are emitted on the worker, so a
// receiver on the user-interface thread gets them queued. The destructor waits for the worker.
class CBusJob : public QObject, private CJobControl
{
    Q_OBJECT

public:
    explicit CBusJob(BusWork work, QObject* parent = nullptr);
    ~CBusJob() override;

    void start();
    // Asks the work to stop at its next check (any thread).
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    // True once the work has returned; result() is then its answer.
    bool isEnded() const { return m_ended; }
    bool result() const { return m_result; }

signals:
    void progressed(const QString& where);
    void ended(bool ok);

private:
    void report(const QString& where) override { emit progressed(where); }
    bool cancelled() const override { return m_cancelled; }

    BusWork m_work;
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_result{false};
};
