#pragma once

#include <QString>
#include <QStringList>

// Where the programs find their data files, language bundles and help pages: beside the
// program (the build tree keeps everything side by side), else, for an installed program, in
// the installation's data folder, share/quillon beside its bin folder. The installed folder
// is found relative to the program, so an installation can be moved as a whole.
namespace DataFolders {

// The running program's file and its folder (with or without an application object).
QString programPath();
QString programFolder();
// The installation's data folder that belongs to a program folder (bin/../share/quillon).
QString installedFolder(const QString& programFolder);
// True for a portable folder, one that holds the programs and their data side by side (the
// build tree, an unpacked folder), or one without an installed data folder; false for an
// installed program, whose data lies in share/quillon.
bool isPortable(const QString& programFolder);
// programFolder, then its installed data folder.
QStringList searchFolders(const QString& programFolder = DataFolders::programFolder());
// The path of the file or folder name in the first of folders that has it; empty when none.
QString find(const QString& name, const QStringList& folders = searchFolders());

} // namespace DataFolders
