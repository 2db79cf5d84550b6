/*
 * Commits a QSaveFile, then opens and fsyncs the folder that holds it.
 */
#include "DurableSave.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace durablesave {

bool commit(QSaveFile& file, QString* error)
{
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A failure here comes after the rename: the new file is in place, but the rename may not yet
    // survive a power cut.
    return syncFolderOf(file.fileName(), error);
}

bool syncFolderOf(const QString& path, QString* error)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int rc = fd < 0 ? -1 : 0;
    while (rc == 0 && ::fsync(fd) != 0) {
        if (errno != EINTR)
            rc = -1;
    }
    // Saved before close(), which may overwrite errno.
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (rc != 0 && error)
        *error = QString::fromLocal8Bit(std::strerror(code));
    return rc == 0;
}

} // namespace durablesave
