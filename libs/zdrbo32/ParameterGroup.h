#pragma once

#include "ParameterSet.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

class CDriveDatabase;
struct CGroupSpec;

// A group of the parameter tree. A group made from the drive database creates its parameters
// from it on the first GetChildren (and on everything that walks the tree); any other group
// starts empty and initialized and is filled with AddChild.
class CParameterGroup : public CParameterSet
{
public:
    // A root group of the target (name: the set name, "DC400 Taldor TD400").
    CParameterGroup(CTarget* target, const QString& name);
    // A group under parent (null for a free-standing root); parent->AddChild is the caller's.
    CParameterGroup(CParameterGroup* parent, const QString& name, const QString& index);
    // A drive group whose parameters come from the database on first use.
    CParameterGroup(CParameterGroup* parent, std::shared_ptr<const CDriveDatabase> database,
                    const CGroupSpec* spec);
    ~CParameterGroup() override;

    bool IsGroup() const override { return true; }
    bool IsChildrenInitialized() const override { return m_initialized; }
    // Safe to call from the polling thread and the user-interface thread at once: the
    // children are made exactly once. Adding children stays the user-interface thread's.
    void SetIsChildrenInitialized(bool initialized);
    const std::vector<CParameterSet*>* GetChildren() override;
    // A group is saveable when it holds or can make at least one parameter.
    bool IsSaveable() override;

    // Takes ownership of child (null is ignored) and appends it.
    void AddChild(CParameterSet* child);
    // The direct child group with this index text, or null.
    CParameterGroup* FindGroup(const QString& index);
    // The group's index as a number ("84" → 84; 0 for a root).
    int GetIndexNumber() const;
    // The drive database this group was made from, or null.
    const CGroupSpec* GetSpec() const { return m_spec; }

    // The parameter of the subtree whose register text ("8409", "60011") matches, or null;
    // children are made on the way. Null group or a text that is not a register gives null.
    // A parameter is found in the group itself, or in the subgroup its register names (8409 in
    // 84, 60011 in 600); the first in child order wins. Looked up in an index of the subtree
    // made on the first call and made again after a child is added anywhere below.
    static CParameter* FindChildByRegister(CParameterGroup* group, const QString& registerText);

protected:
    void collectForWrite(std::vector<CParameter*>* out) override;

private:
    using RegisterIndex = std::unordered_map<int, CParameter*>;

    void createChildren();
    // The subtree's parameters by register (made under m_indexLock when missing).
    const RegisterIndex& registerIndex();
    // Forgets the index of this group and of every group above it.
    void dropRegisterIndex();

    std::vector<CParameterSet*> m_children; // owned
    std::atomic<bool> m_initialized{true};
    std::shared_ptr<const CDriveDatabase> m_database;
    const CGroupSpec* m_spec = nullptr;
    std::recursive_mutex m_indexLock;
    std::unique_ptr<RegisterIndex> m_registerIndex; // guarded by m_indexLock
};
