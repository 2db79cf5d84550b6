#include "DurableSave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace durablesave {

namespace {

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The file a save replaces: path, or the file its chain of symbolic links ends at, found as
// QSaveFile finds it (so that a link stays a link and its target gets the new contents).
QString finalPath(const QString& path)
{
    QFileInfo file(path);
    int depth = 128;
    while (--depth && file.isSymLink())
        file.setFile(file.symLinkTarget());
    return depth > 0 ? file.filePath() : path;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

bool syncData(int fd)
{
    while (::fdatasync(fd) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// A name beside target for the temporary file: six letters or digits from the kernel's random
// bytes (or the clock, should those be short); the caller tries again when the name is taken.
QByteArray temporaryName(const QByteArray& target)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long long seed = (unsigned long long)now.tv_nsec ^ (unsigned long long)::getpid();
        for (unsigned char& byte : random) {
            byte = (unsigned char)seed;
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            seed ^= seed >> 29;
        }
    }
    QByteArray name = target + '.';
    for (const unsigned char byte : random)
        name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

// Gives the written, synced file its name: the unnamed file (O_TMPFILE) is linked in, straight
// to target when there is none yet, else under a temporary name renamed over target; a named
// temporary file is renamed. On a failure nothing new stays and errno tells why.
bool placeFile(int fd, const QByteArray& temporary, const QByteArray& target)
{
    if (!temporary.isEmpty()) {
        if (::rename(temporary.constData(), target.constData()) == 0)
            return true;
        const int code = errno;
        ::unlink(temporary.constData());
        errno = code;
        return false;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    for (int attempt = 0; errno == EEXIST && attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0)
            return placeFile(fd, name, target);
    }
    return false;
}

} // namespace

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
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (rc != 0 && error)
        *error = systemText(code);
    return rc == 0;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString finalName = finalPath(path);
    const QByteArray target = QFile::encodeName(finalName);
    struct stat existing
    {
    };
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // QSaveFile's checks, in its order and with its texts.
    if (exists && ::access(target.constData(), W_OK) != 0) {
        *error = QStringLiteral("Existing file %1 is not writable").arg(path);
        return false;
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        *error = QStringLiteral("Filename refers to a directory");
        return false;
    }
    // The unnamed file needs /proc to be linked in; without it a named file is used. Either is
    // made 0666 less the umask by the kernel; an existing file's permissions are kept.
    const QByteArray folder = QFile::encodeName(QFileInfo(finalName).absolutePath());
    int fd = ::access("/proc/self/fd", F_OK) == 0
                 ? ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
                 : -1;
    QByteArray temporary;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = temporaryName(target);
        fd = ::open(temporary.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *error = systemText(errno);
        return false;
    }
    const bool written = (!exists || ::fchmod(fd, existing.st_mode & 0777) == 0) &&
                         writeAll(fd, bytes) && syncData(fd);
    const bool placed = written && placeFile(fd, temporary, target);
    const int code = errno;
    ::close(fd);
    if (!placed) {
        if (!written && !temporary.isEmpty())
            ::unlink(temporary.constData());
        *error = systemText(code);
        return false;
    }
    return syncFolderOf(finalName, error);
}

} // namespace durablesave
