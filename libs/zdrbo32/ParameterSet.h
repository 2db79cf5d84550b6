#pragma once

#include <QString>

#include <mutex>
#include <vector>

class CParameter;
class CParameterGroup;
class CTarget;

// A node of a target's parameter tree: a group or a parameter. The tree is owned by its root
// group, which the target (or the caller of CTarget::LoadRestoredParameterSet) owns; a node is
// owned by its parent group.
//
// Read and Write go to the drive through the target of the tree (the nearest SetTarget up the
// parents). They succeed locally, without calling the target, when the library is offline
// (SetOnline(false)) and the target has no bus link (CTarget::IsLinked), when the tree has no
// target, and for parameters that the drive does not know (the header group 600). A failed
// Read or Write leaves every local value as it was and sets GetLastError.
class CParameterSet
{
public:
    virtual ~CParameterSet();
    CParameterSet(const CParameterSet&) = delete;
    CParameterSet& operator=(const CParameterSet&) = delete;

    QString GetName() const { return m_name; }
    // The index text: two digits for a parameter ("09") and a drive group ("84"); "600" for the
    // header group; empty for a root.
    QString GetIndex() const { return m_index; }
    CParameterGroup* GetParent() const { return m_parent; }

    // kind 1: the text of the last failed Read; any other kind: the last failure of any kind
    // (setting a value, Read or Write). Empty when there was none.
    QString GetLastError(int kind = 0) const;
    void SetLastError(const QString& text, bool reading = false);

    // Makes this node's subtree use the target for Read and Write; null detaches it.
    void SetTarget(CTarget* target) { m_target = target; }
    // The target set on this node or the nearest parent that has one, or null.
    CTarget* GetTarget() const;

    static void SetOnline(bool online);
    static bool IsOnline();

    virtual bool IsGroup() const = 0;
    virtual bool IsChildrenInitialized() const { return true; }
    // The children in order, made on first use; null for a parameter.
    virtual const std::vector<CParameterSet*>* GetChildren() { return nullptr; }
    // Whether the node holds parameter data that can be saved to a file.
    virtual bool IsSaveable() { return true; }

    virtual bool Read();
    virtual bool Write();

    // The parameters of this subtree in tree order (children are made on the way). With
    // drive only set, just the parameters the drive knows (see CParameter::IsDriveParameter).
    void collectParameters(std::vector<CParameter*>* out, bool driveOnly);

    // The drive transfer of Read and Write for a list of drive parameters of the target's tree:
    // on success the values are the drive's (read) or taken by it (write); on failure every
    // local value stays as it was and *error holds the target's text (possibly empty). Any
    // thread; the parameters must not change meanwhile.
    static bool transferList(CTarget* target, const std::vector<CParameter*>& parameters,
                             bool reading, QString* error);

protected:
    CParameterSet(CParameterGroup* parent, const QString& index, const QString& name);

    // What Write sends of this subtree: a parameter itself, a group its writable ones.
    virtual void collectForWrite(std::vector<CParameter*>* out);

private:
    bool transfer(bool reading);

    CParameterGroup* m_parent = nullptr;
    QString m_index;
    QString m_name;
    CTarget* m_target = nullptr;
    // The polling worker sets read errors while the user-interface thread shows them.
    mutable std::mutex m_errorMutex;
    QString m_lastError;
    QString m_lastReadError;
};
