#pragma once

#include "DriveInfo.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDriveDatabase;
class CParameter;
class CParameterGroup;
class CWriteRules;
struct CDriveStatus; // running, forward, warning, fault and the status word (DriveMonitor.h)

using StatusSink = std::function<void(const CDriveStatus& status)>;
using ConnectionLostSink = std::function<void()>;
// A notification of the drive (code, text); the editor ignores them.
using NotifySink = std::function<void(int code, const QString& text)>;

// A drive and its parameter tree. This class is the offline target: its tree comes from the
// drive database (or is empty) and every transfer stays local. The online target derives from
// it and overrides the virtuals below; CTargetDirector makes either kind.
class CTarget
{
public:
    virtual ~CTarget();
    CTarget(const CTarget&) = delete;
    CTarget& operator=(const CTarget&) = delete;

    // The root of the tree (owned by the target); never null.
    CParameterGroup* GetRootGroup() const { return m_root.get(); }
    // The drive's name for a window title ("Taldor TD400").
    virtual QString GetTitle() const;
    const CDriveInfo* GetDriveInfo() const { return &m_info; }
    // The drive database of the family, or null for a target without one.
    const CDriveDatabase* GetDatabase() const { return m_database.get(); }
    std::shared_ptr<const CDriveDatabase> databasePointer() const { return m_database; }

    // Sets the values of the program file into the tree: every `p` record's parameter gets its
    // value (a register the tree lacks is a warning in CErrorStorage); `x` records create the
    // file's own groups and parameters (the header group 600) where the tree lacks them, or set
    // their value and value list. A file that cannot be read changes nothing: false, the text
    // in CErrorStorage and in *error.
    bool LoadValues(const QString& path, QString* error = nullptr);

    // Writes every writable drive parameter of the tree to the drive, in the passes the write
    // rules give. Without a bus link (IsLinked) nothing can be written: false with "not
    // connected" in CErrorStorage.
    virtual bool DownloadAll();
    // The rules of the program that owns some of the tree's parameters (CWriteRules); null
    // gives the library's own. Set before the first transfer; kept for the target's life.
    virtual void SetWriteRules(std::shared_ptr<const CWriteRules> rules);
    const CWriteRules& writeRules() const;
    virtual void SetStatusInterval(int ms);
    virtual void SetStatusSink(StatusSink sink);
    virtual void SetConnectionLostSink(ConnectionLostSink sink);
    virtual void SetNotifySink(NotifySink sink);
    virtual bool StartMonitoring();
    virtual void StopMonitoring();

    // The drive transfer of Read and Write (CParameterSet). All parameters are drive
    // parameters of this target's tree. On success the values are stored in the parameters
    // (read) or taken by the drive (write); on failure false with a text in *error that names
    // the parameter. The offline target answers true and leaves the values local.
    virtual bool readParameters(const std::vector<CParameter*>& parameters, QString* error);
    virtual bool writeParameters(const std::vector<CParameter*>& parameters, QString* error);
    // Whether transfers reach a drive even while the library is offline (an open bus port);
    // the offline target has none.
    virtual bool IsLinked() const { return false; }
    // Whether the target's own monitoring keeps the register's parameter current right now
    // (the status word, read at the status interval while monitoring runs): a reader that
    // polls takes its value instead of asking the drive again. The offline target has none.
    virtual bool IsMonitored(int registerNumber) const
    {
        Q_UNUSED(registerNumber);
        return false;
    }
    // Whether the link's last transaction brought no usable answer: the connection is lost or
    // the drive is gone. The offline target has no link to lose.
    virtual bool IsLinkDown() const { return false; }

    // The program file (data/README.md). Load: the whole tree with the set name as root name,
    // or null with *error naming the file, the line and what is wrong. Save: atomically; false
    // with *error when the tree cannot be written (the old file then stays as it was).
    static std::unique_ptr<CParameterGroup> LoadRestoredParameterSet(const QString& path,
                                                                     QString* error);
    static bool SaveRestoredParameterSet(CParameterGroup* root, const QString& path,
                                         QString* error);

    // The language of the library's messages, by the language file name ("zdrger.dll" in any
    // letter case: German; anything else English).
    static void SetResourceHandle(const QString& languageFile);

protected:
    // The tree is made from the database's groups (a null database gives an empty root), the
    // root named setName.
    CTarget(std::shared_ptr<const CDriveDatabase> database, const CDriveInfo& info,
            const QString& setName);

    StatusSink m_statusSink;
    ConnectionLostSink m_connectionLostSink;
    NotifySink m_notifySink;
    int m_statusIntervalMs = 2000;

private:
    friend class CTargetDirector;

    std::shared_ptr<const CDriveDatabase> m_database;
    CDriveInfo m_info;
    std::unique_ptr<CParameterGroup> m_root;
    std::shared_ptr<const CWriteRules> m_writeRules;
};
