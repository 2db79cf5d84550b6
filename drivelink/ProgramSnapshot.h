#pragma once

#include <QString>
#include <QtGlobal>

#include <map>
#include <utility>
#include <vector>

class CTarget;

// One parameter whose local value an edit changed: its word before and after, and for a header
// field (group 600) its text before and after.
struct CValueChange
{
    int reg = 0;
    quint16 before = 0;
    quint16 after = 0;
    bool isText = false;
    QString textBefore;
    QString textAfter;
};

// The local values of every parameter of a target at one moment. Two snapshots tell what an
// edit changed; the changes put the values back or forward. Offline programs only: a drive's
// measured values change by themselves.
class CProgramSnapshot
{
public:
    CProgramSnapshot() = default;
    // Every parameter of the target's tree (none without a target).
    static CProgramSnapshot of(CTarget* target);

    // What differs from this snapshot to later, in register order.
    std::vector<CValueChange> changesTo(const CProgramSnapshot& later) const;
    bool isEmpty() const { return m_values.empty(); }

private:
    struct CEntry
    {
        quint16 word = 0;
        bool isText = false;
        QString text;
    };
    std::map<int, CEntry> m_values;
};

// Stores the values before (forward false) or after (forward true) each change in the target's
// local values, without writing to a drive and without range checks (the values were the
// target's own). False when a register is no longer in the target.
bool applyChanges(CTarget* target, const std::vector<CValueChange>& changes, bool forward);

// The name of an undo step that changed these values, as a string id with the texts that
// replace "REPLACE" (or "REPLACE_PARAM") and "REPLACE_VALUE" in it: one block's fields ("Change Block 3"), one input's pointer
// ("Connect Input 2 of Block 3" / "Disconnect …"), a constant, a data storage row, the header,
// the time level, an output destination, one other parameter; else a general "Edit".
struct CStepName
{
    CStepName(int id = 0, QString text = {}, QString value = {})
        : stringId(id), replace(std::move(text)), replaceValue(std::move(value))
    {
    }

    int stringId = 0;
    QString replace;      ///< "REPLACE", or "REPLACE_PARAM" beside a value
    QString replaceValue; ///< "REPLACE_VALUE"
};
// The text of a step name from its string.
QString stepNameText(const CStepName& name, const QString& text);
CStepName stepNameOf(const std::vector<CValueChange>& changes);
