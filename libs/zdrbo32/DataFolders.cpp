#include "DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

#include <unistd.h>

namespace DataFolders {

QString programPath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Without an application object (the command-line tool makes none, to start quickly): the
    // link the kernel keeps to the running program, which Qt reads as well. Its target is the
    // program's resolved path already, so one readlink does (resolving it again costs one call
    // a path component); it is read once, as the program never moves while it runs.
    static const QString path = [] {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
        return length > 0 && size_t(length) < sizeof buffer
                   ? QFile::decodeName(QByteArray(buffer, int(length)))
                   : QString();
    }();
    return path;
}

QString programFolder()
{
    const QString path = programPath();
    return path.isEmpty() ? QString() : QFileInfo(path).path();
}

QString installedFolder(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return QString();
    return QDir::cleanPath(programFolder + QStringLiteral("/" QUILLON_INSTALLED_DATA));
}

bool isPortable(const QString& programFolder)
{
    // The English language bundle stands for the data: a folder that holds them has it.
    const QString marker = QStringLiteral("vexomE.rcc");
    return QFileInfo::exists(QDir(programFolder).filePath(marker)) ||
           !QFileInfo(installedFolder(programFolder)).isDir();
}

QStringList searchFolders(const QString& programFolder)
{
    QStringList folders;
    if (!programFolder.isEmpty())
        folders << programFolder << installedFolder(programFolder);
    return folders;
}

QString find(const QString& name, const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfo info(QDir(folder), name);
        if (info.exists())
            return info.absoluteFilePath();
    }
    return QString();
}

} // namespace DataFolders
