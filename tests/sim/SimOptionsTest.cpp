/*
 * Checks how CSimOptions::parse turns a command line into fields, and which argument lists it
 * refuses with which message. The first test covers the defaults and one full set of options for a
 * serial line and one for TCP; the other two run a table case by case. Each case parses into a
 * fresh CSimOptions, so no field carries over from the case before. Error texts are compared
 * whole, so a reworded message has to change in the table too.
 */
#include "sim/SimOptions.h"

#include "zdrcom32/BusSettings.h"

#include <gtest/gtest.h>

TEST(SimOptions, DefaultsAndEveryOption)
{
    CSimOptions defaults;
    QString error;
    ASSERT_TRUE(defaults.parse({}, &error));
    EXPECT_EQ(defaults.host, "127.0.0.1");
    EXPECT_TRUE(defaults.device.isEmpty()) << "TCP unless --rtu";
    EXPECT_EQ(defaults.nodes, QList<int>{1});
    EXPECT_EQ(defaults.family, "taldor");
    // The line settings of a new configuration's bus: the tool and the simulator agree.
    const CBusSettings bus;
    EXPECT_EQ(defaults.baud, int(bus.GetBaudRate()));
    EXPECT_EQ(defaults.parity, 'N');
    EXPECT_EQ(defaults.stopBits, int(bus.GetStopBits()));

    CSimOptions rtu;
    // Letter case is normalised: "Mirelt" comes back as "mirelt" and "e" as 'E'. --pace takes no
    // value, so the --stats after it must still be read as an option.
    ASSERT_TRUE(
        rtu.parse({"--family",        "Mirelt", "--rtu",        "/dev/ttyS0", "--baud",     "19200",
                   "--parity",        "e",      "--stop",       "2",          "--node",     "7",
                   "--program",       "a.ap",   "--drop-after", "5",          "--delay-ms", "40",
                   "--corrupt-every", "3",      "--pace",       "--stats",    "s.json"},
                  &error))
        << error.toStdString();
    EXPECT_EQ(rtu.family, "mirelt");
    EXPECT_EQ(rtu.device, "/dev/ttyS0");
    EXPECT_EQ(rtu.baud, 19200);
    EXPECT_EQ(rtu.parity, 'E');
    EXPECT_EQ(rtu.stopBits, 2);
    EXPECT_EQ(rtu.nodes, QList<int>{7});
    EXPECT_EQ(rtu.program, "a.ap");
    EXPECT_EQ(rtu.dropAfter, 5);
    EXPECT_EQ(rtu.delayMs, 40);
    EXPECT_EQ(rtu.corruptEvery, 3);
    EXPECT_TRUE(rtu.pace);
    EXPECT_EQ(rtu.statsFile, "s.json");

    CSimOptions tcp;
    // Port 0 is a valid port here, and --baud is accepted without --rtu, unlike --parity and
    // --stop.
    ASSERT_TRUE(tcp.parse({"--tcp", "localhost:0", "--pace", "--baud", "9600"}, &error));
    EXPECT_EQ(tcp.host, "localhost");
    EXPECT_EQ(tcp.port, 0);
}

TEST(SimOptions, NodeListsAndRanges)
{
    const struct
    {
        const char* text;
        // In ascending order, not as typed: "9,1-3" gives 1, 2, 3, 9.
        QList<int> nodes;
    } cases[] = {
        {"3", {3}},     {"1,3,7", {1, 3, 7}}, {"1-4", {1, 2, 3, 4}}, {"9,1-3", {1, 2, 3, 9}},
        {"247", {247}},
    };
    for (const auto& c : cases) {
        CSimOptions options;
        QString error;
        EXPECT_TRUE(options.parse({"--node", c.text}, &error)) << c.text;
        EXPECT_EQ(options.nodes, c.nodes) << c.text;
    }
}

TEST(SimOptions, BadOptionsNameTheProblem)
{
    // The bad parity comes with --rtu so that its value is what gets reported, not the missing
    // --rtu. For nodes, 247 is accepted above and 248 refused here; a descending range and a
    // repeated node are refused, not repaired.
    const struct
    {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--node"}, "--node needs a value"},
        {{"--node", "248"}, "bad value \"248\" for --node"},
        {{"--node", "4-2"}, "bad value \"4-2\" for --node"},
        {{"--node", "1,1"}, "bad value \"1,1\" for --node"},
        {{"--node", "1,,3"}, "bad value \"1,,3\" for --node"},
        {{"--node", "1-2-3"}, "bad value \"1-2-3\" for --node"},
        {{"--parity", "X", "--rtu", "d"}, "bad value \"X\" for --parity"},
        {{"--tcp", ":502"}, "bad value \":502\" for --tcp"},
        {{"--tcp", "h:70000"}, "bad value \"h:70000\" for --tcp"},
        {{"--rtu", "d", "--tcp", "h:1"}, "--tcp and --rtu exclude each other"},
        {{"--stop", "2"}, "--parity and --stop need --rtu"},
        {{"--delay-ms", "-1"}, "bad value \"-1\" for --delay-ms"},
    };
    for (const auto& c : cases) {
        CSimOptions options;
        QString error;
        EXPECT_FALSE(options.parse(c.arguments, &error)) << c.message;
        EXPECT_EQ(error, QString::fromUtf8(c.message));
    }
}
