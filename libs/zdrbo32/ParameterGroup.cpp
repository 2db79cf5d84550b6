/*
 * Builds and owns the children of a tree group and finds parameters by register. A group with a
 * spec makes its parameters when GetChildren or AddChild first needs them. FindChildByRegister
 * answers from a cached map, which a group builds from its own parameters and the maps of its
 * subgroups; AddChild drops the maps that may have become stale.
 */
#include "ParameterGroup.h"

#include "DriveDatabase.h"
#include "NumberText.h"
#include "Parameter.h"
#include "Target.h"

#include <mutex>

CParameterGroup::CParameterGroup(CTarget* target, const QString& name)
    : CParameterSet(nullptr, QString(), name)
{
    SetTarget(target);
}

CParameterGroup::CParameterGroup(CParameterGroup* parent, const QString& name, const QString& index)
    : CParameterSet(parent, index, name)
{}

// The spec is read at once and must not be null. The shared pointer keeps the database alive as
// long as the group.
CParameterGroup::CParameterGroup(CParameterGroup* parent,
                                 std::shared_ptr<const CDriveDatabase> database,
                                 const CGroupSpec* spec)
    : CParameterSet(parent, indexText(spec->index), spec->name),
      m_initialized(false), m_database(std::move(database)), m_spec(spec)
{}

CParameterGroup::~CParameterGroup()
{
    // Walks the vector directly, because GetChildren would first make the parameters of a group
    // that was never opened.
    for (CParameterSet* child : m_children)
        delete child;
}

void CParameterGroup::SetIsChildrenInitialized(bool initialized)
{
    m_initialized = initialized;
}

void CParameterGroup::createChildren()
{
    if (m_initialized)
        return;
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    // Another thread may have made the children while this one waited for the lock.
    if (m_initialized)
        return;
    if (m_spec)
        for (const CParameterSpec& spec : m_spec->parameters)
            m_children.push_back(new CParameter(this, spec, true));
    // Set last, so that a thread which sees true without taking the lock finds the vector
    // complete.
    m_initialized = true;
}

const std::vector<CParameterSet*>* CParameterGroup::GetChildren()
{
    createChildren();
    return &m_children;
}

bool CParameterGroup::IsSaveable()
{
    for (CParameterSet* child : *GetChildren())
        if (!child->IsGroup() || child->IsSaveable())
            return true;
    return false;
}

void CParameterGroup::AddChild(CParameterSet* child)
{
    if (!child)
        return;
    // The database parameters are made first and so stay ahead of the added child.
    createChildren();
    m_children.push_back(child);
    dropRegisterIndex();
}

CParameterGroup* CParameterGroup::FindGroup(const QString& index)
{
    for (CParameterSet* child : *GetChildren())
        if (child->IsGroup() && child->GetIndex() == index)
            return static_cast<CParameterGroup*>(child);
    return nullptr;
}

int CParameterGroup::GetIndexNumber() const
{
    return GetIndex().toInt();
}

CParameter* CParameterGroup::FindChildByRegister(CParameterGroup* group,
                                                 const QString& registerText)
{
    if (!group)
        return nullptr;
    bool ok = false;
    const int reg = registerText.trimmed().toInt(&ok);
    if (!ok || reg <= 0)
        return nullptr;
    // Held until the lookup is done, since dropRegisterIndex may destroy the map from another
    // call.
    const std::lock_guard<std::recursive_mutex> guard(group->m_indexLock);
    const RegisterIndex& index = group->registerIndex();
    const auto found = index.find(reg);
    return found == index.end() ? nullptr : found->second;
}

const CParameterGroup::RegisterIndex& CParameterGroup::registerIndex()
{
    if (m_registerIndex)
        return *m_registerIndex;
    auto index = std::make_unique<RegisterIndex>();
    for (CParameterSet* child : *GetChildren()) {
        if (!child->IsGroup()) {
            auto* parameter = static_cast<CParameter*>(child);
            // emplace keeps an existing entry, which is why the first parameter in child order
            // wins.
            index->emplace(parameter->GetRegister(), parameter);
            continue;
        }
        auto* sub = static_cast<CParameterGroup*>(child);
        const std::lock_guard<std::recursive_mutex> guard(sub->m_indexLock);
        const int number = sub->GetIndexNumber();
        // Only registers that name this subgroup move up: 8409 / 100 is 84, so group 84 passes it
        // on and group 85 would not.
        for (const auto& entry : sub->registerIndex())
            if (entry.first / 100 == number)
                index->emplace(entry.first, entry.second);
    }
    m_registerIndex = std::move(index);
    return *m_registerIndex;
}

void CParameterGroup::dropRegisterIndex()
{
    // The groups above hold copies of these entries. Each lock is released before the parent's is
    // taken, because registerIndex locks from parent to child and holding both here could
    // deadlock.
    for (CParameterGroup* group = this; group; group = group->GetParent()) {
        const std::lock_guard<std::recursive_mutex> guard(group->m_indexLock);
        group->m_registerIndex.reset();
    }
}

void CParameterGroup::collectForWrite(std::vector<CParameter*>* out)
{
    std::vector<CParameter*> all;
    collectParameters(&all, true);
    for (CParameter* p : all)
        if (p->IsDriveWritable())
            out->push_back(p);
}
