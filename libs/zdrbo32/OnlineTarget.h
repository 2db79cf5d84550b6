#pragma once

#include "DriveConnection.h"
#include "DriveMonitor.h"
#include "Target.h"

#include <functional>
#include <atomic>
#include <memory>
#include <mutex>

class CModbusPort;

// The target of a drive on the bus: the tree from the family's drive database, every Read and
// Write a transfer in the fewest range requests (CDriveConnection), status monitoring on a
// thread of its own (CDriveMonitor). The target shares the port with the other users of the
// bus library and never closes it.
class COnlineTarget : public CTarget
{
public:
    COnlineTarget(std::shared_ptr<const CDriveDatabase> database, const CDriveInfo& info,
                  std::shared_ptr<CModbusPort> port, int node);
    ~COnlineTarget() override;

    // "Taldor TD400 (node 3)".
    QString GetTitle() const override;

    // Writes every writable drive parameter of the tree in range requests, then reads the
    // written ranges back and reports every parameter whose value the drive did not take. The
    // write rules decide what is skipped, what goes in requests of its own first or last, and
    // which values are not compared on read-back. Errors are in CErrorStorage; false when any
    // parameter failed.
    bool DownloadAll() override;
    // Called before the values of each group are sent: the groups in the order they are sent
    // and the index of the next one. False stops the download between groups: nothing more is
    // sent (the last pass neither, so an edit mode stays), and what was sent is read back.
    using DownloadGate = std::function<bool(const std::vector<int>& groups, size_t next)>;
    // DownloadAll with the gate (null: none).
    bool DownloadGroups(const DownloadGate& gate);
    // Also the connection's: its refusal texts name the reason the rules give.
    void SetWriteRules(std::shared_ptr<const CWriteRules> rules) override;

    void SetStatusInterval(int ms) override;
    void SetStatusSink(StatusSink sink) override;
    void SetConnectionLostSink(ConnectionLostSink sink) override;
    void SetNotifySink(NotifySink sink) override;
    // False (with a text in CErrorStorage) when the database has no status word.
    bool StartMonitoring() override;
    void StopMonitoring() override;
    // Whether the monitoring thread runs (StopMonitoring returns after it has ended).
    bool IsMonitoring() const { return m_monitor && m_monitor->isRunning(); }
    // The status word while monitoring runs: each status read also stores it in the tree.
    bool IsMonitored(int registerNumber) const override;

    bool readParameters(const std::vector<CParameter*>& parameters, QString* error) override;
    bool writeParameters(const std::vector<CParameter*>& parameters, QString* error) override;
    bool IsLinked() const override;
    bool IsLinkDown() const override;

    int node() const { return m_connection.node(); }
    const CDriveConnection& connection() const { return m_connection; }

private:
    // One text for the failed registers of a transfer of the registers, a line a run of the
    // same reason ("84.01 … 84.99: no answer …"), never over one that went through.
    static QString summarize(const std::map<int, QString>& errors,
                             const std::vector<int>& registers);

    CDriveConnection m_connection;
    // The monitor's sink: stores the word in the status word's parameter, then tells the sink.
    void takeStatus(const CDriveStatus& status);

    std::unique_ptr<CDriveMonitor> m_monitor; // null without a status word
    int m_statusRegister = 0;
    // In the tree; looked up as monitoring first starts, read by the polling's thread.
    std::atomic<CParameter*> m_statusParameter{nullptr};
    std::mutex m_sinkMutex;                  // guards the status sink against the monitor
};
