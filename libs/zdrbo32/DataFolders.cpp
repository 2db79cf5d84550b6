#include "DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DataFolders {

QString programPath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Without an application object (the command-line tool makes none, to start quickly): the
    // link the kernel keeps to the running program, which Qt reads as well.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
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
