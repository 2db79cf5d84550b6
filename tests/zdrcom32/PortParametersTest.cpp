/*
 * Checks how bus settings turn into port parameters: the serial line format, the transport chosen
 * by the device name, the timing, and the refusal of bad values with a text. Most tests run a
 * table of settings through the same conversion and compare the resulting fields or the error. The
 * last one compares converted parameters with each other to see which settings make a different
 * link.
 */
#include "zdrcom32/PortParameters.h"
#include "zdrcom32/BusSettings.h"

#include <gtest/gtest.h>

namespace {

// Takes the settings' own codes, not the resulting line format, and lets bad codes through, so the
// refusal test can use it too. The time-out and retries keep the defaults of CBusSettings.
CBusSettings serial(const char* device, quint32 baud, quint16 bits, quint8 parity, quint8 stop,
                    quint8 flow)
{
    CBusSettings s;
    s.SetDevice(device);
    s.SetBaudRate(baud);
    s.SetByteSize(bits);
    s.SetParity(parity);
    s.SetStopBits(stop);
    s.SetFlowControl(flow);
    return s;
}

TEST(PortParametersTest, SerialSettingsBecomeTheLineFormat)
{
    // Parity codes 0, 1 and 2 become N, O and E. Stop bit codes 0 and 1 both give one stop bit and
    // 2 gives two, so the third row expects 1 from 0. Flow codes 1 and 3 both switch RTS/CTS on.
    const struct
    {
        CBusSettings settings;
        int baud;
        char parity;
        int dataBits;
        int stopBits;
        bool flow;
    } cases[] = {
        {serial("/dev/ttyUSB0", 9600, 8, 0, 2, 0), 9600, 'N', 8, 2, false},
        {serial("/dev/ttyUSB0", 19200, 8, 1, 1, 0), 19200, 'O', 8, 1, false},
        {serial("/dev/ttyUSB0", 115200, 7, 2, 0, 1), 115200, 'E', 7, 1, true},
        {serial("/dev/serial/by-id/usb-Bus_Adapter-if00-port0", 38400, 5, 2, 2, 3), 38400, 'E', 5,
         2, true},
    };
    for (const auto& c : cases) {
        CPortParameters p;
        QString error;
        ASSERT_TRUE(CPortParameters::fromSettings(c.settings, &p, &error)) << error.toStdString();
        EXPECT_EQ(p.transport, CPortParameters::Rtu);
        EXPECT_EQ(p.serialPath, c.settings.GetDevice());
        EXPECT_EQ(p.baudRate, c.baud);
        EXPECT_EQ(p.parity, c.parity);
        EXPECT_EQ(p.dataBits, c.dataBits);
        EXPECT_EQ(p.stopBits, c.stopBits);
        EXPECT_EQ(p.rtsCtsFlow, c.flow);
    }
}

TEST(PortParametersTest, DeviceNamesChooseTheTransport)
{
    // With an empty device the one-based port number picks the serial path, so 3 becomes
    // /dev/ttyS2. The brackets around an IPv6 address separate it from the port and are not part
    // of the host. "sim" is accepted in either case and gets port 0, as the name carries none.
    const struct
    {
        const char* device;
        quint8 commPort;
        CPortParameters::Transport transport;
        const char* path;
        const char* host;
        int port;
    } cases[] = {
        {"", 1, CPortParameters::Rtu, "/dev/ttyS0", "", 0},
        {"", 3, CPortParameters::Rtu, "/dev/ttyS2", "", 0},
        {"tcp:127.0.0.1:1502", 1, CPortParameters::Tcp, "", "127.0.0.1", 1502},
        {"tcp:localhost:502", 1, CPortParameters::Tcp, "", "localhost", 502},
        {"tcp:[::1]:5020", 1, CPortParameters::Tcp, "", "::1", 5020},
        {"sim", 1, CPortParameters::Sim, "", "127.0.0.1", 0},
        {"SIM", 1, CPortParameters::Sim, "", "127.0.0.1", 0},
    };
    for (const auto& c : cases) {
        CBusSettings s;
        s.SetDevice(c.device);
        s.SetCommPort(c.commPort);
        CPortParameters p;
        QString error;
        ASSERT_TRUE(CPortParameters::fromSettings(s, &p, &error)) << c.device;
        EXPECT_EQ(p.transport, c.transport) << c.device;
        EXPECT_EQ(p.serialPath, c.path) << c.device;
        EXPECT_EQ(p.host, c.host) << c.device;
        EXPECT_EQ(p.tcpPort, c.port) << c.device;
    }
}

TEST(PortParametersTest, TimingComesFromTheSettings)
{
    CBusSettings s;
    s.SetDevice("tcp:127.0.0.1:1502");
    s.SetTimeOut(120);
    s.SetRetries(3);
    CPortParameters p;
    ASSERT_TRUE(CPortParameters::fromSettings(s, &p, nullptr));
    EXPECT_EQ(p.timeOutMs, 120);
    EXPECT_EQ(p.retries, 3);
    // The first attempt counts besides the retries: 120 ms × (3 + 1) = 480 ms.
    EXPECT_EQ(p.transactionBoundMs(), 480);
}

TEST(PortParametersTest, BadSettingsAreRefusedWithAClearText)
{
    // Valid apart from the time-out, so a refusal can only come from the 0.
    CBusSettings noTimeOut = serial("/dev/ttyUSB0", 9600, 8, 0, 1, 0);
    noTimeOut.SetTimeOut(0);
    // Byte sizes 4 and 9 lie just outside 5 to 8. The bad TCP names lack a port, have a port
    // outside 1 to 65535, or have an empty host; "ttyUSB0" is refused because it is not a full
    // path.
    const struct
    {
        CBusSettings settings;
        const char* text;
    } cases[] = {
        {serial("/dev/ttyUSB0", 12345, 8, 0, 1, 0), "baud rate 12345"},
        {serial("/dev/ttyUSB0", 9600, 9, 0, 1, 0), "byte size 9"},
        {serial("/dev/ttyUSB0", 9600, 4, 0, 1, 0), "byte size 4"},
        {serial("/dev/ttyUSB0", 9600, 8, 3, 1, 0), "parity 3"},
        {serial("/dev/ttyUSB0", 9600, 8, 0, 3, 0), "stop bits 3"},
        {serial("ttyUSB0", 9600, 8, 0, 1, 0), "\"ttyUSB0\" is no bus device"},
        {serial("tcp:127.0.0.1", 9600, 8, 0, 1, 0), "\"tcp:127.0.0.1\" is no bus device"},
        {serial("tcp:host:0", 9600, 8, 0, 1, 0), "is no bus device"},
        {serial("tcp:host:70000", 9600, 8, 0, 1, 0), "is no bus device"},
        {serial("tcp::502", 9600, 8, 0, 1, 0), "is no bus device"},
        {noTimeOut, "time-out"},
    };
    for (const auto& c : cases) {
        CPortParameters p;
        QString error;
        EXPECT_FALSE(CPortParameters::fromSettings(c.settings, &p, &error)) << c.text;
        // Only a fragment is looked for, so the wording around it may change as long as the text
        // still names the bad value.
        EXPECT_TRUE(error.contains(c.text)) << error.toStdString();
    }
}

TEST(PortParametersTest, SameLinkIgnoresTiming)
{
    CBusSettings a = serial("/dev/ttyUSB0", 9600, 8, 0, 1, 0);
    CBusSettings b = a;
    // The first node is changed along with the timing: neither belongs to the link. The baud rate
    // changed in c does, because both ends of a serial line must agree on it.
    b.SetTimeOut(50);
    b.SetRetries(0);
    b.SetFirstNode(4);
    CBusSettings c = a;
    c.SetBaudRate(19200);
    CPortParameters pa, pb, pc;
    ASSERT_TRUE(CPortParameters::fromSettings(a, &pa, nullptr));
    ASSERT_TRUE(CPortParameters::fromSettings(b, &pb, nullptr));
    ASSERT_TRUE(CPortParameters::fromSettings(c, &pc, nullptr));
    EXPECT_TRUE(pa.sameLink(pb));
    EXPECT_FALSE(pa.sameLink(pc));
}

} // namespace
