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

namespace {

// The program that the simulated drives load. The expected "0 → 9" further down relies on its
// constant 10 being 0.
const QString kSample = QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap");

// Hex digest in the form the manifest stores. An unreadable file gives an empty array instead of
// an error, which then fails the comparison with any entry that has a hash.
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
    const QString backupDir = dir.filePath("line");
    const CCliResult backup =
        runCli(QStringList{"backup"} + bus + QStringList{backupDir}, dir.path());
    // A failed ASSERT leaves only this function, which is enough because both callers do nothing
    // after it.
    ASSERT_EQ(backup.exitCode, 0) << backup.describe();

    QFile manifestFile(QDir(backupDir).filePath("manifest.json"));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();
    // Closed here because the same QFile is opened again for writing near the end.
    manifestFile.close();
    QJsonArray drives = manifest.value("drives").toArray();
    ASSERT_EQ(drives.size(), 3) << backup.describe();
    const int nodes[] = {1, 3, 7};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject entry = drives[i].toObject();
        const QString file = entry.value("file").toString();
        EXPECT_EQ(entry.value("node").toInt(), nodes[i]);
        // The node number is padded to three digits with zeros: node 7 gives node007-Taldor400.ap.
        EXPECT_EQ(file, QStringLiteral("node%1-Taldor400.ap").arg(nodes[i], 3, 10, QChar('0')));
        EXPECT_TRUE(entry.value("title").toString().contains("TD400")) << file.toStdString();
        EXPECT_FALSE(entry.value("time").toString().isEmpty());
        EXPECT_EQ(entry.value("sha256").toString().toLatin1(),
                  sha256(QDir(backupDir).filePath(file)));
    }
    // The exact list also shows that no temporary file is left beside the backup.
    const QStringList files = QDir(backupDir).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"manifest.json", "node001-Taldor400.ap", "node003-Taldor400.ap",
                                  "node007-Taldor400.ap"}));

    const CCliResult equal =
        runCli(QStringList{"verify"} + bus + QStringList{backupDir}, dir.path());
    EXPECT_EQ(equal.exitCode, 0) << equal.describe();
    EXPECT_EQ(equal.out, "node 1 node001-Taldor400.ap: equal\n"
                         "node 3 node003-Taldor400.ap: equal\n"
                         "node 7 node007-Taldor400.ap: equal\n");

    // The caller's list must contain --node-range followed by its value. Without it indexOf gives
    // -1 and the assignment would overwrite element 0, the first option.
    QStringList node3 = bus;
    node3[node3.indexOf("--node-range") + 1] = "3-3";
    // Only the drive of node 3 changes, not its backup, so verify shows the file's 0 before the
    // arrow and the drive's 9 after it.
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
    // The JSON values are copies, so each change is put back a level up: the entry into the array,
    // the array into the manifest. The file name keeps node007 while the node becomes 5.
    moved.insert("node", 5);
    drives[2] = moved;
    manifest.insert("drives", drives);
    ASSERT_TRUE(manifestFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    manifestFile.write(QJsonDocument(manifest).toJson());
    manifestFile.close();
    const CCliResult missing =
        runCli(QStringList{"verify"} + bus + QStringList{backupDir}, dir.path());
    // Node 3 still differs from its backup, so exit code 1 alone would say nothing about node 5;
    // the last line of the output does.
    EXPECT_EQ(missing.exitCode, 1) << missing.describe();
    EXPECT_TRUE(missing.out.endsWith("node 5 node007-Taldor400.ap: missing: no drive answered\n"))
        << missing.describe();
}

TEST(BackupVerifyTest, EveryDriveBehindOneTcpPort)
{
    CSimProcess sim;
    QString error;
    ASSERT_TRUE(sim.startTcp({"--node", "1,3,7", "--program", kSample}, &error))
        << error.toStdString();
    // Five of the eight nodes asked have no drive, so a short time-out without retries keeps each
    // pass brief.
    backupAndVerify(
        {"--device", sim.device(), "--node-range", "1-8", "--timeout", "200", "--retries", "0"});
}

TEST(BackupVerifyTest, EveryDriveOnOneSerialLine)
{
    // Declared before the simulator, so on leaving the test the simulator is destroyed first,
    // while its end of the line still exists.
    CPtyPair pty;
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    CSimProcess sim;
    ASSERT_TRUE(sim.startRtu(pty.driveEnd(), {"--node", "1,3,7", "--program", kSample}, &error))
        << error.toStdString();
    // The simulator holds one end of the pair and quillon-cli opens the other, with a baud rate
    // that the TCP test does not need.
    backupAndVerify({"--device", pty.busEnd(), "--node-range", "1-8", "--baud", "115200",
                     "--timeout", "100", "--retries", "1"});
}

TEST(BackupVerifyTest, ManifestFilesStayInTheirFolderAndNoDriveIsNoBackup)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("line");
    QFile manifest(dir.filePath("line/manifest.json"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    // The file name leads out of the backup folder.
    manifest.write(R"({"drives":[{"node":1,"file":"../outside.ap","sha256":""}]})");
    manifest.close();
    const QStringList bus = {"--device", "tcp:127.0.0.1:1", "--timeout", "100", "--retries", "0"};
    const CCliResult verify = runCli(QStringList{"verify"} + bus + QStringList{"line"}, dir.path());
    // Nothing is expected to listen on this port, yet the code is 2, a refused input, and not 1
    // for a failed link: the name in the manifest decides.
    EXPECT_EQ(verify.exitCode, 2) << verify.describe();
    const CCliResult backup =
        runCli(QStringList{"backup"} + bus + QStringList{"empty"}, dir.path());
    EXPECT_EQ(backup.exitCode, 1) << backup.describe();
    // A backup without drives must not leave a manifest that a later verify could take for a real
    // one.
    EXPECT_FALSE(QFile::exists(dir.filePath("empty/manifest.json")));
}

} // namespace
