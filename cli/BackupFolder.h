#pragma once

#include <QString>

// A backup folder replaced all at once. The new backup's files are written into a folder of
// their own beside it; commit() carries over, as hard links, whatever else the old folder holds
// and then exchanges the two folders in one rename, so that at every moment the folder holds
// the whole old backup or the whole new one. A failed or killed backup leaves the old folder
// exactly as it was (a kill may leave the hidden new folder beside it).
class CBackupFolder
{
public:
    explicit CBackupFolder(const QString& folder);
    ~CBackupFolder();
    CBackupFolder(const CBackupFolder&) = delete;
    CBackupFolder& operator=(const CBackupFolder&) = delete;

    // Makes the new folder. False with *error when the folder is not one, holds a folder of its
    // own (which could not be carried over in one step), or nothing can be made beside it.
    bool begin(QString* error);
    // Where the backup's file of that name is written. "" with *error when the old folder holds
    // something of that name that is not a regular file, which the backup may not replace.
    QString stagedPath(const QString& name, QString* error) const;
    // Puts the new backup in the old one's place. False with *error (nothing changed).
    bool commit(QString* error);

private:
    bool carryOver(QString* error);
    void removeOldFolder(const QString& old);

    QString m_folder;
    QString m_staged;
    bool m_existed = false;
};
