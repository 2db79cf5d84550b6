/*
 * Carries out Read and Write for any node of the tree and keeps its error texts. Both end in
 * transfer, which finds the target, collects the parameters concerned and hands them to
 * transferList; that one remembers the words, calls the target and puts them back on failure. The
 * online flag is shared by all trees of the process.
 */
#include "ParameterSet.h"

#include "LibraryMessages.h"
#include "Parameter.h"
#include "ParameterGroup.h"
#include "Target.h"

#include <atomic>

namespace {
std::atomic<bool> g_online{false};
}

CParameterSet::CParameterSet(CParameterGroup* parent, const QString& index, const QString& name)
    : m_parent(parent), m_index(index), m_name(name)
{}

CParameterSet::~CParameterSet() = default;

QString CParameterSet::GetLastError(int kind) const
{
    const std::lock_guard<std::mutex> lock(m_errorMutex);
    return kind == 1 ? m_lastReadError : m_lastError;
}

void CParameterSet::SetLastError(const QString& text, bool reading)
{
    const std::lock_guard<std::mutex> lock(m_errorMutex);
    m_lastError = text;
    // A failed read sets both texts, so a later failed write replaces the general one and leaves
    // the read error in place.
    if (reading)
        m_lastReadError = text;
}

CTarget* CParameterSet::GetTarget() const
{
    // The search starts at the node itself, so a target set on a subgroup takes precedence over
    // the root's.
    for (const CParameterSet* node = this; node; node = node->m_parent)
        if (node->m_target)
            return node->m_target;
    return nullptr;
}

void CParameterSet::SetOnline(bool online)
{
    g_online = online;
}

bool CParameterSet::IsOnline()
{
    return g_online;
}

bool CParameterSet::Read()
{
    return transfer(true);
}

bool CParameterSet::Write()
{
    return transfer(false);
}

void CParameterSet::collectParameters(std::vector<CParameter*>* out, bool driveOnly)
{
    if (!IsGroup()) {
        auto* parameter = static_cast<CParameter*>(this);
        if (!driveOnly || parameter->IsDriveParameter())
            out->push_back(parameter);
        return;
    }
    if (const std::vector<CParameterSet*>* children = GetChildren())
        for (CParameterSet* child : *children)
            child->collectParameters(out, driveOnly);
}

void CParameterSet::collectForWrite(std::vector<CParameter*>* out)
{
    collectParameters(out, true);
}

bool CParameterSet::transferList(CTarget* target, const std::vector<CParameter*>& parameters,
                                 bool reading, QString* error)
{
    // A failed transfer must leave every local value as it was, whatever the target did.
    std::vector<std::pair<quint16, quint16>> before;
    before.reserve(parameters.size());
    // Each pair holds the local word, then the actual one, at the same position as its parameter.
    for (CParameter* p : parameters)
        before.emplace_back(p->GetValue(), p->GetActualValue());
    const bool ok = reading ? target->readParameters(parameters, error)
                            : target->writeParameters(parameters, error);
    if (ok) {
        // After a read or a write alike, the local word is now the one the drive holds.
        for (CParameter* p : parameters)
            p->setActualValue(p->GetValue());
        return true;
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        // setDriveValue overwrites both words, so the actual one must be restored after it.
        parameters[i]->setDriveValue(before[i].first);
        parameters[i]->setActualValue(before[i].second);
    }
    return false;
}

bool CParameterSet::transfer(bool reading)
{
    CTarget* target = GetTarget();
    // A linked target is used even when the library is offline; success without a transfer needs
    // both to be missing, or no target at all.
    if (!target || (!IsOnline() && !target->IsLinked()))
        return true;
    std::vector<CParameter*> parameters;
    if (reading)
        collectParameters(&parameters, true);
    else
        collectForWrite(&parameters);
    if (parameters.empty())
        return true;

    QString error;
    if (transferList(target, parameters, reading, &error))
        return true;
    // The target may fail without a text; the message then names the node, a parameter as "84.09",
    // a group by index and name.
    if (error.isEmpty()) {
        const QString what = IsGroup() ? GetIndex() + QStringLiteral(" ") + GetName()
                                       : static_cast<CParameter*>(this)->GetNumberText();
        error = CLibraryMessages::text(reading ? CLibraryMessages::ReadFailed
                                               : CLibraryMessages::WriteFailed)
                    .arg(what);
    }
    // The error is kept on the node that was asked, not on the single parameters of a group.
    SetLastError(error, reading);
    return false;
}
