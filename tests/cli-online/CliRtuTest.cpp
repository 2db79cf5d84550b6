// quillon-cli on a serial line: a socat pseudo-terminal pair with the drive at node 7.
#include "CliRun.h"
#include "support/PtyPair.h"
#include "support/SimProcess.h"

#include "zdrbo32/DriveDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(CliRtuTest, ScanOfNodesOneToTenFindsTheDriveAtNodeSevenAndReadsIt)
{
    CPtyPair pty;
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    CSimProcess sim;
    ASSERT_TRUE(sim.startRtu(pty.driveEnd(), {"--node", "7"}, &error)) << error.toStdString();
    QTemporaryDir dir;
    const QStringList bus = {"--device", pty.busEnd(), "--node-range", "1-10",      "--baud",
                             "19200",    "--timeout",  "100",          "--retries", "0"};
    const CCliResult scan = runCli(QStringList{"scan"} + bus, dir.path());
    EXPECT_EQ(scan.exitCode, 0) << scan.describe();
    EXPECT_TRUE(scan.out.startsWith("node\t7\n")) << scan.describe();

    const CCliResult get =
        runCli(QStringList{"get", "--online"} + bus + QStringList{"84.04"}, dir.path());
    EXPECT_EQ(get.exitCode, 0) << get.describe();
    EXPECT_EQ(get.out, "84.04\tNOTUSED\n") << get.describe();
    sim.stop();
    pty.stop();
    // Both scans asked nodes 1 … 6 before the drive answered; it let their frames pass.
    EXPECT_EQ(sim.requests(17), 2) << sim.output().toStdString();
    EXPECT_GE(sim.stats().value("framesForOtherNodes").toInt(), 12);
}

// A drive that answers later than the time-out, by 1.5, 2.7 and 5 time-outs. An RTU answer
// carries no request id, so a late answer could pass for the answer of the next request: every
// upload that succeeds must hold the values of the upload of a punctual drive, and one that
// fails says why. The read-only values are left out: measured values and status words live.
// With 1.5 time-outs and three retries every read has time for its own answer.
TEST(CliRtuTest, UploadsFromALateDriveEqualAPunctualUploadOrFail)
{
    CPtyPair pty;
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    QTemporaryDir dir;
    const int timeOutMs = 50;
    const auto upload = [&](const QString& name, int retries) {
        return runCli({"upload", "--device", pty.busEnd(), "--node-range", "1-1", "--timeout",
                       QString::number(timeOutMs), "--retries", QString::number(retries),
                       dir.filePath(name)},
                      dir.path());
    };
    CDriveDatabase database;
    ASSERT_TRUE(database.load(CDriveDatabase::locate("Taldor", QUILLON_BIN_DIR), &error))
        << error.toStdString();
    const auto settings = [&](const QString& name) {
        QMap<int, int> values = programFileValues(dir.filePath(name));
        for (auto it = values.begin(); it != values.end();) {
            const CParameterSpec* spec = database.find(it.key());
            it = spec && spec->isReadOnly() ? values.erase(it) : std::next(it);
        }
        return values;
    };
    {
        CSimProcess punctual;
        ASSERT_TRUE(punctual.startRtu(pty.driveEnd(), {}, &error)) << error.toStdString();
        const CCliResult r = upload("punctual.ap", 0);
        ASSERT_EQ(r.exitCode, 0) << r.describe();
    }
    const QMap<int, int> expected = settings("punctual.ap");
    ASSERT_GT(expected.size(), 100);

    const struct
    {
        double lateness; // in time-outs
        int retries;
        bool mustSucceed;
    } cases[] = {{1.5, 3, true}, {2.7, 3, false}, {5.0, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lateness);
        CSimProcess late;
        const int delayMs = int(c.lateness * timeOutMs);
        ASSERT_TRUE(late.startRtu(pty.driveEnd(), {"--delay-ms", QString::number(delayMs)}, &error))
            << error.toStdString();
        for (int run = 0; run < 2; ++run) {
            const QString name = QStringLiteral("late%1-%2.ap").arg(delayMs).arg(run);
            const CCliResult r = upload(name, c.retries);
            if (r.exitCode == 0) {
                EXPECT_EQ(settings(name), expected) << "run " << run << ' ' << r.describe();
            } else {
                EXPECT_FALSE(c.mustSucceed) << r.describe();
                EXPECT_TRUE(r.err.contains("answers too late") ||
                            r.err.contains("No drive answered"))
                    << r.describe();
                EXPECT_FALSE(QFile::exists(dir.filePath(name)));
            }
            RecordProperty(QStringLiteral("exit%1-%2").arg(delayMs).arg(run).toStdString(),
                           r.exitCode);
        }
    }
}

// Every answer is spoiled (RTU: bad CRC; TCP: garbled function code). The scan stops at the
// node that answered, after its retries, and says that its answers could not be used: never
// that no drive answered, and no time-outs of the other nodes added.
TEST(CliRtuTest, SpoiledAnswersAreReportedAsCorruptedAtTheNodeThatSentThem)
{
    CPtyPair pty;
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    QTemporaryDir dir;
    for (const bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "rtu" : "tcp");
        CSimProcess sim;
        const QStringList spoil = {"--corrupt-every", "1"};
        ASSERT_TRUE(serial ? sim.startRtu(pty.driveEnd(), spoil, &error)
                           : sim.startTcp(spoil, &error))
            << error.toStdString();
        const CCliResult r =
            runCli({"upload", "--device", serial ? pty.busEnd() : sim.device(), "--node-range",
                    "1-5", "--timeout", "200", "--retries", "2", dir.filePath("x.ap")},
                   dir.path());
        EXPECT_NE(r.exitCode, 0) << r.describe();
        EXPECT_TRUE(r.err.contains("The drive at node 1 on ")) << r.describe();
        EXPECT_TRUE(r.err.contains("answered, but no answer could be used: the answer of node 1 "
                                   "was corrupted"))
            << r.describe();
        EXPECT_FALSE(r.err.contains("No drive answered")) << r.describe();
        sim.stop();
        EXPECT_EQ(sim.requests(17), 3) << "one request and two retries";
        EXPECT_EQ(sim.stats().value("framesForOtherNodes").toInt(), 0) << "nodes 2 … 5 not asked";
    }
}

// A drive whose answers come 1.5 time-outs late: the block command's answer misses its time-out,
// and the command must not be sent again blindly (it ran, its answer was only late). The drive
// holds exactly the edit the same command makes on a file.
TEST(CliRtuTest, ALateAnswerToABlockCommandDoesNotRunItTwice)
{
    const QString sample = QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap");
    const QList<QStringList> edits = {{"remove", "1"},
                                      {"insert", "--before", "1", "--type", "ADD"}};
    for (const QStringList& edit : edits) {
        SCOPED_TRACE(edit.join(' ').toStdString());
        CPtyPair pty;
        QString error;
        ASSERT_TRUE(pty.start(&error)) << error.toStdString();
        CSimProcess sim;
        ASSERT_TRUE(sim.startRtu(pty.driveEnd(), {"--program", sample, "--delay-ms", "75"}, &error))
            << error.toStdString();
        QTemporaryDir dir;
        const QStringList bus = {"--device",  pty.busEnd(), "--node-range", "1-1",
                                 "--timeout", "50",         "--retries",    "3"};
        ASSERT_EQ(
            runCli(QStringList{"set", "--online"} + bus + QStringList{"83.01", "Edit"}, dir.path())
                .exitCode,
            0);
        const QString file = dir.filePath("program.ap");
        ASSERT_TRUE(QFile::copy(sample, file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(runCli(QStringList{edit.first(), file} + edit.mid(1), dir.path()).exitCode, 0);

        const CCliResult r =
            runCli(QStringList{edit.first(), "--online"} + bus + edit.mid(1), dir.path());
        EXPECT_EQ(r.exitCode, 0) << r.describe();
        const CCliResult got = runCli(QStringList{"program", "--online"} + bus, dir.path());
        ASSERT_EQ(got.exitCode, 0) << got.describe();
        EXPECT_EQ(programBlocks(got), programBlocks(runCli({"program", file}, dir.path())));
        sim.stop();
        pty.stop();
    }
}

} // namespace
