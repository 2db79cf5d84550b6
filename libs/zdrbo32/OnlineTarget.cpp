/*
 * Moves parameter values between the tree and a drive on the bus. Transfers collect register
 * numbers from the parameters, hand them to the connection in one call, and put each result or
 * error text back on its parameter. A download adds an order of passes and a read-back. Status
 * polling runs beside this on the monitor's thread and enters through takeStatus, so the status
 * parameter's pointer is atomic and the status sink has a mutex.
 */
#include "OnlineTarget.h"

#include "DriveDatabase.h"
#include "ErrorStorage.h"
#include "OnlineMessages.h"
#include "Parameter.h"
#include "ParameterGroup.h"
#include "RefusalLines.h"
#include "WriteRules.h"

#include "zdrcom32/ModbusPort.h"

#include <algorithm>

namespace {

QString setName(const CDriveInfo& info)
{
    // The drive kind letters and the model number first, as a program file's set name.
    const QString kind = info.GetType() == 1 ? QStringLiteral("AC") : QStringLiteral("DC");
    // Type 1, model 400 and the name TD400 give "AC400 TD400"; a type other than 1 counts as DC.
    return QStringLiteral("%1%2 %3").arg(kind).arg(info.GetModelNumber()).arg(info.GetName());
}

} // namespace

COnlineTarget::COnlineTarget(std::shared_ptr<const CDriveDatabase> database, const CDriveInfo& info,
                             std::shared_ptr<CModbusPort> port, int node)
    : CTarget(database, info, setName(info)), m_connection(port, node, database)
{
    // Without this role in the database m_monitor stays null, which is why the methods below test
    // it before use.
    if (const CParameterSpec* status = database->findRole(QStringLiteral("status-word"))) {
        m_statusRegister = status->registerNumber();
        m_monitor = std::make_unique<CDriveMonitor>(port, node, m_statusRegister);
        m_monitor->setStatusSink([this](const CDriveStatus& word) { takeStatus(word); });
    }
}

COnlineTarget::~COnlineTarget()
{
    // The monitor's thread calls takeStatus on this object, and the mutex and the parameter
    // pointer are declared after m_monitor, so they are destroyed before it. The thread must
    // therefore have ended before any member goes.
    StopMonitoring();
}

QString COnlineTarget::GetTitle() const
{
    return COnlineMessages::text(COnlineMessages::DriveTitle)
        .arg(GetDriveInfo()->GetName(), QString::number(node()));
}

bool COnlineTarget::IsLinked() const
{
    return m_connection.port()->isOpen();
}

bool COnlineTarget::IsLinkDown() const
{
    // A run of one is enough, and the port may still be open: IsLinked and IsLinkDown can both be
    // true.
    return m_connection.port()->noAnswerRun() > 0;
}

QString COnlineTarget::summarize(const std::map<int, QString>& errors,
                                 const std::vector<int>& registers)
{
    // Registers that failed for the same reason share one line, unless one between them went
    // through.
    QStringList lines;
    for (const auto& entry : errors)
        lines << entry.second;
    std::vector<int> sorted = registers;
    std::sort(sorted.begin(), sorted.end());
    // True when a register strictly between the two was part of the transfer and did not fail.
    // With 8401, 8402 and 8403 sent and only 8402 taken, the search after 8401 finds 8402, so the
    // two failures keep separate lines. Registers that were not asked for make no gap. The binary
    // search needs the sorted copy.
    const auto gapBetween = [&](int first, int last) {
        for (auto it = std::upper_bound(sorted.begin(), sorted.end(), first);
             it != sorted.end() && *it < last; ++it)
            if (!errors.count(*it))
                return true;
        return false;
    };
    return refusallines::fold(lines, gapBetween).join(QLatin1Char('\n'));
}

bool COnlineTarget::readParameters(const std::vector<CParameter*>& parameters, QString* error)
{
    std::vector<int> registers;
    for (const CParameter* p : parameters)
        registers.push_back(p->GetRegister());
    std::map<int, quint16> values;
    std::map<int, QString> errors;
    const bool ok = m_connection.read(registers, &values, &errors);
    for (CParameter* p : parameters) {
        const auto value = values.find(p->GetRegister());
        // Decided for each register, so values that arrived are stored even when the read as a
        // whole failed.
        if (value != values.end())
            p->setDriveValue(value->second);
        else
            p->SetLastError(errors[p->GetRegister()], true);
    }
    if (!ok && error)
        *error = summarize(errors, registers);
    return ok;
}

bool COnlineTarget::writeParameters(const std::vector<CParameter*>& parameters, QString* error)
{
    std::map<int, quint16> values;
    // Keyed by register: a parameter listed twice is sent once, with the later value.
    for (const CParameter* p : parameters)
        values[p->GetRegister()] = p->GetValue();
    std::map<int, QString> errors;
    const bool ok = m_connection.write(values, &errors);
    std::vector<int> registers;
    for (const auto& entry : values)
        registers.push_back(entry.first);
    for (CParameter* p : parameters) {
        const auto failed = errors.find(p->GetRegister());
        // The sent value is taken as the drive's without reading it back; only DownloadGroups
        // compares.
        if (failed == errors.end())
            p->setActualValue(p->GetValue());
        else
            p->SetLastError(failed->second);
    }
    if (!ok && error)
        *error = summarize(errors, registers);
    return ok;
}

bool COnlineTarget::DownloadAll()
{
    return DownloadGroups(nullptr);
}

// Sends in three passes, First, Normal and Last, then reads back what was sent without an error.
// One failed request does not end the download: errors gather by register and are reported
// together at the end.
bool COnlineTarget::DownloadGroups(const DownloadGate& gate)
{
    using Pass = CWriteRules::Pass;
    const CWriteRules& rules = writeRules();
    std::vector<CParameter*> all;
    GetRootGroup()->collectParameters(&all, true);
    std::map<Pass, std::map<int, quint16>> passes;
    std::map<int, CParameter*> byRegister;
    for (CParameter* p : all) {
        const int r = p->GetRegister();
        if (p->IsReadOnly() || !p->IsDriveWritable())
            continue;
        const Pass pass = rules.downloadPass(r, p->GetValue());
        if (pass == Pass::Skip)
            continue;
        passes[pass][r] = p->GetValue();
        byRegister[r] = p;
    }
    std::map<int, QString> errors;
    std::map<int, quint16> values;
    // The index operator creates an empty pass when the rules put nothing in it. References into a
    // std::map survive later insertions, so this one stays valid while the other passes are looked
    // up.
    const std::map<int, quint16>& first = passes[Pass::First];
    if (!first.empty())
        m_connection.write(first, &errors);
    values.insert(first.begin(), first.end());
    // The values pass group by group (ranges never span groups): a gate may stop between two.
    std::map<int, std::map<int, quint16>> byGroup;
    // Register 8405 falls in group 84; the map also puts the groups in ascending order, which is
    // the order the gate sees.
    for (const auto& [r, value] : passes[Pass::Normal])
        byGroup[r / 100][r] = value;
    std::vector<int> groups;
    for (const auto& entry : byGroup)
        groups.push_back(entry.first);
    bool stopped = false;
    for (size_t i = 0; i < groups.size() && !stopped; ++i) {
        // The first pass has already gone out here, so a gate that refuses even the first group
        // does not prevent it.
        if (gate && !gate(groups, i)) {
            stopped = true;
            break;
        }
        const std::map<int, quint16>& sent = byGroup[groups[i]];
        m_connection.write(sent, &errors);
        // Only what was really sent enters values, which keeps groups after a stop out of the
        // read-back.
        values.insert(sent.begin(), sent.end());
    }
    const std::map<int, quint16>& last = passes[Pass::Last];
    if (!stopped && !last.empty()) {
        m_connection.write(last, &errors);
        values.insert(last.begin(), last.end());
    }

    // A write answer does not echo the values: read back what was written.
    std::vector<int> written;
    for (const auto& entry : values)
        if (!errors.count(entry.first))
            written.push_back(entry.first);
    std::map<int, quint16> readBack;
    std::map<int, QString> readErrors;
    m_connection.read(written, &readBack, &readErrors);
    // If 1500 was written and 1400 comes back, the parameter fails as not taken, unless the rules
    // say this register need not read back as written; then 1400 is stored as its actual value. A
    // register that could not be read back counts as failed, although its write went through.
    for (const int r : written) {
        const auto got = readBack.find(r);
        if (got == readBack.end()) {
            errors[r] = readErrors[r];
        } else if (got->second != values[r] && rules.readsBackAsWritten(r, values[r])) {
            errors[r] = COnlineMessages::text(COnlineMessages::NotTaken)
                            .arg(COnlineMessages::registerText(r))
                            .arg(values[r])
                            .arg(got->second);
        } else {
            byRegister[r]->setActualValue(got->second);
        }
    }
    for (const auto& entry : errors) {
        // The pointer is used unchecked: each register in errors must be one that was put into a
        // pass above.
        byRegister[entry.first]->SetLastError(entry.second);
        CErrorStorage::AddError(entry.second);
    }
    // A stop by the gate is no error, so true does not mean that every group was sent.
    return errors.empty();
}

void COnlineTarget::SetWriteRules(std::shared_ptr<const CWriteRules> rules)
{
    // The base class gets a copy first, since the move leaves the pointer empty.
    CTarget::SetWriteRules(rules);
    m_connection.setWriteRules(std::move(rules));
}

void COnlineTarget::SetStatusInterval(int ms)
{
    CTarget::SetStatusInterval(ms);
    if (m_monitor)
        m_monitor->setInterval(ms);
}

void COnlineTarget::SetStatusSink(StatusSink sink)
{
    // Waits for a sink call in progress, so the old sink is no longer running once this returns.
    std::lock_guard<std::mutex> lock(m_sinkMutex);
    CTarget::SetStatusSink(std::move(sink));
}

void COnlineTarget::takeStatus(const CDriveStatus& status)
{
    // Null until monitoring has first started with the parameter in the tree; the word then goes
    // to the sink alone.
    if (CParameter* parameter = m_statusParameter.load())
        parameter->setDriveValue(status.word);
    // The lock is held during the call, so the sink must not call SetStatusSink itself: the mutex
    // is not recursive.
    std::lock_guard<std::mutex> lock(m_sinkMutex);
    if (m_statusSink)
        m_statusSink(status);
}

bool COnlineTarget::IsMonitored(int registerNumber) const
{
    return m_statusParameter.load() && registerNumber == m_statusRegister && IsMonitoring();
}

void COnlineTarget::SetConnectionLostSink(ConnectionLostSink sink)
{
    CTarget::SetConnectionLostSink(sink);
    if (m_monitor)
        m_monitor->setConnectionLostSink(std::move(sink));
}

void COnlineTarget::SetNotifySink(NotifySink sink)
{
    // The drive sends no notifications of its own; the sink is kept for the caller's sake.
    CTarget::SetNotifySink(std::move(sink));
}

bool COnlineTarget::StartMonitoring()
{
    if (!m_monitor) {
        CErrorStorage::AddError(COnlineMessages::text(COnlineMessages::NoStatusWord));
        return false;
    }
    // Looked up before the thread starts, so that the first word polled can already be stored. The
    // result is kept for later starts; if nothing was found, the next start searches again.
    if (!m_statusParameter)
        m_statusParameter =
            CParameterGroup::FindChildByRegister(GetRootGroup(), QString::number(m_statusRegister));
    m_monitor->start();
    return true;
}

void COnlineTarget::StopMonitoring()
{
    if (m_monitor)
        m_monitor->stop();
}
