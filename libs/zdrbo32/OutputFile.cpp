#include "OutputFile.h"

#include "LibraryMessages.h"

#include "texts/Texts.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using M = CLibraryMessages;
} // namespace

COutputFile::COutputFile(const QString& path) : m_path(path), m_file(path) {}

bool COutputFile::checkTarget(const QString& path, QString* error)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return true; // nothing there yet, or nothing we can see: open() tells
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
        return true;
    *error = M::text(M::FileNotRegular).arg(path);
    return false;
}

bool COutputFile::open(QString* error)
{
    if (!checkTarget(m_path, error)) {
        m_reason = *error;
        return false;
    }
    if (!m_file.open(QIODevice::WriteOnly)) {
        *error = failure(m_file.errorString());
        return false;
    }
    return true;
}

bool COutputFile::commit(QString* error)
{
    // QSaveFile keeps the errors of its writes, but not one of the flush its commit ends the
    // buffer with: the file would be renamed short. So the buffer is flushed here first.
    if (!m_file.flush()) {
        *error = writeFailure();
        return false;
    }
    if (!m_file.commit()) {
        *error = failure(m_file.errorString());
        return false;
    }
    // The folder of the file the links led to: that is where the rename happened.
    const QString written = QFileInfo(m_path).canonicalFilePath();
    QString reason;
    if (!syncFolderOf(written.isEmpty() ? m_path : written, &reason)) {
        *error = failure(reason);
        return false;
    }
    return true;
}

QString COutputFile::writeFailure()
{
    const QString text = failure(m_file.errorString());
    m_file.cancelWriting();
    return text;
}

bool COutputFile::writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    COutputFile file(path);
    if (!file.open(error))
        return false;
    file.device()->write(bytes);
    return file.commit(error);
}

bool COutputFile::syncFolderOf(const QString& path, QString* error)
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
    if (rc != 0)
        *error = CTexts::systemError(code);
    return rc == 0;
}

void COutputFile::failWritesPastSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

QString COutputFile::failure(const QString& reason)
{
    m_reason = reason;
    return M::text(M::FileWriteFailed).arg(m_path, reason);
}
