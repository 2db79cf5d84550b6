// quillon-sim as a program, reached with libmodbus as a client over loopback TCP and over a
// socat pseudo-terminal pair.
#include "sim/SimOptions.h"

#include "support/ChildProcess.h"
#include "support/PtyPair.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <modbus.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {
// QUILLON_BIN_DIR must expand to a string literal, because the compiler joins it to the program
// name here.
const QString kSimulator = QStringLiteral(QUILLON_BIN_DIR "/quillon-sim");

// The next line of the process's standard output (or standard error), waiting up to 10 s;
// empty when none came.
QString nextLine(CChildProcess& process, CChildProcess::Channel channel = CChildProcess::Output)
{
    // Whether readLine succeeded is not checked, so callers see a time-out as an empty string.
    // Trimming takes off the line end and lets them compare with plain text; a blank line
    // therefore looks the same as none.
    QString line;
    process.readLine(&line, 10000, channel);
    return line.trimmed();
}

// Lets unique_ptr own a libmodbus context. The link is closed first because modbus_free releases
// only the memory and would leave the socket or device open. unique_ptr calls this only for a
// non-null pointer.
struct ModbusDeleter
{
    void operator()(modbus_t* context) const
    {
        modbus_close(context);
        modbus_free(context);
    }
};
using Modbus = std::unique_ptr<modbus_t, ModbusDeleter>;

// A simulator on a free loopback port with extra options; the port is read from its first
// line.
struct CTcpSimulator
{
    CChildProcess process;
    int port = 0;

    bool start(const QStringList& extra = {})
    {
        QString error;
        if (!process.start(kSimulator, QStringList{"--tcp", "127.0.0.1:0"} + extra, &error))
            return false;
        const QString line = nextLine(process);
        if (!line.startsWith(QLatin1String("listening 127.0.0.1:")))
            return false;
        port = line.section(QLatin1Char(':'), -1).toInt();
        return port > 0;
    }
    // Needs the port that start() has read. Each call opens a connection of its own; the result is
    // null when the connection fails, so callers assert on it before use.
    Modbus connect(int node, int timeoutMs = 1000)
    {
        Modbus context(modbus_new_tcp("127.0.0.1", port));
        modbus_set_slave(context.get(), node);
        // libmodbus takes seconds and microseconds apart and refuses a microsecond part of a
        // million or more, hence the split: 3000 ms becomes 3 s and 0, 400 ms becomes 0 s and
        // 400000.
        modbus_set_response_timeout(context.get(), timeoutMs / 1000, (timeoutMs % 1000) * 1000);
        if (modbus_connect(context.get()) != 0)
            return nullptr;
        return context;
    }
};

// The libmodbus master on the bus end of a pseudo-terminal pair.
Modbus connectRtu(const CPtyPair& pty, int baud, char parity, int timeoutMs)
{
    // Kept in a variable because constData() points into it; the pointer of a temporary would
    // dangle by the next statement.
    const QByteArray device = pty.busEnd().toLocal8Bit();
    Modbus context(modbus_new_rtu(device.constData(), baud, parity, 8, 1));
    if (!context || modbus_connect(context.get()) != 0)
        return nullptr;
    modbus_set_response_timeout(context.get(), 0, timeoutMs * 1000);
    return context;
}

// A file that is missing or not JSON gives an empty object, in which every counter reads as 0. An
// expected 0 therefore proves something only next to a counter expected to be nonzero. The tests
// read the file after they have stopped the simulator.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A program file: block 1 ADD of the constants 100 and 23 into 19.01, saved running at 10 ms.
QString writeProgram(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("add.ap"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // Each p line sets one parameter of the group above it: 84.04 is the block's type, 84.05 and
    // 84.06 are its inputs, and 86.01 names 19.01 as the target of its output. The 7 on the end
    // line equals the number of p lines, 2 + 4 + 1, so keep the two in step when adding one.
    file.write("quillon-ap\t1\nset\tDC400 Taldor TD400\n"
               "group\t83\tAP control\np\t01\t1\np\t04\t2\n"
               "group\t84\tAP blocks\np\t04\t1\np\t05\t100\np\t06\t23\np\t08\t12288\n"
               "group\t86\tAP outputs\np\t01\t1901\nend\t7\n");
    // The QFile closes as it goes out of scope, which flushes the text before the caller hands the
    // path to the simulator.
    return path;
}
} // namespace

TEST(QuillonSim, AnswersReadsWritesAndIdentificationOverTcp)
{
    QTemporaryDir folder;
    const QString stats = folder.filePath(QStringLiteral("stats.json"));
    CTcpSimulator simulator;
    ASSERT_TRUE(
        simulator.start({"--node", "3", "--stats", stats, "--program", writeProgram(folder)}));
    Modbus modbus = simulator.connect(3);
    ASSERT_TRUE(modbus);

    uint8_t id[MODBUS_MAX_PDU_LENGTH] = {};
    const int size = modbus_report_slave_id(modbus.get(), sizeof id, id);
    // Eight bytes come before the name. The ASSERT also stops the test on an error (-1), as size -
    // 8 would otherwise be a negative length further down.
    ASSERT_GT(size, 8);
    EXPECT_EQ(id[0], 2) << "DC drive";
    EXPECT_EQ(id[1], 0xFF) << "the program file was saved running";
    // Two-byte fields come high byte first: 0x0C and 0x1D make 3101.
    EXPECT_EQ((id[2] << 8) | id[3], 3101);
    EXPECT_EQ((id[4] << 8) | id[5], 400);
    EXPECT_EQ(id[6], 2);
    EXPECT_EQ(id[7], 14);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(id + 8), size - 8), "Taldor TD400");

    uint16_t values[8] = {};
    // A parameter's register address is its group times 100 plus its index, sent without an
    // offset: 84.01 is 8401.
    ASSERT_EQ(modbus_read_registers(modbus.get(), 8401, 3, values), 3);
    EXPECT_EQ(values[0], 1) << "84.01: running";
    ASSERT_EQ(modbus_read_registers(modbus.get(), 1901, 1, values), 1);
    EXPECT_EQ(values[0], 123) << "the loaded program computes";

    ASSERT_EQ(modbus_write_register(modbus.get(), 8501, 321), 1);
    const uint16_t pair[2] = {5, 6};
    // Writes 8502 = 5 and 8503 = 6, so the read of three registers from 8501 returns 321, 5, 6.
    ASSERT_EQ(modbus_write_registers(modbus.get(), 8502, 2, pair), 2);
    ASSERT_EQ(modbus_read_registers(modbus.get(), 8501, 3, values), 3);
    EXPECT_EQ(values[0], 321);
    EXPECT_EQ(values[2], 6);

    // libmodbus turns the drive's exception codes into errno: 4 into EMBXSFAIL, 2 into EMBXILADD,
    // 3 into EMBXILVAL. Each errno is checked before the next call can overwrite it. This first
    // refusal depends on the program file having been saved running.
    EXPECT_EQ(modbus_write_register(modbus.get(), 8404, 2), -1);
    EXPECT_EQ(errno, EMBXSFAIL) << "block parameter while running: refused";
    // The whole request is refused for 8400, although 8401, its second register, was read without
    // trouble above.
    EXPECT_EQ(modbus_read_registers(modbus.get(), 8400, 2, values), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_write_register(modbus.get(), 8301, 9), -1);
    EXPECT_EQ(errno, EMBXILVAL);

    modbus.reset();
    EXPECT_EQ(simulator.process.stop(), 0) << "SIGTERM ends it cleanly";
    const QJsonObject json = readJson(stats);
    // Refused requests count like any other: one identification, four reads, three single writes
    // and one multiple write make 9, and each got a frame back. A request added above changes
    // these totals.
    EXPECT_EQ(json.value("framesReceived").toInt(), 9);
    EXPECT_EQ(json.value("framesSent").toInt(), 9);
    EXPECT_GT(json.value("bytesSent").toInt(), 0);
    const QJsonObject functions = json.value("requestsByFunction").toObject();
    EXPECT_EQ(functions.value("3").toInt(), 4);
    EXPECT_EQ(functions.value("6").toInt(), 3);
    EXPECT_EQ(functions.value("16").toInt(), 1);
    EXPECT_EQ(functions.value("17").toInt(), 1);
}

TEST(QuillonSim, ScanOverAPseudoTerminalFindsItsNodeOnly)
{
    // Declared first so that it is destroyed last, after the simulator and the client that use its
    // two ends.
    CPtyPair pty;
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    QTemporaryDir folder;
    const QString stats = folder.filePath(QStringLiteral("stats.json"));
    CChildProcess simulator;
    ASSERT_TRUE(simulator.start(kSimulator,
                                {"--rtu", pty.driveEnd(), "--node", "7", "--baud", "19200",
                                 "--parity", "E", "--stats", stats},
                                &error))
        << error.toStdString();
    ASSERT_EQ(nextLine(simulator), "listening " + pty.driveEnd() + " node 7");

    Modbus modbus = connectRtu(pty, 19200, 'E', 500);
    ASSERT_TRUE(modbus);
    int found = 0;
    // Nodes 1 to 6 each run into the 500 ms time-out, about 3 s together. Node 7 answers and ends
    // the loop, so nodes 8 to 10 are not asked.
    for (int node = 1; node <= 10 && !found; ++node) {
        modbus_set_slave(modbus.get(), node);
        uint8_t id[MODBUS_MAX_PDU_LENGTH] = {};
        if (modbus_report_slave_id(modbus.get(), sizeof id, id) > 0)
            found = node;
        else
            modbus_flush(modbus.get());
    }
    EXPECT_EQ(found, 7);
    modbus_set_response_timeout(modbus.get(), 1, 0);
    uint16_t values[6] = {};
    EXPECT_EQ(modbus_read_registers(modbus.get(), 8301, 6, values), 6);
    EXPECT_EQ(values[0], 0) << "stopped";
    // The mode is requested through 83.01 and the resulting state is read back from 84.01.
    EXPECT_EQ(modbus_write_register(modbus.get(), 8301, 2), 1);
    EXPECT_EQ(modbus_read_registers(modbus.get(), 8401, 1, values), 1);
    EXPECT_EQ(values[0], 2) << "editing";

    modbus.reset();
    EXPECT_EQ(simulator.stop(), 0);
    const QJsonObject json = readJson(stats);
    // The six frames are those to nodes 1 to 6. The four answers are the identification, two reads
    // and one write. Frames for other nodes do not count as dropped bytes.
    EXPECT_EQ(json.value("framesForOtherNodes").toInt(), 6);
    EXPECT_EQ(json.value("framesSent").toInt(), 4);
    EXPECT_EQ(json.value("bytesDropped").toInt(), 0);
}

TEST(QuillonSim, FaultInjectionOverRtu)
{
    struct Case
    {
        const char* option;
        const char* value;
        int failing;  // the request (1, 2, 3) that fails
        int expected; // its errno
    };
    // With every second answer corrupted, request 2 fails its CRC check while 1 and 3 succeed.
    // With the link dropped after one answer, request 2 times out and request 3 fails as well.
    const Case cases[] = {
        {"--corrupt-every", "2", 2, EMBBADCRC},
        {"--drop-after", "1", 2, ETIMEDOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        CPtyPair pty;
        QString error;
        ASSERT_TRUE(pty.start(&error)) << error.toStdString();
        CChildProcess simulator;
        ASSERT_TRUE(simulator.start(kSimulator, {"--rtu", pty.driveEnd(), c.option, c.value}, &error))
            << error.toStdString();
        // Waits until the simulator reports that it listens; a request sent earlier could be lost
        // and upset the count of failing requests.
        ASSERT_FALSE(nextLine(simulator).isEmpty());
        Modbus modbus = connectRtu(pty, 9600, 'N', 1000);
        ASSERT_TRUE(modbus);
        modbus_set_slave(modbus.get(), 1);
        for (int request = 1; request <= 3; ++request) {
            uint16_t value = 0;
            const int result = modbus_read_registers(modbus.get(), 8301, 1, &value);
            if (request == c.failing) {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(errno, c.expected);
                // Throws away what is left of the garbled answer, which would otherwise spoil
                // request 3.
                modbus_flush(modbus.get());
            } else if (request < c.failing || c.expected == EMBBADCRC) {
                EXPECT_EQ(result, 1) << request;
            } else {
                EXPECT_EQ(result, -1) << "the link stays dropped";
            }
        }
        EXPECT_EQ(simulator.stop(), 0);
    }
}

TEST(QuillonSim, DropAfterClosesTheLink)
{
    CTcpSimulator simulator;
    ASSERT_TRUE(simulator.start({"--drop-after", "2"}));
    Modbus modbus = simulator.connect(1, 1000);
    ASSERT_TRUE(modbus);
    uint16_t value = 0;
    EXPECT_EQ(modbus_read_registers(modbus.get(), 8301, 1, &value), 1);
    EXPECT_EQ(modbus_read_registers(modbus.get(), 8301, 1, &value), 1);
    // The second answer, the one that reaches the limit, still goes out whole; the link is gone
    // only from the third request on.
    EXPECT_EQ(modbus_read_registers(modbus.get(), 8301, 1, &value), -1);
    modbus.reset();
    Modbus again = simulator.connect(1, 1000);
    // Both a refused connection and one that stays silent are accepted; only an answer would be
    // wrong.
    if (again) {
        EXPECT_EQ(modbus_read_registers(again.get(), 8301, 1, &value), -1)
            << "a new connection gets no answer either";
    }
    EXPECT_EQ(simulator.process.stop(), 0);
}

TEST(QuillonSim, DelayedAndCorruptedAnswers)
{
    {
        CTcpSimulator simulator;
        ASSERT_TRUE(simulator.start({"--delay-ms", "400"}));
        uint16_t value = 0;
        // Waits 100 ms for an answer that takes 400 ms. The patient client gets its own
        // connection, so the late answer to this one cannot be mistaken for its own.
        Modbus impatient = simulator.connect(1, 100);
        ASSERT_TRUE(impatient);
        EXPECT_EQ(modbus_read_registers(impatient.get(), 8301, 1, &value), -1);
        EXPECT_EQ(errno, ETIMEDOUT);
        Modbus patient = simulator.connect(1, 3000);
        ASSERT_TRUE(patient);
        EXPECT_EQ(modbus_read_registers(patient.get(), 8301, 1, &value), 1);
    }
    {
        CTcpSimulator simulator;
        ASSERT_TRUE(simulator.start({"--corrupt-every", "2"}));
        Modbus modbus = simulator.connect(1, 500);
        ASSERT_TRUE(modbus);
        uint16_t value = 0;
        EXPECT_EQ(modbus_read_registers(modbus.get(), 8301, 1, &value), 1);
        // Modbus TCP frames carry no CRC, so there is no EMBBADCRC to expect as over RTU; the test
        // checks only that the read fails.
        EXPECT_EQ(modbus_read_registers(modbus.get(), 8301, 1, &value), -1) << "garbled";
        modbus_flush(modbus.get());
        EXPECT_EQ(modbus_read_registers(modbus.get(), 8301, 1, &value), 1);
    }
}

TEST(QuillonSim, ConsoleSetsDigitalInputsAndNeverEchoesThePassCode)
{
    CTcpSimulator simulator;
    ASSERT_TRUE(simulator.start());
    // Four commands give three lines on standard output, in order, and one on standard error.
    // Parameters are accepted as 13.01 or as 8305, and the replies use the dotted form. 83.05
    // shows 0 both after being set and when asked for.
    ASSERT_TRUE(simulator.process.write("set 13.01 5\nset 8305 4711\nget 8305\nset 8404 1\n"));
    EXPECT_EQ(nextLine(simulator.process), "13.01 = 5");
    EXPECT_EQ(nextLine(simulator.process), "83.05 = 0");
    EXPECT_EQ(nextLine(simulator.process), "83.05 = 0");
    EXPECT_TRUE(nextLine(simulator.process, CChildProcess::Errors).startsWith("84.04: refused"));
    Modbus modbus = simulator.connect(1);
    ASSERT_TRUE(modbus);
    uint16_t value = 0;
    EXPECT_EQ(modbus_read_registers(modbus.get(), 1301, 1, &value), 1);
    EXPECT_EQ(value, 5);
    simulator.process.closeInput(); // end of input: it keeps running
    // Both this read and the exit code 0 from stop() would fail if the end of input had ended the
    // simulator.
    EXPECT_EQ(modbus_read_registers(modbus.get(), 1301, 1, &value), 1);
    EXPECT_EQ(simulator.process.stop(), 0);
    EXPECT_FALSE(simulator.process.readAll().contains("4711"));
}

// --verbose: every request and its answer on standard error, never a value written.
TEST(QuillonSim, VerboseListsEveryRequestButNoValueWritten)
{
    CTcpSimulator simulator;
    ASSERT_TRUE(simulator.start({"--verbose"}));
    Modbus modbus = simulator.connect(1);
    ASSERT_TRUE(modbus);
    uint16_t value = 0;
    EXPECT_EQ(modbus_read_registers(modbus.get(), 8401, 1, &value), 1);
    // 83.05 takes the pass code. Its line in the list below has the address but no value, and 4711
    // must appear nowhere in the output.
    EXPECT_EQ(modbus_write_register(modbus.get(), 8305, 4711), 1);
    EXPECT_EQ(modbus_read_registers(modbus.get(), 8400, 2, &value), -1);
    modbus.reset();
    // Stopped before its standard error is collected, so that the lines of all three requests are
    // in it.
    EXPECT_EQ(simulator.process.stop(), 0);
    const QString errors = QString::fromLocal8Bit(simulator.process.readAll(CChildProcess::Errors));
    for (const char* line : {"quillon.sim: function 3 address 8401 count 1 answered",
                             "quillon.sim: function 6 address 8305 answered",
                             "quillon.sim: function 3 address 8400 count 2 refused, exception 2"})
        EXPECT_TRUE(errors.contains(line)) << line << "\n" << errors.toStdString();
    EXPECT_FALSE(errors.contains("4711")) << errors.toStdString();
}

TEST(QuillonSim, BadOptionsExitWithTwoAndOneLine)
{
    const QStringList cases[] = {
        {"--bogus"},
        {"--node"},
        {"--node", "0"},
        {"--family", "other"},
        {"--tcp", "127.0.0.1"},
        {"--tcp", "127.0.0.1:0", "--rtu", "/dev/null"},
        {"--parity", "E"},
        {"--baud", "fast"},
        {"--rtu", "/dev/null", "--baud", "12345"},
        {"--program", "/nonexistent/file.ap", "--tcp", "127.0.0.1:0"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CProgramRun run = runProgram(kSimulator, arguments);
        EXPECT_EQ(run.exitCode, 2) << run.describe();
        EXPECT_TRUE(run.err.startsWith("quillon-sim: ")) << run.describe();
        // Exactly one line end means a single message, without the usage text after it.
        EXPECT_EQ(run.err.count('\n'), 1) << run.describe();
    }
}

// --help and --version answer on standard output and exit 0, wherever they stand; the help
// names every option and the exit codes.
TEST(QuillonSim, HelpAndVersion)
{
    // Returns exit code and output as a pair, so that later runs can be compared with the first in
    // one check. It has to use EXPECT: ASSERT returns without a value, which does not compile in a
    // lambda that returns one.
    const auto run = [](const QStringList& arguments) {
        const CProgramRun r = runProgram(kSimulator, arguments);
        EXPECT_TRUE(r.err.isEmpty()) << r.describe();
        return std::make_pair(r.exitCode, r.out);
    };
    const auto help = run({"--help"});
    EXPECT_EQ(help.first, 0);
    EXPECT_TRUE(help.second.startsWith("Usage: quillon-sim ")) << help.second.toStdString();
    EXPECT_EQ(help.second, CSimOptions::helpText());
    // The spaces around 0, 1 and 2 tie these parts to the rows of the exit code table; a bare
    // digit could match elsewhere.
    for (const char* part : {"--family", "--tcp HOST:PORT", "--rtu DEVICE", "--baud", "--parity",
                             "--stop", "--node", "--program", "--drop-after", "--delay-ms",
                             "--corrupt-every", "--pace", "--stats FILE", "--verbose", "--version",
                             "Exit codes:", "  0  ", "  1  the link failed", "  2  a refused"})
        EXPECT_TRUE(help.second.contains(part)) << part;
    EXPECT_EQ(run({"--node", "3", "--help"}), help);
    EXPECT_EQ(run({"-h"}), help);

    const auto version = run({"--version"});
    EXPECT_EQ(version.first, 0);
    EXPECT_EQ(version.second, QStringLiteral("quillon-sim " QUILLON_VERSION "\n"));
}

// Only a terminal device is a line: anything else would read without end and spin the loop.
TEST(QuillonSim, RtuOnWhatIsNotASerialLineExitsWithTwo)
{
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("plain"));
    // Opened and closed only to create an empty regular file.
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // /dev/null and the empty file report end of file at once, while /dev/zero delivers bytes
    // without end.
    for (const QString& device :
         {QStringLiteral("/dev/null"), QStringLiteral("/dev/zero"), plain}) {
        SCOPED_TRACE(device.toStdString());
        const CProgramRun run = runProgram(kSimulator, {"--rtu", device});
        EXPECT_EQ(run.exitCode, 2) << run.describe();
        EXPECT_TRUE(run.err.contains(device + " is not a serial line")) << run.describe();
        EXPECT_TRUE(run.out.isEmpty()) << "it never listened";
    }
}

// Over RTU as over TCP: a broadcast write is carried out by every drive of the line and
// answered by none, and every function the drive lacks, also one whose frame length only the
// silence after it tells, is answered with exception 1 at once.
TEST(QuillonSim, RtuBroadcastsAreCarriedOutAndLackingFunctionsAnsweredWithException1)
{
    CPtyPair pty;
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    QTemporaryDir folder;
    const QString stats = folder.filePath(QStringLiteral("stats.json"));
    CChildProcess simulator;
    // One process plays both drives, nodes 3 and 7, on the same line.
    ASSERT_TRUE(simulator.start(kSimulator,
                                {"--rtu", pty.driveEnd(), "--node", "3,7", "--stats", stats},
                                &error))
        << error.toStdString();
    ASSERT_TRUE(nextLine(simulator).startsWith("listening "));
    Modbus modbus = connectRtu(pty, 9600, 'N', 300);
    ASSERT_TRUE(modbus);
    // Frames are written as node, function and data; libmodbus appends the CRC. The result is the
    // length of the answer including its CRC, or -1 when none comes.
    const auto exchange = [&](const QByteArray& frame, uint8_t* answer) {
        modbus_send_raw_request(modbus.get(), reinterpret_cast<const uint8_t*>(frame.constData()),
                                int(frame.size()));
        return modbus_receive_confirmation(modbus.get(), answer);
    };
    // modbus_receive_confirmation is not told the size of the buffer, so it must hold the longest
    // RTU frame.
    uint8_t answer[MODBUS_RTU_MAX_ADU_LENGTH] = {};
    // 85.01 = 42 to all (function 6), 85.02 = 5, 6 (function 16): no answer comes.
    EXPECT_EQ(exchange(QByteArray::fromHex("0006213500 2a"), answer), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    // Node 0, function 0x10, start 0x2136 = 8502, two registers in four bytes: 5 and 6.
    EXPECT_EQ(exchange(QByteArray::fromHex("001021360002040005 0006"), answer), -1);
    // With no answer to a broadcast, reading each node back is the only proof that both carried it
    // out. The loop leaves the context set to node 7, the node that the frames below address.
    for (int node : {3, 7}) {
        modbus_set_slave(modbus.get(), node);
        uint16_t values[3] = {};
        EXPECT_EQ(modbus_read_registers(modbus.get(), 8501, 3, values), 3) << node;
        EXPECT_EQ(values[0], 42) << node;
        EXPECT_EQ(values[1], 5) << node;
        EXPECT_EQ(values[2], 6) << node;
    }

    // fromHex skips the spaces, which only group the digits. The first byte is the node, the
    // second the function.
    const char* const lacking[] = {
        "0714 07 06 0001 0000 0001", // read file record
        "0718 0001",             // read FIFO queue
        "072B 0E0100",           // read device identification
        "072B 0D0001020304",     // another encapsulated interface request
        "0741 0102",             // user functions
        "0764 00",
        "0701 00000008", // read coils: a known length, a function the drive lacks
    };
    for (const char* request : lacking) {
        SCOPED_TRACE(request);
        const QByteArray frame = QByteArray::fromHex(request);
        // Five bytes are the node, the function with its top bit set, the exception code and two
        // of CRC: function 0x14 comes back as 0x94.
        ASSERT_EQ(exchange(frame, answer), 5);
        EXPECT_EQ(answer[0], 7);
        EXPECT_EQ(answer[1], quint8(frame[1]) | 0x80);
        EXPECT_EQ(answer[2], 1) << "illegal function";
    }
    modbus.reset();
    EXPECT_EQ(simulator.stop(), 0);
    const QJsonObject json = readJson(stats);
    // Counts frames, not drives: two broadcasts, although two nodes carried out each.
    EXPECT_EQ(json.value("broadcasts").toInt(), 2);
    EXPECT_EQ(json.value("bytesDropped").toInt(), 0);
}
