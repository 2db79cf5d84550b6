#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Ends a QSaveFile so that the file survives a power cut: the data reach the disk before the
// rename replaces the old file (QSaveFile syncs them), and the folder is synced after it, so
// that the rename itself is on the disk. A cut at any moment leaves the old or the new file.
namespace durablesave {

// Commits the file, then syncs its folder. False with *error (the system's text) when the
// commit or the folder's sync fails; after a failed commit the old file stays as it was.
bool commit(QSaveFile& file, QString* error);

// Syncs the folder that holds path, so that a rename in it is on the disk. False with *error.
bool syncFolderOf(const QString& path, QString* error);

// Writes bytes to path as QSaveFile and commit do, with the same guarantees and rules: a
// symbolic link is followed to the file it names, an existing file keeps its permissions and a
// new one gets 0666 less the umask, nothing is left behind on a failure and the old file stays.
// Made without QSaveFile because QSaveFile names its temporary file from Qt's global random
// generator, whose first use seeds it from the processor's slow seed instruction: most of the
// time of a command-line upload's save. False with *error (a text for the user).
bool writeFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace durablesave
