/*
 * Runs CModbusPort and the communication facade over real TCP connections and pseudo-terminals
 * against two partners: a listener that stays silent, and a test device whose callback gets the
 * unit and the request PDU and returns the answer, delayed if wanted. The tests turn CBusSettings
 * into CPortParameters, open a port, read or write registers and then look at the values, the
 * CBusError and two counters. requestCount() grows with every attempt sent, while noAnswerRun()
 * grows once per unanswered transaction and falls back to 0 on an answer. Timings are chosen so
 * that an answer falls into a known attempt, so changing a time-out, delay or retry count means
 * working out the sequence again.
 */
#include "SilentListener.h"

#include "support/PtyPair.h"
#include "support/TestModbusDevice.h"

#include "zdrcom32/BusMessages.h"
#include "zdrcom32/CommunicationFacade.h"
#include "zdrcom32/ModbusPort.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// What is not set here keeps the default of CBusSettings. A failed conversion is reported with
// EXPECT because ASSERT needs a function that returns void, so the test goes on with the
// parameters as they are.
CPortParameters serialParameters(const QString& device, int baud, int timeOutMs, int retries)
{
    CBusSettings s;
    s.SetDevice(device);
    s.SetBaudRate(quint32(baud));
    s.SetTimeOut(quint32(timeOutMs));
    s.SetRetries(quint16(retries));
    CPortParameters p;
    EXPECT_TRUE(CPortParameters::fromSettings(s, &p, nullptr));
    return p;
}

CPortParameters tcpParameters(int port, int timeOutMs, int retries)
{
    CBusSettings s;
    s.SetDevice(QStringLiteral("tcp:127.0.0.1:%1").arg(port));
    s.SetTimeOut(timeOutMs);
    s.SetRetries(retries);
    CPortParameters p;
    EXPECT_TRUE(CPortParameters::fromSettings(s, &p, nullptr));
    return p;
}

// A device that has answered on the link and falls silent is tried retries + 1 times; one never
// heard that sends not a single byte is asked once. How long the attempts take (time-out ×
// (retries + 1)) is measured by bench/port_timing_bench.cpp, not asserted here.
TEST(ModbusPortTest, SilentNodesAreAskedOnceAndKnownOnesRetriesPlusOneTimes)
{
    // Switches the device between answering and silence while the connection stays up. It is
    // atomic because the callback reads it while the test waits inside a port call, and it is
    // declared before the device so that it outlives the callback's reference.
    std::atomic<bool> silent{false};
    CTestModbusDevice device([&](int unit, const QByteArray& pdu) {
        // An empty Answer sends nothing, so every unit except 1 stays unheard for the whole test.
        if (silent || unit != 1)
            return CTestModbusDevice::Answer{};
        return CTestModbusDevice::Answer{CTestModbusDevice::readAnswer(pdu, [](int) { return 7; })};
    });
    ASSERT_TRUE(device.startTcp());
    const struct
    {
        int timeOutMs;
        int retries;
    } cases[] = {{80, 0}, {60, 2}, {40, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retries);
        // The previous round left the device silent. The port is new in each round, so it has not
        // heard any node yet.
        silent = false;
        CModbusPort port(tcpParameters(device.port(), c.timeOutMs, c.retries));
        QString openError;
        ASSERT_TRUE(port.open(&openError)) << openError.toStdString();
        quint16 value = 0;
        CBusError error;
        EXPECT_FALSE(port.readRegisters(3, 8401, 1, &value, &error));
        EXPECT_EQ(port.requestCount(), 1u) << "node 3 never answered";
        EXPECT_EQ(error.kind, CBusError::NoAnswer);
        EXPECT_EQ(error.text,
                  QStringLiteral("no answer from node 3 within %1 ms").arg(c.timeOutMs));

        // This answer makes node 1 a known node. Without it the silent read below would be sent
        // once, whatever the retries.
        ASSERT_TRUE(port.readRegisters(1, 8401, 1, &value, &error));
        silent = true;
        // With 2 retries the count is 2 here, one request to each node, and 5 after the silent
        // read: a difference of 3. The run of 1 afterwards also shows that the answered read
        // cleared the failure of node 3.
        const quint64 before = port.requestCount();
        EXPECT_FALSE(port.readRegisters(1, 8401, 1, &value, &error));
        EXPECT_EQ(port.requestCount() - before, quint64(c.retries + 1));
        EXPECT_EQ(port.noAnswerRun(), 1) << "one transaction, however many attempts";
        EXPECT_EQ(error.kind, CBusError::NoAnswer);
    }
}

TEST(ModbusPortTest, NoAnswerRunCountsOverTransactionsAndReachesObservers)
{
    CSilentListener listener;
    CModbusPort port(tcpParameters(listener.port(), 20, 0));
    ASSERT_TRUE(port.open(nullptr));
    std::atomic<int> calls{0};
    const int token = port.addNoAnswerObserver([&] { ++calls; });
    quint16 values[2] = {};
    // With 0 retries each read is a single attempt of 20 ms, so the run and the observer calls
    // grow together.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(port.readRegisters(1, 8401, 2, values, nullptr));
        EXPECT_EQ(port.noAnswerRun(), i);
    }
    EXPECT_EQ(calls.load(), 3);
    port.removeNoAnswerObserver(token);
    // Removing the observer ends only the notification: the run goes from 3 to 4 while the calls
    // stay at 3. A write counts into the same run as the reads.
    EXPECT_FALSE(port.writeRegister(1, 8301, 1, nullptr));
    EXPECT_EQ(calls.load(), 3);
    EXPECT_EQ(port.noAnswerRun(), 4);
}

TEST(ModbusPortTest, RequestsNoDriveCouldAnswerAreRefusedWithoutSending)
{
    CSilentListener listener;
    CModbusPort port(tcpParameters(listener.port(), 20, 0));
    ASSERT_TRUE(port.open(nullptr));
    // Larger than the biggest count asked for below, 126, so the buffer would hold even a request
    // that was wrongly let through.
    quint16 values[130] = {};
    CBusError error;
    // Modbus allows at most 125 registers in a read and 123 in a write, so 126 and 124 are the
    // first counts too many. Two registers from 65535 would run past the last address, and a count
    // of 0 asks for nothing.
    EXPECT_FALSE(port.readRegisters(1, 100, 126, values, &error));
    EXPECT_EQ(error.kind, CBusError::BadRequest);
    EXPECT_EQ(error.text, "126 registers from address 100 cannot be asked for in one request");
    EXPECT_FALSE(port.writeRegisters(1, 100, 124, values, &error));
    EXPECT_FALSE(port.readRegisters(1, 65535, 2, values, &error));
    EXPECT_FALSE(port.readRegisters(1, 100, 0, values, &error));
    EXPECT_EQ(port.requestCount(), 0u);
    EXPECT_EQ(port.noAnswerRun(), 0);
}

TEST(ModbusPortTest, OpeningFailuresSayWhy)
{
    int freePort = 0;
    {
        // The listener is closed at the end of this block, which leaves a port number that was
        // just in use and now has nobody listening, so the connection is refused.
        CSilentListener closedSoon;
        freePort = closedSoon.port();
    }
    CModbusPort refused(tcpParameters(freePort, 100, 0));
    QString error;
    EXPECT_FALSE(refused.open(&error));
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("no connection to tcp:127.0.0.1:%1: ").arg(freePort)))
        << error.toStdString();
    EXPECT_FALSE(refused.isOpen());

    CBusSettings s;
    s.SetDevice("/dev/quillon-no-such-device");
    CPortParameters p;
    // The conversion accepts a path without looking for the device; that it does not exist comes
    // out only in open().
    ASSERT_TRUE(CPortParameters::fromSettings(s, &p, nullptr));
    CModbusPort missing(p);
    EXPECT_FALSE(missing.open(&error));
    EXPECT_EQ(error, "the device /dev/quillon-no-such-device does not exist");
}

// A device the user may not open: the text says how to get the right. Root may open anything,
// so the check runs in a child that has given root up.
TEST(ModbusPortTest, ForbiddenSerialDeviceNamesTheDialoutGroup)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("ttyForbidden");
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Mode 0 denies the file to its owner as well, so the test also works when it is not run by
    // root.
    ASSERT_EQ(::chmod(device.toLocal8Bit().constData(), 0), 0);
    // QTemporaryDir makes its folder accessible to the owner only. The child with its other user
    // id must be able to pass through it, or it could not reach the file whose permission is
    // tested.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    CBusSettings s;
    s.SetDevice(device);
    CPortParameters p;
    ASSERT_TRUE(CPortParameters::fromSettings(s, &p, nullptr));
    const QString expected = CBusMessages::text(CBusMessages::PermissionDenied).arg(device);

    // Giving up root cannot be undone, so it must not happen in the process that runs the
    // remaining tests.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on each path: it must not return into the test runner, and
    // the temporary folder has to stay for the parent to remove.
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Exit code 3 tells a failed change of user from a wrong result of open(), which gives
        // 1.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        CModbusPort port(p);
        QString error;
        ::_exit(!port.open(&error) && error == expected ? 0 : 1);
    }
    int status = 0;
    // A child ended by a signal has no exit code, so WIFEXITED is checked before the code is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << expected.toStdString();
}

TEST(ModbusPortTest, ClosedPortFailsAtOnceAndDoesNotCountAsLoss)
{
    CSilentListener listener;
    CModbusPort port(tcpParameters(listener.port(), 500, 3));
    ASSERT_TRUE(port.open(nullptr));
    port.close();
    CBusError error;
    quint16 value = 0;
    // A closed port has its own error kind, distinct from NoAnswer, and leaves the run of lost
    // answers at 0.
    EXPECT_FALSE(port.readRegisters(1, 8401, 1, &value, &error));
    EXPECT_EQ(port.requestCount(), 0u) << "nothing is sent, so nothing is waited for";
    EXPECT_EQ(error.kind, CBusError::PortClosed);
    EXPECT_EQ(port.noAnswerRun(), 0);
}

// The facade keeps process-wide state, so its whole life is one test in a fixed order.
TEST(CommunicationFacadeTest, SimStarterOncePerInstallSharedPortAndDeInit)
{
    CBusSettings sim;
    sim.SetDevice("sim");
    sim.SetTimeOut(30);
    sim.SetRetries(0);
    QString error;
    // Has to come before a starter is installed anywhere in the process: it checks that "sim"
    // without one gives an error and no port.
    EXPECT_EQ(CCommunicationFacade::OpenPort(sim, &error), nullptr);
    EXPECT_EQ(error, CBusMessages::text(CBusMessages::NoSimStarter));
    EXPECT_FALSE(CCommunicationFacade::IsPortOpened());

    CSilentListener listener;
    int starts = 0;
    // Opening needs only a connection, so the silent listener can stand for the embedded drive.
    // The starter returns the port number to connect to and counts how often it is asked.
    const auto starter = [&](QString*) {
        ++starts;
        return listener.port();
    };
    CCommunicationFacade::SetEmbeddedDriveStarter(starter);
    std::shared_ptr<CModbusPort> first = CCommunicationFacade::OpenPort(sim, &error);
    ASSERT_NE(first, nullptr) << error.toStdString();
    EXPECT_TRUE(CCommunicationFacade::IsPortOpened());
    EXPECT_EQ(CCommunicationFacade::GetBusSettings().GetDevice(), "sim");

    // Only the time-out differs, so the facade hands out the same port and changes its parameters
    // in place, from 30 to 45 ms, without starting the drive again.
    sim.SetTimeOut(45);
    std::shared_ptr<CModbusPort> second = CCommunicationFacade::OpenPort(sim, &error);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->parameters().timeOutMs, 45);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(CCommunicationFacade::GetPort(), first);

    // DeInit closes the port for every holder. The shared_ptr kept here still holds the object, so
    // a call on it is valid and fails with PortClosed.
    CCommunicationFacade::DeInit();
    EXPECT_FALSE(CCommunicationFacade::IsPortOpened());
    EXPECT_EQ(CCommunicationFacade::GetPort(), nullptr);
    CBusError busError;
    quint16 value = 0;
    EXPECT_FALSE(first->readRegisters(1, 8401, 1, &value, &busError));
    EXPECT_EQ(busError.kind, CBusError::PortClosed);

    // Another link replaces the port; the starter is not asked again for the sim later.
    CBusSettings tcp;
    // Leads to the same listener as the sim, but the device text differs, and that makes it
    // another link with a port of its own.
    tcp.SetDevice(QStringLiteral("tcp:127.0.0.1:%1").arg(listener.port()));
    std::shared_ptr<CModbusPort> third = CCommunicationFacade::OpenPort(tcp, &error);
    ASSERT_NE(third, nullptr);
    std::shared_ptr<CModbusPort> fourth = CCommunicationFacade::OpenPort(sim, &error);
    ASSERT_NE(fourth, nullptr);
    EXPECT_NE(fourth, third);
    // Replacing the port closes the old one although this test still holds it.
    EXPECT_FALSE(third->isOpen());
    EXPECT_EQ(starts, 1);

    // A starter installed again (for another drive) is asked again at the next use.
    CCommunicationFacade::SetEmbeddedDriveStarter(starter);
    // The sim is already open here, yet the starter runs: installing it again discards the drive
    // known so far.
    ASSERT_NE(CCommunicationFacade::OpenPort(sim, &error), nullptr) << error.toStdString();
    EXPECT_EQ(starts, 2);
    CCommunicationFacade::DeInit();
}

// Answers that come after the time-out over TCP: one within the retries is the answer of its
// own request (its transaction id says so); one later than all attempts fails as late, never as
// corrupted, and the values of a later read are its own.
TEST(ModbusPortTest, LateTcpAnswersAreMatchedByTransactionAndCalledLate)
{
    std::atomic<int> delayMs{0};
    CTestModbusDevice device([&](int, const QByteArray& pdu) {
        // The value tells which register was read, 2 for 8502, so an answer given to the wrong
        // request shows in the values.
        return CTestModbusDevice::Answer{
            CTestModbusDevice::readAnswer(pdu, [](int r) { return r - 8500; }),
            std::chrono::milliseconds(delayMs.load())};
    });
    ASSERT_TRUE(device.startTcp());
    CModbusPort port(tcpParameters(device.port(), 60, 2));
    ASSERT_TRUE(port.open(nullptr));
    quint16 values[2] = {};
    // Makes node 1 known, so the reads below get all three attempts.
    ASSERT_TRUE(port.readRegisters(1, 8501, 1, values, nullptr));

    // The first attempt ends at 60 ms and its answer comes at 90 ms, during the second attempt,
    // which runs until 120 ms.
    delayMs = 90; // 1.5 time-outs
    CBusError error;
    EXPECT_TRUE(port.readRegisters(1, 8502, 2, values, &error)) << error.text.toStdString();
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(values[1], 3);

    delayMs = 250; // later than every attempt (3 × 60 ms): the next read sees them
    // This read gives up at 180 ms, and its first answer is due at 250 ms. That falls into the
    // next read, which runs from 180 to 360 ms and whose own answer is due at 430 ms at the
    // earliest, so the next read fails with TooLate instead of NoAnswer.
    EXPECT_FALSE(port.readRegisters(1, 8501, 1, values, &error));
    EXPECT_FALSE(port.readRegisters(1, 8502, 1, values, &error));
    EXPECT_EQ(error.kind, CBusError::TooLate) << error.text.toStdString();
    EXPECT_TRUE(error.text.startsWith("the drive at node 1 answers too late"))
        << error.text.toStdString();
    EXPECT_EQ(error.lateNode, 1);

    delayMs = 0;
    // Changes the timing on the open connection, since a new one would lose the late answers. With
    // 0 retries the single attempt has to pass over them and still find its own answer.
    port.setTiming(1000, 0);
    // The late answers carry 1 and 2, from registers 8501 and 8502. These reads expect 4, 3 and 5,
    // so a late value taken by mistake is noticed.
    for (int r : {8504, 8503, 8505}) {
        ASSERT_TRUE(port.readRegisters(1, r, 1, values, &error)) << error.text.toStdString();
        EXPECT_EQ(values[0], r - 8500) << "the answers still on their way are dropped";
    }
}

// During a scan node 1 answers only after its time-out, while node 2 is asked: the failure of
// node 2 names node 1's late answer, and the port tells the scan which node it was.
TEST(ModbusPortTest, ALateAnswerOfOneNodeIsNotBlamedOnTheNext)
{
    // TCP answers carry a transaction id, RTU frames only the node address, so the late answer has
    // to be recognised in different ways on the two links.
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "rtu" : "tcp");
        CPtyPair pty;
        CTestModbusDevice device([](int unit, const QByteArray& pdu) {
            if (unit != 1)
                return CTestModbusDevice::Answer{};
            return CTestModbusDevice::Answer{
                CTestModbusDevice::readAnswer(pdu, [](int) { return 1; }),
                std::chrono::milliseconds(120)};
        });
        CPortParameters parameters;
        if (serial) {
            QString error;
            ASSERT_TRUE(pty.start(&error)) << error.toStdString();
            ASSERT_TRUE(device.startRtu(pty.driveEnd()));
            parameters = serialParameters(pty.busEnd(), 19200, 80, 3);
        } else {
            ASSERT_TRUE(device.startTcp());
            parameters = tcpParameters(device.port(), 80, 3);
        }
        CModbusPort port(parameters);
        ASSERT_TRUE(port.open(nullptr));
        quint16 value = 0;
        CBusError first;
        // Node 1 has not been heard, so it is asked once and given up at 80 ms. Its answer comes
        // at 120 ms, in the middle of the wait for node 2 from 80 to 160 ms.
        EXPECT_FALSE(port.readRegisters(1, 9001, 1, &value, &first));
        EXPECT_EQ(first.kind, CBusError::NoAnswer);
        CBusError second;
        EXPECT_FALSE(port.readRegisters(2, 9001, 1, &value, &second));
        EXPECT_EQ(second.kind, CBusError::NoAnswer);
        EXPECT_EQ(second.lateNode, 1);
        EXPECT_EQ(second.text.toStdString(),
                  "no answer from node 2 within 80 ms; meanwhile node 1 answered an earlier "
                  "request too late");
        EXPECT_EQ(port.requestCount(), 2u) << "neither node had answered before: asked once";
        // Node 1 has answered now: asked again, its retries take the late answer.
        EXPECT_TRUE(port.readRegisters(1, 9001, 1, &value, &second)) << second.text.toStdString();
        EXPECT_EQ(value, 1);
    }
}

// Each exception names its code and standard meaning and is not asked again; "server busy" is
// asked again after a pause, and a busy drive that becomes free is answered.
TEST(ModbusPortTest, ExceptionAnswersKeepTheirStandardMeaning)
{
    std::atomic<int> code{0};
    std::atomic<int> busyAnswers{0};
    CTestModbusDevice device([&](int, const QByteArray& pdu) {
        // Busy answers are used up before the code is looked at, so a test can put a number of
        // them ahead of the normal answer.
        if (busyAnswers > 0) {
            --busyAnswers;
            return CTestModbusDevice::Answer{CTestModbusDevice::exception(pdu, 6)};
        }
        if (code == 0)
            return CTestModbusDevice::Answer{
                CTestModbusDevice::readAnswer(pdu, [](int) { return 5; })};
        return CTestModbusDevice::Answer{CTestModbusDevice::exception(pdu, code)};
    });
    ASSERT_TRUE(device.startTcp());
    CModbusPort port(tcpParameters(device.port(), 500, 3));
    ASSERT_TRUE(port.open(nullptr));
    // Only code 6 is repeated: 3 retries make 4 requests. Code 77 is not in the standard and is
    // reported by its number.
    const struct
    {
        int code;
        quint64 requests;
        const char* text;
    } cases[] = {
        {1, 1, "the drive does not support the request (exception 01, illegal function)"},
        {2, 1, "the drive has no such register (exception 02, illegal data address)"},
        {3, 1, "the drive does not accept a value of the request (exception 03, illegal data "
               "value)"},
        {4, 1, "the drive failed to carry out the request (exception 04, server device failure)"},
        {6, 4, "the drive is busy (exception 06, server busy)"},
        {11, 1, "the drive behind the gateway did not answer (exception 0B, gateway target device "
                "failed to respond)"},
        {77, 1, "the drive answered with the unknown exception code 77"},
    };
    quint16 value = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        code = c.code;
        CBusError error;
        // One port serves all rows, so the requests of a row are counted as a difference.
        const quint64 before = port.requestCount();
        EXPECT_FALSE(port.writeRegister(1, 8501, 3, &error));
        EXPECT_EQ(error.kind, CBusError::Exception);
        EXPECT_EQ(error.exceptionCode, c.code);
        EXPECT_EQ(error.text.toStdString(), c.text);
        EXPECT_EQ(port.requestCount() - before, c.requests);
        EXPECT_EQ(port.noAnswerRun(), 0) << "an exception is an answer";
    }
    // The first two requests are answered as busy and the third with the value 5: 3 requests,
    // within the 4 attempts allowed.
    code = 0;
    busyAnswers = 2;
    const quint64 before = port.requestCount();
    EXPECT_TRUE(port.readRegisters(1, 8501, 1, &value, nullptr));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(port.requestCount() - before, 3u);
}

// Over TCP every unit id 0 … 255 is addressed (directly addressed servers answer 255 and 0); a
// serial line has the addresses 1 … 247. Nothing is sent for a node the link cannot have.
TEST(ModbusPortTest, UnitIdsZeroTo255OverTcpAddressesOneTo247OnALine)
{
    // The device returns the unit id as the register value, so the value read proves which id
    // arrived there.
    CTestModbusDevice device([](int unit, const QByteArray& pdu) {
        return CTestModbusDevice::Answer{
            CTestModbusDevice::readAnswer(pdu, [unit](int) { return unit; })};
    });
    ASSERT_TRUE(device.startTcp());
    CModbusPort port(tcpParameters(device.port(), 500, 0));
    ASSERT_TRUE(port.open(nullptr));
    for (int unit : {0, 1, 247, 248, 254, 255}) {
        // No unit has the id 999, so a value left untouched cannot pass for an answer, not even
        // for unit 0.
        quint16 value = 999;
        CBusError error;
        EXPECT_TRUE(port.readRegisters(unit, 8401, 1, &value, &error))
            << unit << error.text.toStdString();
        EXPECT_EQ(value, unit);
    }
    const quint64 sent = port.requestCount();
    quint16 value = 0;
    CBusError error;
    // The unit id is a single byte. Cut down to it, 256 would become 0, which this device answers,
    // so it has to be refused before sending.
    EXPECT_FALSE(port.readRegisters(256, 8401, 1, &value, &error));
    EXPECT_EQ(error.kind, CBusError::BadRequest);
    EXPECT_EQ(port.requestCount(), sent);
    EXPECT_EQ(CModbusPort::lowestNode(CPortParameters::Rtu), 1);
    EXPECT_EQ(CModbusPort::highestNode(CPortParameters::Rtu), 247);
}

// Servers close connections that rest: the next request goes out on a new one, without a
// failed attempt.
TEST(ModbusPortTest, AConnectionTheServerClosedIsMadeAgainBeforeTheRequest)
{
    CTestModbusDevice device([](int, const QByteArray& pdu) {
        return CTestModbusDevice::Answer{
            CTestModbusDevice::readAnswer(pdu, [](int) { return 9; })};
    });
    ASSERT_TRUE(device.startTcp());
    // With 0 retries an attempt lost on the dead connection would fail the read, so its success
    // shows that the port connected again first.
    CModbusPort port(tcpParameters(device.port(), 500, 0));
    ASSERT_TRUE(port.open(nullptr));
    quint16 value = 0;
    ASSERT_TRUE(port.readRegisters(1, 8401, 1, &value, nullptr));
    device.closeConnections();
    CBusError error;
    // Cleared so that the 9 below can only come from the second read.
    value = 0;
    EXPECT_TRUE(port.readRegisters(1, 8401, 1, &value, &error)) << error.text.toStdString();
    EXPECT_EQ(value, 9);
    EXPECT_EQ(port.requestCount(), 2u);
}

// The master's silence before each request, measured by the device on the line: at least 3.5
// characters after the last byte of the answer (8N2: 11 bits, 4.01 ms at 9600 baud), and the
// fixed 1.75 ms above 19200 baud.
TEST(ModbusPortTest, SerialMasterKeepsTheSilenceBeforeEveryRequest)
{
    for (const int baud : {9600, 38400}) {
        SCOPED_TRACE(baud);
        CPtyPair pty;
        QString error;
        ASSERT_TRUE(pty.start(&error)) << error.toStdString();
        CTestModbusDevice device([](int, const QByteArray& pdu) {
            // The answer to a write of a single register (function 06) repeats the request, so the
            // PDU goes back unchanged.
            if (pdu[0] == 0x06)
                return CTestModbusDevice::Answer{pdu};
            return CTestModbusDevice::Answer{
                CTestModbusDevice::readAnswer(pdu, [](int) { return 1; })};
        });
        ASSERT_TRUE(device.startRtu(pty.driveEnd()));
        const CPortParameters parameters = serialParameters(pty.busEnd(), baud, 500, 0);
        CModbusPort port(parameters);
        ASSERT_TRUE(port.open(nullptr));
        // Every third request is a write and the reads ask for 1 to 10 registers, so the silence
        // is measured after answers of different lengths.
        for (int i = 0; i < 20; ++i) {
            quint16 values[10] = {};
            CBusError busError;
            ASSERT_TRUE(i % 3 == 2 ? port.writeRegister(1, 8501, 4, &busError)
                                   : port.readRegisters(1, 8501, 1 + i % 10, values, &busError))
                << busError.text.toStdString();
        }
        // At 9600 baud 3.5 characters of 11 bits are 38.5 bits, or 4010.4 µs, given here as whole
        // microseconds.
        const qint64 gapUs = CModbusPort::frameGap(parameters).count();
        EXPECT_EQ(gapUs, baud == 9600 ? 4010 : 1750);
        // 20 requests have 19 silences between them, as no answer precedes the first.
        EXPECT_EQ(device.silencesMeasured(), 19);
        EXPECT_GE(device.shortestSilenceUs(), gapUs);
        // Puts the measured silence into the test report, where the margin above the required gap
        // can be read.
        RecordProperty(QStringLiteral("shortestSilenceUs%1").arg(baud).toStdString(),
                       int(device.shortestSilenceUs()));
    }
}

} // namespace
