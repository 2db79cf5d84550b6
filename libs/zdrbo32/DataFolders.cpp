#include "DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DataFolders {

QString programPath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Without an application object (the command-line tool makes none, to start quickly): the
    // link the kernel keeps to the running program, whose target is the program's resolved
    // path already. It is read once, as the program never moves while it runs.
    static const QString path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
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
        // An empty path would make QDir search the current directory.
        if (folder.isEmpty())
            continue;
        const QFileInfo info(QDir(folder), name);
        // Files and folders both match.
        if (info.exists())
            return info.absoluteFilePath();
    }
    return QString();
}

} // namespace DataFolders
