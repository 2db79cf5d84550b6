/*
 * Writes real files through COutputFile::writeFile in a temporary directory, then judges the
 * result by content, permission bits, link state and a directory listing. One test follows a
 * single file from creation through replacement to a write through a link; the other collects
 * refused targets and checks that nothing nearby changed.
 */
#include "TestFiles.h"

#include "zdrbo32/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// stat follows links, so a link reports the bits of its target. A failed stat gives -1, which no
// masked mode can equal.
int modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Only the files a test made: no temporary file may stay behind.
QStringList entries(const QTemporaryDir& dir)
{
    // System adds FIFOs and dangling links to the listing, and sorting by name gives a fixed order
    // to compare with.
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The rules QSaveFile follows, which the program files keep: new files get 0666 less the
// umask, a replaced file keeps its permissions, a link stays a link and its target changes.
TEST(OutputFile, WritesNewAndReplacedFilesAsQSaveFileDoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ap");
    QString error;
    // The umask belongs to the whole process, so it is put back before the ASSERT, which would
    // leave the test on failure. 0666 less 027 gives the 0640 expected below.
    const mode_t old = ::umask(027);
    const bool made = COutputFile::writeFile(path, "first\n", &error);
    ::umask(old);
    ASSERT_TRUE(made) << error.toStdString();
    EXPECT_EQ(readFile(path), "first\n");
    EXPECT_EQ(modeOf(path), 0640);

    // 0604 differs from the 0640 of creation, and a common umask such as 022 would give 0644, so
    // finding it again shows the mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
    ASSERT_TRUE(COutputFile::writeFile(path, "second\n", &error)) << error.toStdString();
    EXPECT_EQ(readFile(path), "second\n");
    EXPECT_EQ(modeOf(path), 0604);

    // The link target is relative and resolves against the link's own folder, not the working
    // directory.
    ASSERT_TRUE(QFile::link("a.ap", dir.filePath("link.ap")));
    ASSERT_TRUE(COutputFile::writeFile(dir.filePath("link.ap"), "third\n", &error))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("link.ap")).isSymLink());
    EXPECT_EQ(readFile(path), "third\n");

    ASSERT_TRUE(COutputFile::writeFile(dir.filePath("empty.ap"), QByteArray(), &error));
    EXPECT_EQ(QFileInfo(dir.filePath("empty.ap")).size(), 0);
    EXPECT_EQ(entries(dir), QStringList({"a.ap", "empty.ap", "link.ap"}));
}

TEST(OutputFile, RefusesWhatCannotBeWrittenAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "kept.ap", "old\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // Nobody reads this FIFO, so a plain blocking open for writing would hang here instead of
    // failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("fifo", dir.filePath("fifo-link")));
    struct Case
    {
        QString path;
        const char* reason;
    };
    // The link's reason must name fifo-link, the path asked for, and not the FIFO it leads to.
    const Case cases[] = {
        {dir.filePath("folder"), "refers to a directory"},
        {dir.filePath("no/such/folder/x.ap"), "No such file or directory"},
        {dir.filePath("fifo"), "fifo: not a regular file"},
        {dir.filePath("fifo-link"), "fifo-link: not a regular file"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(COutputFile::writeFile(c.path, "new\n", &error)) << c.path.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
    EXPECT_EQ(readFile(path), "old\n");
    EXPECT_EQ(entries(dir), QStringList({"fifo", "fifo-link", "folder", "kept.ap"}));
    EXPECT_TRUE(QFileInfo(dir.filePath("fifo-link")).isSymLink());
}
