#include "SilentListener.h"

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
#include <thread>

namespace {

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

// Each attempt is a request on the wire; the transaction fails as unanswered only after the
// last one. How long the attempts take (time-out × (retries + 1)) is measured by
// bench/port_timing_bench.cpp, not asserted here.
TEST(ModbusPortTest, UnansweredTransactionsAreTriedRetriesPlusOneTimes)
{
    CSilentListener listener;
    ASSERT_GT(listener.port(), 0);
    const struct
    {
        int timeOutMs;
        int retries;
    } cases[] = {{80, 0}, {60, 2}, {40, 4}};
    for (const auto& c : cases) {
        CModbusPort port(tcpParameters(listener.port(), c.timeOutMs, c.retries));
        QString openError;
        ASSERT_TRUE(port.open(&openError)) << openError.toStdString();
        quint16 value = 0;
        CBusError error;
        EXPECT_FALSE(port.readRegisters(3, 8401, 1, &value, &error));
        EXPECT_EQ(port.requestCount(), quint64(c.retries + 1));
        EXPECT_EQ(port.noAnswerRun(), 1) << "one transaction, however many attempts";
        EXPECT_EQ(error.kind, CBusError::NoAnswer);
        EXPECT_EQ(error.text,
                  QStringLiteral("no answer from node 3 within %1 ms").arg(c.timeOutMs));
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
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(port.readRegisters(1, 8401, 2, values, nullptr));
        EXPECT_EQ(port.noAnswerRun(), i);
    }
    EXPECT_EQ(calls.load(), 3);
    port.removeNoAnswerObserver(token);
    EXPECT_FALSE(port.writeRegister(1, 8301, 1, nullptr));
    EXPECT_EQ(calls.load(), 3);
    EXPECT_EQ(port.noAnswerRun(), 4);
}

TEST(ModbusPortTest, RequestsNoDriveCouldAnswerAreRefusedWithoutSending)
{
    CSilentListener listener;
    CModbusPort port(tcpParameters(listener.port(), 20, 0));
    ASSERT_TRUE(port.open(nullptr));
    quint16 values[130] = {};
    CBusError error;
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
    ASSERT_EQ(::chmod(device.toLocal8Bit().constData(), 0), 0);
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    CBusSettings s;
    s.SetDevice(device);
    CPortParameters p;
    ASSERT_TRUE(CPortParameters::fromSettings(s, &p, nullptr));
    const QString expected = CBusMessages::text(CBusMessages::PermissionDenied).arg(device);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        CModbusPort port(p);
        QString error;
        ::_exit(!port.open(&error) && error == expected ? 0 : 1);
    }
    int status = 0;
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
    EXPECT_EQ(CCommunicationFacade::OpenPort(sim, &error), nullptr);
    EXPECT_EQ(error, CBusMessages::text(CBusMessages::NoSimStarter));
    EXPECT_FALSE(CCommunicationFacade::IsPortOpened());

    CSilentListener listener;
    int starts = 0;
    const auto starter = [&](QString*) {
        ++starts;
        return listener.port();
    };
    CCommunicationFacade::SetEmbeddedDriveStarter(starter);
    std::shared_ptr<CModbusPort> first = CCommunicationFacade::OpenPort(sim, &error);
    ASSERT_NE(first, nullptr) << error.toStdString();
    EXPECT_TRUE(CCommunicationFacade::IsPortOpened());
    EXPECT_EQ(CCommunicationFacade::GetBusSettings().GetDevice(), "sim");

    sim.SetTimeOut(45);
    std::shared_ptr<CModbusPort> second = CCommunicationFacade::OpenPort(sim, &error);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->parameters().timeOutMs, 45);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(CCommunicationFacade::GetPort(), first);

    CCommunicationFacade::DeInit();
    EXPECT_FALSE(CCommunicationFacade::IsPortOpened());
    EXPECT_EQ(CCommunicationFacade::GetPort(), nullptr);
    CBusError busError;
    quint16 value = 0;
    EXPECT_FALSE(first->readRegisters(1, 8401, 1, &value, &busError));
    EXPECT_EQ(busError.kind, CBusError::PortClosed);

    // Another link replaces the port; the starter is not asked again for the sim later.
    CBusSettings tcp;
    tcp.SetDevice(QStringLiteral("tcp:127.0.0.1:%1").arg(listener.port()));
    std::shared_ptr<CModbusPort> third = CCommunicationFacade::OpenPort(tcp, &error);
    ASSERT_NE(third, nullptr);
    std::shared_ptr<CModbusPort> fourth = CCommunicationFacade::OpenPort(sim, &error);
    ASSERT_NE(fourth, nullptr);
    EXPECT_NE(fourth, third);
    EXPECT_FALSE(third->isOpen());
    EXPECT_EQ(starts, 1);

    // A starter installed again (for another drive) is asked again at the next use.
    CCommunicationFacade::SetEmbeddedDriveStarter(starter);
    ASSERT_NE(CCommunicationFacade::OpenPort(sim, &error), nullptr) << error.toStdString();
    EXPECT_EQ(starts, 2);
    CCommunicationFacade::DeInit();
}

} // namespace
