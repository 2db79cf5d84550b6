// quillon-cli against Modbus devices of the test's own that behave as devices and gateways
// nobody on this project wrote: without report server id, refusing the identification too,
// silent nodes on a line.
#include "CliRun.h"
#include "support/PtyPair.h"
#include "support/SimProcess.h"
#include "support/TestModbusDevice.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// The run ended with the exit code, and its output (on success) or its message holds each part.
void expectRun(const CCliResult& r, int exitCode, const QStringList& parts)
{
    EXPECT_EQ(r.exitCode, exitCode) << r.describe();
    for (const QString& part : parts)
        EXPECT_TRUE((exitCode == 0 ? r.out : r.err).contains(part))
            << part.toStdString() << '\n'
            << r.describe();
}

// A Taldor drive's identification registers 90.01 … 90.05, or nothing (exception 2).
CTestModbusDevice::Answer withoutServerId(const QByteArray& pdu, int readException)
{
    if (quint8(pdu[0]) == 0x11)
        return {CTestModbusDevice::exception(pdu, 1)};
    const int first = CTestModbusDevice::address(pdu);
    const int last = first + CTestModbusDevice::count(pdu) - 1;
    if (quint8(pdu[0]) != 0x03 || readException != 0 || first < 9001 || last > 9005)
        return {CTestModbusDevice::exception(pdu, readException ? readException : 2)};
    static const int identification[] = {2, 3101, 400, 2, 14};
    return {CTestModbusDevice::readAnswer(pdu, [](int r) { return identification[r - 9001]; })};
}

TEST(CliDevicesTest, ADeviceWithoutReportServerIdIsIdentifiedFromItsRegistersOrSaysWhatItAnswered)
{
    const struct
    {
        const char* name;
        int readException; // 0: the identification registers are read
        int exitCode;
        QStringList expected; // lines of the output, or the message
    } cases[] = {
        {"identification registers",
         0,
         0,
         {"node\t1\n", "family\tTaldor\n", "model\t400\n", "model code\t3101\n", "firmware\t2.14\n",
          "name\tTaldor TD400\n",
          "identification\tregisters 90.01 … 90.05 (the device refused report server id)\n"}},
        {"no identification registers",
         2,
         1,
         {"No drive found on ", "(nodes 1 … 2): node 1 answered 'illegal function' to report "
                                "server id and 'illegal data address' to reading 90.01"}},
        {"no function at all",
         1,
         1,
         {"node 1 answered 'illegal function' to report server id and to reading 90.01"}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestModbusDevice device([&c](int unit, const QByteArray& pdu) {
            return unit == 1 ? withoutServerId(pdu, c.readException) : CTestModbusDevice::Answer{};
        });
        ASSERT_TRUE(device.startTcp());
        const CCliResult r = runCli({"scan", "--device", device.tcpDevice(), "--node-range", "1-2",
                                     "--timeout", "150", "--retries", "2"},
                                    dir.path());
        expectRun(r, c.exitCode, c.expected);
        EXPECT_FALSE(r.err.contains("No drive answered")) << r.describe();
    }
}

// Unit ids 0 … 255 are taken over TCP, addresses 1 … 247 on a serial line.
TEST(CliDevicesTest, NodeRangesFollowTheLink)
{
    QTemporaryDir dir;
    const CCliResult serial =
        runCli({"scan", "--device", "/dev/quillon-none", "--node-range", "255-255"}, dir.path());
    EXPECT_EQ(serial.exitCode, 2) << serial.describe();
    EXPECT_TRUE(serial.err.contains(
        "--node-range takes A-B with 1 <= A <= B <= 247, not \"255-255\""))
        << serial.describe();

    CTestModbusDevice device([](int, const QByteArray&) { return CTestModbusDevice::Answer{}; });
    ASSERT_TRUE(device.startTcp());
    const CCliResult tcp = runCli({"scan", "--device", device.tcpDevice(), "--node-range", "0-0",
                                   "--timeout", "50", "--retries", "0"},
                                  dir.path());
    EXPECT_EQ(tcp.exitCode, 1) << tcp.describe();
    EXPECT_TRUE(tcp.err.contains("No drive answered")) << tcp.describe();
    EXPECT_EQ(device.requests(), 1) << "unit id 0 asked once";
}

// Ten nodes without a drive on a line, at the default time-out and retries: each is asked once,
// not once and four more times. The scan's time at the defaults is measured by hand, not here.
TEST(CliDevicesTest, SilentNodesOfAScanAreAskedOnce)
{
    CPtyPair pty;
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    CSimProcess sim;
    ASSERT_TRUE(sim.startRtu(pty.driveEnd(), {"--node", "20"}, &error)) << error.toStdString();
    QTemporaryDir dir;
    const CCliResult r = runCli(
        {"scan", "--device", pty.busEnd(), "--node-range", "1-10", "--timeout", "60"}, dir.path());
    EXPECT_EQ(r.exitCode, 1) << r.describe();
    EXPECT_TRUE(r.err.contains("No drive answered")) << r.describe();
    sim.stop();
    EXPECT_EQ(sim.stats().value("framesForOtherNodes").toInt(), 10);
}

// A drive that answers later than the time-out over TCP: its late answer during the next
// node's time-out sends the scan back to it, where its retries take an answer; when even they
// are too short the message says that node 1 answers too late: never that its answers were
// corrupted, never node 2's fault, never that no drive answered.
TEST(CliDevicesTest, ALateDriveIsFoundOrNamedAsLate)
{
    const struct
    {
        int delayMs;
        int retries;
        int exitCode;
        QStringList expected;
    } cases[] = {
        {150, 2, 0, {"node\t1\n", "family\tTaldor\n"}},
        {250, 0, 1, {"The drive at node 1 on ", "the drive at node 1 answers too late"}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delayMs);
        CSimProcess sim;
        QString error;
        ASSERT_TRUE(sim.startTcp({"--delay-ms", QString::number(c.delayMs)}, &error))
            << error.toStdString();
        const CCliResult r =
            runCli({"scan", "--device", sim.device(), "--node-range", "1-3", "--timeout", "100",
                    "--retries", QString::number(c.retries)},
                   dir.path());
        expectRun(r, c.exitCode, c.expected);
        for (const char* wrong : {"corrupted", "at node 2", "No drive answered"})
            EXPECT_FALSE(r.err.contains(wrong)) << wrong << '\n' << r.describe();
    }
}

} // namespace
