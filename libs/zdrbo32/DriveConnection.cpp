#include "DriveConnection.h"

#include "DriveDatabase.h"
#include "OnlineMessages.h"
#include "RangePlanner.h"
#include "WriteRules.h"

#include "zdrcom32/BusMessages.h"

#include <algorithm>

namespace {

// The wanted registers inside [first, last].
std::vector<int> inside(const std::vector<int>& sorted, int first, int last)
{
    // Both searches need an ascending list. With 10, 12, 15 and the range 10 to 12, the first
    // stops at 10 and the second at 15, which gives 10 and 12.
    const auto begin = std::lower_bound(sorted.begin(), sorted.end(), first);
    const auto end = std::upper_bound(sorted.begin(), sorted.end(), last);
    return std::vector<int>(begin, end);
}

} // namespace

CDriveConnection::CDriveConnection(std::shared_ptr<CModbusPort> port, int node,
                                   std::shared_ptr<const CDriveDatabase> database)
    : m_port(std::move(port)), m_node(node), m_database(std::move(database))
{}

bool CDriveConnection::read(const std::vector<int>& registers, std::map<int, quint16>* values,
                            std::map<int, QString>* errors) const
{
    std::vector<int> sorted = registers;
    std::sort(sorted.begin(), sorted.end());
    // unique drops only neighbouring duplicates, so the sort has to come first.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const auto exists = [this](int r) { return m_database->find(r) != nullptr; };
    CBusError lost;
    for (const CRegisterRange& range : CRangePlanner::planReads(sorted, exists)) {
        const std::vector<int> wanted = inside(sorted, range.first, range.last());
        if (lost.isNoAnswer()) {
            for (const int r : wanted)
                (*errors)[r] = errorText(r, lost, false);
            continue;
        }
        CBusError error;
        if (readRange(range.first, range.count, wanted, values, errors, &error))
            continue;
        // A closed port is recorded as NoAnswer so that the isNoAnswer test above skips the
        // remaining ranges too; its own text is kept. A failure that is neither leaves lost alone,
        // and the next range is still tried.
        if (error.isNoAnswer() || error.kind == CBusError::PortClosed) {
            lost = error;
            lost.kind = CBusError::NoAnswer;
            continue;
        }
        if (error.kind == CBusError::Exception && range.count > 1) {
            // Ask one by one so that only the refused parameters fail.
            for (const int r : wanted) {
                CBusError single;
                if (!readRange(r, 1, {r}, values, errors, &single) && single.isNoAnswer()) {
                    lost = single;
                    // Ends only the loop over single registers. The registers not asked again keep
                    // the text that the refused range gave them, and the next range finds lost
                    // set.
                    break;
                }
            }
        }
    }
    // Catches requested registers that ended with neither a value nor a text.
    for (const int r : sorted) {
        if (!values->count(r) && !errors->count(r))
            (*errors)[r] = errorText(r, lost, false);
    }
    // The test looks at the whole map, so a register the caller left in it from an earlier read
    // counts as read.
    return std::all_of(sorted.begin(), sorted.end(), [&](int r) { return values->count(r) != 0; });
}

bool CDriveConnection::readRange(int first, int count, const std::vector<int>& wanted,
                                 std::map<int, quint16>* values, std::map<int, QString>* errors,
                                 CBusError* busError) const
{
    std::vector<quint16> words(size_t(count), 0);
    if (!m_port->readRegisters(m_node, first, count, words.data(), busError)) {
        for (const int r : wanted)
            (*errors)[r] = errorText(r, *busError, false);
        return false;
    }
    // words begins at the range's first register: in a range from 100, register 103 is words[3].
    // Registers read only because they lie between wanted ones are dropped.
    for (const int r : wanted) {
        (*values)[r] = words[size_t(r - first)];
        // When a single read succeeds after its range was refused, the range's error must go, or
        // the register would have both a value and an error.
        errors->erase(r);
    }
    return true;
}

bool CDriveConnection::write(const std::map<int, quint16>& values,
                             std::map<int, QString>* errors) const
{
    std::vector<int> registers;
    for (const auto& entry : values)
        registers.push_back(entry.first);
    const CWriteRules& rules = m_rules ? *m_rules : CWriteRules::none();
    const auto sending = [&](int first, int last) {
        for (int r = first; r <= last; ++r)
            if (rules.changesDriveEachTime(r, values.at(r)))
                return CModbusPort::Sending::Once;
        return CModbusPort::Sending::WithRetries;
    };
    CBusError lost;
    const auto writeOne = [&](int r, CBusError* error) {
        return m_port->writeRegister(m_node, r, values.at(r), error, sending(r, r));
    };
    for (const CRegisterRange& range : CRangePlanner::planWrites(registers)) {
        if (lost.kind != CBusError::None) {
            for (int r = range.first; r <= range.last(); ++r)
                (*errors)[r] = errorText(r, lost, true);
            continue;
        }
        CBusError error;
        bool written = false;
        if (range.count == 1) {
            written = writeOne(range.first, &error);
        } else {
            std::vector<quint16> words;
            for (int r = range.first; r <= range.last(); ++r)
                words.push_back(values.at(r));
            written = m_port->writeRegisters(m_node, range.first, range.count, words.data(), &error,
                                             sending(range.first, range.last()));
        }
        if (written)
            continue;
        if (error.kind != CBusError::Exception) {
            lost = error;
            for (int r = range.first; r <= range.last(); ++r)
                (*errors)[r] = errorText(r, error, true);
            continue;
        }
        if (range.count == 1) {
            (*errors)[range.first] = errorText(range.first, error, true);
            continue;
        }
        // The drive refused the whole request, which it takes back as a whole: write the
        // registers one by one so that each parameter gets its own answer.
        for (int r = range.first; r <= range.last(); ++r) {
            CBusError single;
            if (lost.kind != CBusError::None) {
                (*errors)[r] = errorText(r, lost, true);
            } else if (!writeOne(r, &single)) {
                (*errors)[r] = errorText(r, single, true);
                if (single.kind != CBusError::Exception)
                    lost = single;
            }
        }
    }
    return std::none_of(registers.begin(), registers.end(),
                        [&](int r) { return errors->count(r) != 0; });
}

QString CDriveConnection::errorText(int r, const CBusError& error, bool writing) const
{
    QString reason = error.text;
    // Exception 4 means a server device failure; the drive answers it for a value it refuses in
    // its present state, and the rules of the parameter's owner tell which state that was. When
    // they find none, the standard meaning stands.
    if (writing && error.kind == CBusError::Exception && error.exceptionCode == 4) {
        const CWriteRules& rules = m_rules ? *m_rules : CWriteRules::none();
        const QString why = rules.stateRefusal(r, [this](int reg, quint16* value) {
            return m_database->find(reg) &&
                   m_port->readRegisters(m_node, reg, 1, value, nullptr);
        });
        if (!why.isEmpty())
            reason = CBusMessages::text(CBusMessages::RefusedInState).arg(why);
    }
    return COnlineMessages::text(COnlineMessages::ParameterError)
        .arg(COnlineMessages::registerText(r), reason);
}
