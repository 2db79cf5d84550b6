#include "InputFile.h"

#include "texts/Texts.h"
#include "LibraryMessages.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using M = CLibraryMessages;

// Closes the descriptor on every way out.
class CDescriptor
{
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

bool CInputFile::read(const QString& path, QByteArray* bytes, QString* error)
{
    bytes->clear();
    // Non-blocking, so that opening a FIFO without a writer returns at once; the type is then
    // asked of the open descriptor, so that what is checked is what is read.
    const QByteArray name = QFile::encodeName(path);
    CDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        *error = M::text(M::FileOpenFailed).arg(path, CTexts::systemError(errno));
        return false;
    }
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0) {
        *error = M::text(M::FileOpenFailed).arg(path, CTexts::systemError(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = M::text(M::FileNotRegular).arg(path);
        return false;
    }
    const QString tooLarge = M::text(M::FileTooLarge).arg(path).arg(kMaxBytes / (1024 * 1024));
    if (info.st_size > kMaxBytes) {
        *error = tooLarge;
        return false;
    }
    // The size may change while it is read: at most one byte past the limit is ever taken.
    QByteArray data(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == data.size()) {
            if (used > kMaxBytes) {
                *error = tooLarge;
                return false;
            }
            data.resize(qsizetype(std::min<qint64>(kMaxBytes + 1, 2 * qint64(used))));
        }
        const ssize_t got = ::read(fd.get(), data.data() + used, size_t(data.size() - used));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = M::text(M::FileReadFailed).arg(path, CTexts::systemError(errno));
            return false;
        }
        if (got == 0)
            break;
        used += got;
    }
    if (used > kMaxBytes) {
        *error = tooLarge;
        return false;
    }
    data.truncate(used);
    *bytes = data;
    return true;
}
