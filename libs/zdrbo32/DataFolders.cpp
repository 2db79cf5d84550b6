/*
 * Finds data files by trying a list of folders in order: the program's own folder, then the
 * installed data folder derived from it.
 */
#include "DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DataFolders {

QString programFolder()
{
    // Qt can tell the program's path only once an application object exists.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString installedFolder(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return QString();
    return QDir::cleanPath(programFolder + QStringLiteral("/" QUILLON_INSTALLED_DATA));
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
