// quillon-cli backup and verify against one quillon-sim serving several drives, behind one TCP
// port and on one serial line (a socat pseudo-terminal pair).
#include "CliRun.h"
#include "support/PtyPair.h"
#include "support/SimProcess.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

namespace {

// Each test runs quillon-cli as a child process against simulated drives and judges it by exit
// code, printed text and the files left in a temporary folder. A backup is made first, then the
// manifest, a node file, the drive or the link is changed and the command runs again. Exit 0
// stands for success, 1 for a difference, a missing drive or a lost link, and 2 for input that is
// refused. Simulators started without this sample hold different values, which lets a test tell a
// new backup from an old one.
const QString kSample = QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap");

// Gives the digest as lower-case hex, the form in which the manifest is compared with it. A file
// that cannot be opened gives an empty array.
QByteArray sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// Backs up the drives at nodes 1, 3 and 7 of the bus (nodes 1 … 8 asked), verifies them, changes
// a constant of node 3 and verifies again, then verifies a manifest that names a node without
// a drive.
void backupAndVerify(const QStringList& bus)
{
    QTemporaryDir dir;
    // The folder does not exist yet; backup has to create it.
    const QString backupDir = dir.filePath("line");
    const CCliResult backup =
        runCli(QStringList{"backup"} + bus + QStringList{backupDir}, dir.path());
    ASSERT_EQ(backup.exitCode, 0) << backup.describe();

    QFile manifestFile(QDir(backupDir).filePath("manifest.json"));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();
    // Closed here because the same QFile is opened again below to write the changed manifest.
    manifestFile.close();
    QJsonArray drives = manifest.value("drives").toArray();
    // Stops the helper on a wrong count, since the loop and the later edit index the array up to
    // 2.
    ASSERT_EQ(drives.size(), 3) << backup.describe();
    const int nodes[] = {1, 3, 7};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject entry = drives[i].toObject();
        const QString file = entry.value("file").toString();
        EXPECT_EQ(entry.value("node").toInt(), nodes[i]);
        // Width 3, base 10, padded with zeros: node 7 gives node007-Taldor400.ap.
        EXPECT_EQ(file, QStringLiteral("node%1-Taldor400.ap").arg(nodes[i], 3, 10, QChar('0')));
        EXPECT_TRUE(entry.value("title").toString().contains("TD400")) << file.toStdString();
        EXPECT_FALSE(entry.value("time").toString().isEmpty());
        EXPECT_EQ(entry.value("sha256").toString().toLatin1(),
                  sha256(QDir(backupDir).filePath(file)));
    }
    // The exact list also shows that the silent nodes 2, 4, 5, 6 and 8 left no file. Hidden
    // entries are not listed here.
    const QStringList files = QDir(backupDir).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"manifest.json", "node001-Taldor400.ap", "node003-Taldor400.ap",
                                  "node007-Taldor400.ap"}));

    const CCliResult equal =
        runCli(QStringList{"verify"} + bus + QStringList{backupDir}, dir.path());
    EXPECT_EQ(equal.exitCode, 0) << equal.describe();
    // Compared as a whole, so the order of the lines counts and a line about a silent node would
    // fail.
    EXPECT_EQ(equal.out, "node 1 node001-Taldor400.ap: equal\n"
                         "node 3 node003-Taldor400.ap: equal\n"
                         "node 7 node007-Taldor400.ap: equal\n");

    QStringList node3 = bus;
    // The range is replaced by position, so the bus options must hold --node-range followed by its
    // value. Narrowing 1-8 to 3-3 makes set address one drive, while device and time-outs stay the
    // same.
    node3[node3.indexOf("--node-range") + 1] = "3-3";
    // The sample holds 0 in 85.10, so writing 9 gives exactly one difference. The value is not put
    // back: node 3 differs in the last verify too.
    const CCliResult set =
        runCli(QStringList{"set", "--online"} + node3 + QStringList{"85.10", "9"}, dir.path());
    ASSERT_EQ(set.exitCode, 0) << set.describe();
    const CCliResult changed =
        runCli(QStringList{"verify"} + bus + QStringList{backupDir}, dir.path());
    EXPECT_EQ(changed.exitCode, 1) << changed.describe();
    EXPECT_EQ(changed.out, "node 1 node001-Taldor400.ap: equal\n"
                           "node 3 node003-Taldor400.ap: 1 difference: 85.10 Constant 10: 0 → 9\n"
                           "node 7 node007-Taldor400.ap: equal\n");

    // The drive of node 7 moved away: node 5 holds nothing.
    QJsonObject moved = drives[2].toObject();
    // Only the node number changes. File name and checksum still fit the file on disk, so the
    // entry itself stays valid and verify gets as far as asking node 5.
    moved.insert("node", 5);
    drives[2] = moved;
    // Qt's JSON values are copies, so the change has to be put back at each level: entry into
    // array, array into manifest.
    manifest.insert("drives", drives);
    ASSERT_TRUE(manifestFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    manifestFile.write(QJsonDocument(manifest).toJson());
    manifestFile.close();
    const CCliResult missing =
        runCli(QStringList{"verify"} + bus + QStringList{backupDir}, dir.path());
    EXPECT_EQ(missing.exitCode, 1) << missing.describe();
    // Node 3 still differs and would give exit 1 by itself, so this text is what proves that the
    // missing drive was noticed. The moved entry is still third in the array, hence the end of the
    // output.
    EXPECT_TRUE(missing.out.endsWith("node 5 node007-Taldor400.ap: missing: no drive answered\n"))
        << missing.describe();
}

TEST(BackupVerifyTest, EveryDriveBehindOneTcpPort)
{
    CSimProcess sim;
    QString error;
    ASSERT_TRUE(sim.startTcp({"--node", "1,3,7", "--program", kSample}, &error))
        << error.toStdString();
    // Five of the eight nodes are silent. With no retries each costs one time-out, 5 × 200 ms, so
    // a pass over the range waits about a second.
    backupAndVerify(
        {"--device", sim.device(), "--node-range", "1-8", "--timeout", "200", "--retries", "0"});
}

// A directly addressed TCP server at unit id 255 (the simulator's only drive answers it too):
// the manifest names node 255 and verify takes it.
TEST(BackupVerifyTest, ADriveAtUnitId255)
{
    CSimProcess sim;
    QString error;
    ASSERT_TRUE(sim.startTcp({"--program", kSample}, &error)) << error.toStdString();
    QTemporaryDir dir;
    const QStringList bus = {"--device", sim.device(), "--node-range", "255-255"};
    const CCliResult backup =
        runCli(QStringList{"backup"} + bus + QStringList{dir.filePath("unit")}, dir.path());
    ASSERT_EQ(backup.exitCode, 0) << backup.describe();
    const CCliResult verify =
        runCli(QStringList{"verify"} + bus + QStringList{dir.filePath("unit")}, dir.path());
    EXPECT_EQ(verify.exitCode, 0) << verify.describe();
    EXPECT_EQ(verify.out, "node 255 node255-Taldor400.ap: equal\n") << verify.describe();

    // A node no link can address is refused, and the message says which ones can be.
    QFile manifestFile(QDir(dir.filePath("unit")).filePath("manifest.json"));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();
    manifestFile.close();
    QJsonArray drives = manifest.value("drives").toArray();
    QJsonObject entry = drives[0].toObject();
    // 256 is the first number above the range. The rest of the entry stays as backup wrote it, so
    // the node number alone can cause the refusal.
    entry.insert("node", 256);
    drives[0] = entry;
    manifest.insert("drives", drives);
    ASSERT_TRUE(manifestFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    manifestFile.write(QJsonDocument(manifest).toJson());
    manifestFile.close();
    const CCliResult refused =
        runCli(QStringList{"verify"} + bus + QStringList{dir.filePath("unit")}, dir.path());
    EXPECT_EQ(refused.exitCode, 2) << refused.describe();
    EXPECT_TRUE(refused.err.contains("a drive without a node 0 … 255")) << refused.describe();
}

TEST(BackupVerifyTest, EveryDriveOnOneSerialLine)
{
    CPtyPair pty;
    QString error;
    // The pair has to run before the simulator, which is given one end of it; quillon-cli opens
    // the other.
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    CSimProcess sim;
    ASSERT_TRUE(sim.startRtu(pty.driveEnd(), {"--node", "1,3,7", "--program", kSample}, &error))
        << error.toStdString();
    backupAndVerify({"--device", pty.busEnd(), "--node-range", "1-8", "--baud", "115200",
                     "--timeout", "100", "--retries", "1"});
}

TEST(BackupVerifyTest, ManifestFilesStayInTheirFolderAndNoDriveIsNoBackup)
{
    QTemporaryDir dir;
    // QFile does not create folders, so the manifest's folder must exist before it is opened for
    // writing.
    QDir(dir.path()).mkpath("line");
    QFile manifest(dir.filePath("line/manifest.json"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    // Seen from line, this name leads to the temporary folder above it. Node 1 is a valid number,
    // so the node is no reason to refuse the entry.
    manifest.write(R"({"drives":[{"node":1,"file":"../outside.ap","sha256":""}]})");
    manifest.close();
    // No drive is expected behind this port. A verify that got as far as the bus would end with
    // exit 1, so exit 2 below shows that the manifest was refused.
    const QStringList bus = {"--device", "tcp:127.0.0.1:1", "--timeout", "100", "--retries", "0"};
    const CCliResult verify = runCli(QStringList{"verify"} + bus + QStringList{"line"}, dir.path());
    EXPECT_EQ(verify.exitCode, 2) << verify.describe();
    const CCliResult backup =
        runCli(QStringList{"backup"} + bus + QStringList{"empty"}, dir.path());
    EXPECT_EQ(backup.exitCode, 1) << backup.describe();
    // Without a drive there must be no manifest, or the folder would pass for a backup.
    EXPECT_FALSE(QFile::exists(dir.filePath("empty/manifest.json")));
}

} // namespace

namespace {

// Maps each name to its bytes, so two states of a folder can be compared with ==. Hidden and
// system entries count too, which exposes leftovers. An entry that cannot be opened, such as a
// subfolder, is kept with "?" as its content. Do not use it on a folder with a FIFO: opening one
// for reading waits for a writer.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(QDir(folder).filePath(name));
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return files;
}

// Lists the same entries as folderContents but opens none, so it also works on a folder that holds
// a FIFO.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A backup of nodes 1 … last of a simulator started with the arguments, into folder.
CCliResult backupFrom(const QStringList& simArguments, int last, const QString& folder,
                      const QString& workingFolder)
{
    CSimProcess sim;
    QString error;
    // No test expects exit code -1, so a simulator that fails to start fails the caller's check,
    // and the result carries the reason.
    if (!sim.startTcp(simArguments, &error))
        return CCliResult{-1, QString(), error};
    return runCli({"backup", "--device", sim.device(), "--node-range",
                   QStringLiteral("1-%1").arg(last), "--timeout", "200", "--retries", "0", folder},
                  workingFolder);
}

} // namespace

// A backup whose link drops part-way, or that is killed part-way, leaves the previous backup
// exactly as it was; a whole one replaces it and keeps what else the folder held.
TEST(BackupVerifyTest, ABackupIsAllOrNothing)
{
    QTemporaryDir dir;
    const QString line = dir.filePath("line");
    const CCliResult first =
        backupFrom({"--node", "1,3", "--program", kSample}, 3, line, dir.path());
    ASSERT_EQ(first.exitCode, 0) << first.describe();
    QFile note(QDir(line).filePath("notes.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("the user's own\n");
    note.close();
    const QMap<QString, QByteArray> before = folderContents(line);
    // The manifest, two node files and the note. The snapshot is taken after the note is written,
    // so the note is guarded as well.
    ASSERT_EQ(before.size(), 4);

    // Node 1's upload is whole; the link drops in node 3's.
    for (const char* dropAfter : {"5", "30"}) {
        // This simulator runs without the sample, so its values differ from the backed-up ones and
        // a node file replaced too early would show in the comparison.
        const CCliResult cut =
            backupFrom({"--node", "1,3", "--drop-after", dropAfter}, 3, line, dir.path());
        EXPECT_EQ(cut.exitCode, 1) << cut.describe();
        EXPECT_EQ(folderContents(line), before) << dropAfter;
        // A backup that fails by itself must also clear away its hidden working folder beside the
        // old one.
        EXPECT_EQ(namesIn(dir.path()), QStringList{"line"});
    }

    // Killed after its first node, while it reads the next.
    QString error;
    CSimProcess slow;
    ASSERT_TRUE(slow.startTcp({"--node", "1,3", "--delay-ms", "20"}, &error))
        << error.toStdString();
    // Started directly instead of through runCli, because the test has to read its progress and
    // kill it while it runs.
    CChildProcess backup;
    CChildProcess::Options options;
    options.workingDirectory = dir.path();
    // Node 2 has no drive, so its time-out of 2000 ms keeps the process busy after node 1 is done
    // and leaves time for the kill. The 20 ms delay is far below the time-out, so nodes 1 and 3
    // still answer in time.
    ASSERT_TRUE(backup.start(QStringLiteral(QUILLON_BIN_DIR "/quillon-cli"),
                             {"backup", "--device", slow.device(), "--node-range", "1-3",
                              "--timeout", "2000", "--retries", "0", line},
                             &error, options))
        << error.toStdString();
    QString progress;
    // Skips the line that announces the node, "node 1 (1 of 3) ...", and waits for the one with
    // the colon, which reports its result. Killing at the announcement would come before anything
    // was read.
    while (!progress.startsWith("node 1:"))
        ASSERT_TRUE(backup.readLine(&progress, 30000, CChildProcess::Errors)) << "no progress";
    backup.kill();
    EXPECT_EQ(folderContents(line), before);
    // What it had read stays only in its hidden folder beside the old one.
    for (const QString& name : namesIn(dir.path())) {
        // A killed process cannot clean up, so a leftover is allowed here but must carry the
        // hidden name. It is removed so that the last check can expect line alone again.
        EXPECT_TRUE(name == "line" || name.startsWith(".line.new-")) << name.toStdString();
        if (name != "line")
            QDir(dir.filePath(name)).removeRecursively();
    }

    const CCliResult again = backupFrom({"--node", "1"}, 1, line, dir.path());
    ASSERT_EQ(again.exitCode, 0) << again.describe();
    const QMap<QString, QByteArray> after = folderContents(line);
    EXPECT_EQ(after.keys(), before.keys());
    // Shows that the file really was replaced: the first backup came from a drive with the sample,
    // this one from a drive without it.
    EXPECT_NE(after.value("node001-Taldor400.ap"), before.value("node001-Taldor400.ap"));
    // This run asked node 1 alone, so node 3's file counts as other content of the folder and
    // stays.
    EXPECT_EQ(after.value("node003-Taldor400.ap"), before.value("node003-Taldor400.ap"));
    EXPECT_EQ(after.value("notes.txt"), "the user's own\n");
    EXPECT_EQ(namesIn(dir.path()), QStringList{"line"});
}

// verify refuses at once, with exit 2 and the file named, what a backup folder should not
// hold: a manifest that is a device or a FIFO, a node file that is a device or lies outside.
TEST(BackupVerifyTest, VerifyTrustsNothingInTheFolder)
{
    QTemporaryDir dir;
    const QString line = dir.filePath("line");
    ASSERT_EQ(backupFrom({"--node", "1", "--program", kSample}, 1, line, dir.path()).exitCode, 0);
    const QString manifest = QDir(line).filePath("manifest.json");
    const QString node = QDir(line).filePath("node001-Taldor400.ap");
    // The originals move out of the backup folder and serve as masters from which restore builds
    // it anew for each case.
    ASSERT_TRUE(QFile::rename(manifest, dir.filePath("manifest.json")));
    ASSERT_TRUE(QFile::rename(node, dir.filePath("outside.ap")));
    // One way to spoil the folder: a label for the failure trace, the change itself, and the path
    // that the error message must contain.
    struct Case
    {
        const char* what;
        std::function<void()> tamper;
        QString named;
    };
    // QFile::link does not overwrite, so the old entry goes first. A failed ASSERT in a lambda
    // leaves only the lambda, though the test is still marked as failed.
    const auto link = [](const QString& target, const QString& name) {
        QFile::remove(name);
        ASSERT_TRUE(QFile::link(target, name));
    };
    // QFile::copy refuses an existing target, so both names are removed first. Removing a link
    // deletes the link and not its target, so the master outside.ap survives the case that links
    // to it.
    const auto restore = [&] {
        QFile::remove(manifest);
        QFile::remove(node);
        ASSERT_TRUE(QFile::copy(dir.filePath("manifest.json"), manifest));
        ASSERT_TRUE(QFile::copy(dir.filePath("outside.ap"), node));
    };
    // A reader that simply opened these would not come back: /dev/zero has no end, and opening a
    // FIFO waits for a writer. The check has to come before the read.
    const Case cases[] = {
        {"manifest linked to /dev/zero", [&] { link("/dev/zero", manifest); }, manifest},
        {"manifest as FIFO",
         [&] {
             QFile::remove(manifest);
             ASSERT_EQ(::mkfifo(QFile::encodeName(manifest).constData(), 0600), 0);
         },
         manifest},
        {"node file linked to /dev/zero", [&] { link("/dev/zero", node); }, node},
        // The same bytes as backed up, so that only where the file lies is wrong.
        {"node file linked outside", [&] { link(dir.filePath("outside.ap"), node); }, node},
    };
    const QStringList noDrive = {"--device", "tcp:127.0.0.1:1", "--timeout",
                                 "100",      "--retries",       "0"};
    restore();
    // The baseline: an untouched folder gets as far as the unreachable drive and gives exit 1.
    // Exit 2 in the cases below therefore comes from the tampering.
    EXPECT_EQ(runCli(QStringList{"verify"} + noDrive + QStringList{line}, dir.path()).exitCode, 1)
        << "untampered, no drive: missing";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        c.tamper();
        const CCliResult r =
            runCli(QStringList{"verify"} + noDrive + QStringList{line}, dir.path());
        EXPECT_EQ(r.exitCode, 2) << r.describe();
        EXPECT_TRUE(r.err.contains(c.named)) << r.describe();
        // Empty output shows that the refusal came before a result was printed for the node.
        EXPECT_EQ(r.out, "") << r.describe();
    }
}

// backup refuses to replace a manifest or a node file that is not a regular file, before it
// changes anything.
TEST(BackupVerifyTest, BackupReplacesOnlyRegularFiles)
{
    CSimProcess sim;
    QString error;
    ASSERT_TRUE(sim.startTcp({"--node", "1"}, &error)) << error.toStdString();
    for (const char* name : {"manifest.json", "node001-Taldor400.ap"}) {
        // A new folder for each name, so the FIFO of the first round cannot cause the refusal in
        // the second.
        QTemporaryDir dir;
        const QString fifo = dir.filePath(name);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const CCliResult r = runCli(
            {"backup", "--device", sim.device(), "--node-range", "1-1", dir.path()}, dir.path());
        EXPECT_EQ(r.exitCode, 2) << r.describe();
        EXPECT_TRUE(r.err.contains(fifo + ": not a regular file")) << r.describe();
        // No other entry may appear. With the manifest as the FIFO, for example, a node file here
        // would mean that backup had begun to write before it checked.
        EXPECT_EQ(namesIn(dir.path()), QStringList{name});
        // The name still exists and is still not a regular file, so the FIFO was not replaced.
        EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    }
}
