#pragma once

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

} // namespace durablesave
