#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// The one way the program's writers put a file out (program files, backups and their manifest,
// CSV files, pictures, statistics, the configuration). A target that exists and is not a
// regular file (a device, a FIFO, a socket) is refused before anything is written, so that no
// save replaces a device node with a file. Otherwise the bytes go to a temporary file in the
// target's folder, which replaces the target only when every write succeeded and the data are
// on the disk; the folder is synced after the rename. A failure, or an object destroyed before
// commit(), leaves the old file exactly as it was and no temporary file behind.
// QSaveFile's rules hold: a symbolic link is followed and stays a link, an existing file keeps
// its permissions, a new one gets 0666 less the umask.
class COutputFile
{
public:
    explicit COutputFile(const QString& path);

    // False with *error (a sentence naming the file) when the target is not a regular file or
    // the temporary file cannot be made.
    bool open(QString* error);
    // Where the writers of Qt (QTextStream, QImageWriter, QPdfWriter, ...) write; its write
    // errors are kept and make commit() fail.
    QIODevice* device() { return &m_file; }
    // Replaces the target. False with *error (a sentence naming the file) when any write, the
    // sync or the rename failed; the old file is then kept.
    bool commit(QString* error);

    // A sentence naming the file and the error its writes met, for a writer of Qt that only
    // says it failed; the file is dropped.
    QString writeFailure();
    // Why the last open() or commit() failed, without the file's name where the system gave
    // the reason; for a caller with a sentence of its own.
    QString reason() const { return m_reason; }

    // open(), write all of bytes and commit() in one call.
    static bool writeFile(const QString& path, const QByteArray& bytes, QString* error);
    // False with *error when path exists and is not a regular file (links followed); a folder
    // is left to open(), which names it as such.
    static bool checkTarget(const QString& path, QString* error);
    // Syncs the folder that holds path, so that a rename in it is on the disk. False with
    // *error (the system's text).
    static bool syncFolderOf(const QString& path, QString* error);
    // Lets a write past the process's file size limit (ulimit -f) fail with EFBIG, so that it
    // is reported like a full disk, instead of ending the process by SIGXFSZ. For main().
    static void failWritesPastSizeLimit();

private:
    QString failure(const QString& reason);

    QString m_path;
    QString m_reason;
    QSaveFile m_file;
};
