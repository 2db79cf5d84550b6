/*
 * Builds a throwaway installation tree and checks which folders are searched, in what order, and
 * which copy of a file is found first.
 */
#include "zdrbo32/DataFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// An installation's tree: prefix/bin beside prefix/share/quillon.
TEST(DataFolders, AProgramFindsItsFilesBesideItThenInTheInstalledDataFolder)
{
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    ASSERT_TRUE(root.mkpath("bin") && root.mkpath("share/quillon/TaldorQuillonHelpEnglish"));
    const QString bin = root.filePath("bin");
    const QString share = root.filePath("share/quillon");
    // One name lies in both folders to test precedence, the other only in the shared folder to
    // test the fallback. Empty files are enough, since only the paths found are compared.
    for (const QString& path :
         {bin + "/vexomE.rcc", share + "/vexomE.rcc", share + "/vexomG.rcc"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    EXPECT_EQ(DataFolders::installedFolder(bin), share);
    // A trailing slash must not change the result, although the data folder is reached through the
    // parent of bin.
    EXPECT_EQ(DataFolders::installedFolder(bin + "/"), share);
    EXPECT_TRUE(DataFolders::installedFolder(QString()).isEmpty());
    EXPECT_EQ(DataFolders::searchFolders(bin), QStringList({bin, share}));

    const QStringList folders = DataFolders::searchFolders(bin);
    EXPECT_EQ(DataFolders::find("vexomE.rcc", folders), bin + "/vexomE.rcc"); // beside wins
    EXPECT_EQ(DataFolders::find("vexomG.rcc", folders), share + "/vexomG.rcc");
    EXPECT_EQ(DataFolders::find("TaldorQuillonHelpEnglish", folders),
              share + "/TaldorQuillonHelpEnglish"); // folders too
    // A name found in none of the folders gives an empty path.
    EXPECT_TRUE(DataFolders::find("taldor.drivedb", folders).isEmpty());
    // A folder given first (the working directory) is searched first; empty entries are skipped.
    EXPECT_EQ(DataFolders::find("vexomE.rcc", QStringList{QString(), share} + folders),
              share + "/vexomE.rcc");
}
