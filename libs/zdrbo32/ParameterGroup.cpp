#include "ParameterGroup.h"

#include "DriveDatabase.h"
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

CParameterGroup::CParameterGroup(CParameterGroup* parent,
                                 std::shared_ptr<const CDriveDatabase> database,
                                 const CGroupSpec* spec)
    : CParameterSet(parent, QStringLiteral("%1").arg(spec->index, 2, 10, QLatin1Char('0')),
                    spec->name),
      m_initialized(false), m_database(std::move(database)), m_spec(spec)
{}

CParameterGroup::~CParameterGroup()
{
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
    if (m_initialized)
        return;
    if (m_spec)
        for (const CParameterSpec& spec : m_spec->parameters)
            m_children.push_back(new CParameter(this, spec, true));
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
    createChildren();
    m_children.push_back(child);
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
    for (CParameterSet* child : *group->GetChildren()) {
        if (!child->IsGroup()) {
            auto* parameter = static_cast<CParameter*>(child);
            if (parameter->GetRegister() == reg)
                return parameter;
            continue;
        }
        // A parameter lies in the group its register names (8409 in 84, 60011 in 600).
        auto* sub = static_cast<CParameterGroup*>(child);
        if (sub->GetIndexNumber() == reg / 100)
            if (CParameter* found = FindChildByRegister(sub, registerText))
                return found;
    }
    return nullptr;
}

void CParameterGroup::collectForWrite(std::vector<CParameter*>* out)
{
    std::vector<CParameter*> all;
    collectParameters(&all, true);
    for (CParameter* p : all)
        if (p->IsDriveWritable())
            out->push_back(p);
}
