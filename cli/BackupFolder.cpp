#include "BackupFolder.h"

#include "texts/Texts.h"
#include "zdrbo32/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Every entry, FIFOs, sockets and devices included.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

CBackupFolder::CBackupFolder(const QString& folder) : m_folder(folder) {}

CBackupFolder::~CBackupFolder()
{
    if (!m_staged.isEmpty())
        removeOldFolder(m_staged);
}

bool CBackupFolder::begin(QString* error)
{
    const QFileInfo info(m_folder);
    m_existed = info.exists();
    if (m_existed && !info.isDir()) {
        *error = CTexts::text("cli.backupNotAFolder").arg(m_folder);
        return false;
    }
    if (m_existed) {
        // The folder a link names is the one replaced; the link stays.
        m_folder = info.canonicalFilePath();
        const QStringList folders = QDir(m_folder).entryList(QDir::Dirs | QDir::NoSymLinks |
                                                             QDir::Hidden | QDir::NoDotAndDotDot);
        if (!folders.isEmpty()) {
            *error = CTexts::text("cli.backupHoldsFolder").arg(m_folder, folders.first());
            return false;
        }
    }
    const QFileInfo place(QDir::cleanPath(QDir(m_folder).absolutePath()));
    if (!QDir().mkpath(place.absolutePath())) {
        *error = CTexts::text("cli.backupFolderNotMade").arg(m_folder);
        return false;
    }
    QByteArray name =
        encoded(place.absolutePath() + QStringLiteral("/.") + place.fileName() + ".new-XXXXXX");
    if (!::mkdtemp(name.data())) {
        *error = CTexts::text("cli.backupFolderNotMade").arg(m_folder) + QStringLiteral(": ") +
                 systemText();
        return false;
    }
    m_staged = QFile::decodeName(name);
    struct stat old = {};
    const mode_t mode = m_existed && ::stat(encoded(m_folder).constData(), &old) == 0
                            ? old.st_mode & 07777
                            : 0777 & ~currentUmask();
    ::chmod(name.constData(), mode);
    return true;
}

QString CBackupFolder::stagedPath(const QString& name, QString* error) const
{
    const QString old = QDir(m_folder).filePath(name);
    if (!COutputFile::checkTarget(old, error))
        return QString();
    if (QFileInfo(old).isDir()) {
        *error = CTexts::text("cli.backupHoldsFolder").arg(m_folder, name);
        return QString();
    }
    return QDir(m_staged).filePath(name);
}

bool CBackupFolder::commit(QString* error)
{
    const auto failed = [&](const QString& reason) {
        *error = CTexts::text("cli.backupNotReplaced").arg(m_folder, reason);
        return false;
    };
    if (m_existed && !carryOver(error))
        return false;
    QString reason;
    // Every file in it was synced when it was written; now the names are.
    if (!COutputFile::syncFolderOf(QDir(m_staged).filePath(QStringLiteral("x")), &reason))
        return failed(reason);
    const QByteArray staged = encoded(m_staged);
    const QByteArray folder = encoded(m_folder);
    if (!m_existed) {
        if (::rename(staged.constData(), folder.constData()) != 0)
            return failed(systemText());
    } else if (::renameat2(AT_FDCWD, staged.constData(), AT_FDCWD, folder.constData(),
                           RENAME_EXCHANGE) != 0) {
        // A file system without the exchange: the old folder steps aside, the new one takes
        // its name; only a cut between the two renames leaves the old one under the other name.
        if (errno != EINVAL && errno != ENOSYS)
            return failed(systemText());
        QByteArray aside = encoded(m_staged + QStringLiteral(".old"));
        if (::rename(folder.constData(), aside.constData()) != 0)
            return failed(systemText());
        if (::rename(staged.constData(), folder.constData()) != 0) {
            const QString text = systemText();
            ::rename(aside.constData(), folder.constData());
            return failed(text);
        }
        removeOldFolder(QFile::decodeName(aside));
    }
    const QString committed = m_staged;
    m_staged.clear();
    if (!COutputFile::syncFolderOf(m_folder, &reason))
        return failed(reason);
    if (m_existed)
        removeOldFolder(committed);
    return true;
}

// Hard links in the new folder to what the old one holds besides the backup's own files (the
// files of drives not backed up this time, anything of the user's): nothing is lost.
bool CBackupFolder::carryOver(QString* error)
{
    const QDir old(m_folder);
    const QDir staged(m_staged);
    for (const QString& name : entriesOf(m_folder)) {
        const QByteArray target = encoded(staged.filePath(name));
        struct stat there = {};
        if (::lstat(target.constData(), &there) == 0)
            continue;
        if (::linkat(AT_FDCWD, encoded(old.filePath(name)).constData(), AT_FDCWD,
                     target.constData(), 0) != 0) {
            *error = CTexts::text("cli.backupNotReplaced").arg(m_folder, systemText());
            return false;
        }
    }
    return true;
}

// Removes a folder of this backup's making: its entries are files and links (every folder was
// refused), which are unlinked; a folder someone put there meanwhile stays, and so does it.
void CBackupFolder::removeOldFolder(const QString& old)
{
    const QDir dir(old);
    for (const QString& name : entriesOf(old)) {
        const QByteArray path = encoded(dir.filePath(name));
        struct stat info = {};
        if (::lstat(path.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
            ::unlink(path.constData());
    }
    ::rmdir(encoded(old).constData());
}
