// What the writers of quillon-cli and quillon-sim do with a target that is not theirs to
// replace, and with a disk that fills up under them.
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

const QString kCli = QStringLiteral(QUILLON_BIN_DIR "/quillon-cli");
const QString kSample = QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap");

mode_t typeOf(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every command that writes a file, with the file it writes.
QList<QStringList> writers(const QString& target)
{
    return {
        {"new", "--family", "taldor", "--force", target},
        {"upload", "--device", "sim", target},
        {"trend", "--online", "--device", "sim", "84.01", "--interval", "20", "--duration", "0.2",
         "--csv", target},
        {"export", kSample, target},
    };
}

} // namespace

// A FIFO and a device node (made here, with the null device's numbers) stay what they are:
// every writer refuses them with exit 2 before it writes anything beside them.
TEST(WriteTargets, NoWriterReplacesAFifoOrADeviceNode)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QStringList targets{fifo};
    const QString node = dir.filePath("node.png");
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets << node;
    else
        std::cout << "[ NOTE     ] mknod is not permitted here: only the FIFO is tried\n";
    const QStringList before = entries(dir.path());
    for (const QString& target : targets) {
        const mode_t type = typeOf(target);
        QList<CProgramRun> runs;
        for (const QStringList& arguments : writers(target))
            runs << runProgram(kCli, arguments, dir.path());
        runs << runProgram(QStringLiteral(QUILLON_BIN_DIR "/quillon-sim"),
                           {"--tcp", "127.0.0.1:0", "--stats", target}, dir.path());
        for (const CProgramRun& run : runs) {
            EXPECT_EQ(run.exitCode, 2) << run.describe();
            EXPECT_TRUE(run.err.contains(target + ": not a regular file")) << run.describe();
            EXPECT_EQ(typeOf(target), type) << run.describe();
        }
        EXPECT_EQ(entries(dir.path()), before);
    }
}

namespace {

// A small file system of the test's own that is full: a tmpfs where the test may mount one,
// else the process's file size limit stands in for it (ulimit -f).
class CFullDisk
{
public:
    explicit CFullDisk(const QString& folder) : m_folder(folder)
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~CFullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    // Fills what is left of the tmpfs with one file.
    void fill()
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) > 0) {
        }
    }
    // The command, on a full tmpfs as it is, or under a size limit of 512 bytes.
    CProgramRun run(const QStringList& arguments) const
    {
        if (m_mounted)
            return runProgram(kCli, arguments, m_folder);
        return runProgram(QStringLiteral("sh"),
                          QStringList{"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", kCli} + arguments,
                          m_folder);
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

// A picture or a trend that does not fit exits 2 with the reason, never 0 with a cut file nor
// a death by SIGXFSZ, and the old file stays as it was.
TEST(WriteTargets, AFullDiskKeepsTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    CFullDisk disk(dir.path());
    const QByteArray old = "the old file\n";
    const QStringList names{"old.png", "old.pdf", "old.svg", "old.csv"};
    for (const QString& name : names)
        writeFile(dir.filePath(name), old);
    if (disk.mounted())
        disk.fill();
    const QStringList before = entries(dir.path());
    const QList<QStringList> commands{
        {"export", kSample, "old.png"},
        {"export", kSample, "old.pdf"},
        {"export", kSample, "old.svg"},
        {"trend", "--online", "--device", "sim", "84.01", "84.02", "84.03", "--interval", "20",
         "--duration", "1", "--csv", "old.csv"},
    };
    for (int i = 0; i < commands.size(); ++i) {
        const CProgramRun run = disk.run(commands[i]);
        EXPECT_EQ(run.exitCode, 2) << run.describe();
        EXPECT_TRUE(run.err.contains(names[i] + ": the file cannot be written: "))
            << run.describe();
        EXPECT_EQ(contents(dir.filePath(names[i])), old) << names[i].toStdString();
    }
    EXPECT_EQ(entries(dir.path()), before);
}

// A trend replaces its file only with what it recorded: refused at once, it leaves the old one.
TEST(WriteTargets, ATrendThatRecordedNothingLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("old.csv");
    writeFile(csv, "time,old\n");
    const CProgramRun refused =
        runProgram(kCli,
                   {"trend", "--online", "--device", "tcp:127.0.0.1:1", "--timeout", "100",
                    "--retries", "0", "84.01", "--interval", "20", "--duration", "1", "--csv", csv},
                   dir.path());
    EXPECT_EQ(refused.exitCode, 1) << refused.describe();
    EXPECT_EQ(contents(csv), "time,old\n");
    EXPECT_EQ(entries(dir.path()), QStringList{"old.csv"});

    const CProgramRun recorded = runProgram(kCli,
                                            {"trend", "--online", "--device", "sim", "84.01",
                                             "--interval", "20", "--duration", "0.2", "--csv", csv},
                                            dir.path());
    EXPECT_EQ(recorded.exitCode, 0) << recorded.describe();
    EXPECT_TRUE(contents(csv).startsWith("time")) << contents(csv).toStdString();
    EXPECT_GT(contents(csv).count('\n'), 2);
    EXPECT_EQ(entries(dir.path()), QStringList{"old.csv"});
}
