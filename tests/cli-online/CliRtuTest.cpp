// quillon-cli on a serial line: a socat pseudo-terminal pair with the drive at node 7.
#include "CliRun.h"
#include "PtyPair.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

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

} // namespace
