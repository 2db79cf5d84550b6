/*
 * Runs the built quillon-cli as a child process and judges it from outside: by exit code, by its
 * output streams and by the files it leaves. The fixture gives a test a fresh folder that is also
 * the tool's working folder, so the tool and the test's own file helpers see the same files. The
 * editing tests create or copy a program file, change it in one run and read it back in another,
 * since only the file carries state between runs. Exit code 2 stands for refused input, 1 for a
 * failure or a finding of check.
 */
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs quillon-cli in a fresh temporary folder (the drive databases are found beside the
// program), so every file a test writes is its own.
class CliTest : public ::testing::Test
{
protected:
    CProgramRun cli(const QStringList& arguments)
    {
        return runProgram(QStringLiteral(QUILLON_BIN_DIR "/quillon-cli"), arguments, m_dir.path());
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A file that cannot be opened reads as empty, just like an empty file. Tests that compare the
    // bytes before and after a command therefore first assert that the command which made the file
    // succeeded.
    QByteArray bytes(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& data)
    {
        // Opened without QIODevice::Text, so the data lands byte for byte, zero bytes and CR LF
        // included. The destructor closes the file, which puts everything on disk before the next
        // run of the tool. A failed ASSERT leaves only this helper; the test goes on.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // A refusal: exit 2, nothing on stdout, one line on stderr.
    static void expectRefused(const CProgramRun& run, const QString& mention)
    {
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith("quillon-cli: ")) << run.err.toStdString();
        // One newline is the report with its own line end. The long command list that follows an
        // unknown command would fail here, so that output has a test of its own.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(mention)) << run.err.toStdString();
    }
    QTemporaryDir m_dir;
};

QJsonObject json(const CProgramRun& run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    // Output that is no JSON is recorded as a failure together with its text, but the test goes on
    // with an empty object, in which lookups give 0, "" or an empty array. A top-level array also
    // gives an empty object, without a failure.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return document.object();
}

} // namespace

TEST_F(CliTest, DescriptionJsonOfASmallFile)
{
    // Small cases of the format in one file: PAR 8304 given twice stays twice in "displayed", the
    // flags 0 0 0 1 of type 8 come back as the one number 8, and the single byte E4 must be read
    // as ä because the file is not Unicode. The DS line with an empty second name shows its first
    // name in both languages, while the OUTPUT line without one appears under language 0 only.
    write("small.txt", "comment line\r\n"
                       "UPDATE\tVALUES\t1000\r\n"
                       "PAR\t8304\r\nPAR\t8304\r\n"
                       "TYPE\t8\t0\t0\t0\t1\r\n"
                       "PAN\t8404\tType\tTyp \xE4\r\n"
                       "VAN\t8404\t-1\tNone\r\n"
                       "DS\t1303\tDO1 source\t\r\n"
                       "OUTPUT\t1901\tStore 1\r\n"
                       "OUTSIGNAL\t8405\t0\tIn 1\r\n"
                       "INPUT\t1301\t5\tDI6\tDE6\r\n"
                       "INPUT\t1301\t2\tDI3\r\n");
    const CProgramRun run = cli({"description", path("small.txt"), "--language", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "unicode": false, "language": 1,
        "intervals": {"1": 1000},
        "displayed": [8304, 8304],
        "typeFlags": {"8": 8},
        "languages": {
          "0": {"parameterNames": {"8404": "Type"}, "valueNames": {"8404": {"-1": "None"}},
                "dataStoragePointers": {"1303": "DO1 source"},
                "outputDestinations": {"1901": "Store 1"},
                "outputSignalPointers": {"8405": {"0": "In 1"}},
                "inputSignals": {"1301": {"2": "DI3", "5": "DI6"}}},
          "1": {"parameterNames": {"8404": "Typ ä"}, "valueNames": {},
                "dataStoragePointers": {"1303": "DO1 source"},
                "outputDestinations": {}, "outputSignalPointers": {},
                "inputSignals": {"1301": {"5": "DE6"}}}}})")
                                     .object();
    // Objects compare by key, so the order in which the tool prints members does not matter: input
    // 5 stands before input 2 in the file and after it here. Arrays such as "displayed" do compare
    // in order.
    EXPECT_EQ(json(run), expected) << run.out.toStdString();

    expectRefused(cli({"description", path("missing.txt")}),
                  "Failed to open file: " + path("missing.txt"));
    expectRefused(cli({"description", path("small.txt"), "--language", "2"}), "--language");
}

TEST_F(CliTest, NewSetGetRoundTrip)
{
    CProgramRun run = cli({"new", "--family", "taldor", "p.ap"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A register may be given with or without the point; the answer has the point and keeps the
    // order asked. The last two digits are the index, so 60001 becomes 600.01. An empty header
    // text prints as one space.
    run = cli({"get", "p.ap", "84.04", "8304", "60001", "60008"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "84.04\tNOTUSED\n83.04\t2 ms\n600.01\t \n600.08\t \n");

    // Decimals are taken with a comma as well as a point, and "-1301" is a value although it
    // starts like an option. "-2,0" suits the whole-number register 85.01 because nothing is lost.
    // The text of 600.08 holds a backslash and an n, two characters, and comes back in the same
    // form.
    run = cli({"set", "p.ap", "84.04", "TON", "8405", "-1301", "84.08", "4098", "85.01", "-2,0",
               "12.03", "12,5", "83.04", "250 ms", "600.08", "Brake\\nrelease", "600.02", ""});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "");
    run =
        cli({"get", "p.ap", "8404", "84.05", "8408", "8501", "12.03", "83.04", "600.08", "600.02"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Values in their unit with their decimals: 12.03 holds the word 125 for 12.5 %.
    EXPECT_EQ(run.out, "84.04\tTON\n84.05\t-1301\n84.08\t4098\n85.01\t-2\n12.03\t12.5\n"
                       "83.04\t250 ms\n600.08\tBrake\\nrelease\n600.02\t \n");

    // The pass code never comes out in the clear.
    run = cli({"get", "p.ap", "83.05"});
    EXPECT_EQ(run.out, "83.05\t****\n");

    // new refuses to replace a file unless told to.
    expectRefused(cli({"new", "--family", "taldor", "p.ap"}), "already exists");
    // p.ap held a Taldor program until here, so the successful read of group 60 on the next line
    // shows that --force really replaced the contents and did not just suppress the refusal.
    EXPECT_EQ(cli({"new", "--family", "Mirelt", "--force", "p.ap"}).exitCode, 0);
    EXPECT_EQ(cli({"get", "p.ap", "60.01"}).exitCode, 0); // a Mirelt-only group
    expectRefused(cli({"new", "--family", "other", "q.ap"}), "other");
}

TEST_F(CliTest, HeaderFieldOnAFileWithoutHeaderCreatesTheGroup)
{
    // An older file without group 600: drop its records and correct the record count.
    QFile sample(QUILLON_DATA_DIR "/samples/pi-speed-trim.ap");
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QList<QByteArray> kept;
    int records = 0;
    bool header = false;
    for (const QByteArray& line : sample.readAll().split('\n')) {
        // The flag goes on at the line of group 600 and stays on until the end line, so everything
        // between them is dropped. This relies on group 600 being the last group of the sample: a
        // group behind it would be lost too.
        header = (header || line.startsWith("group\t600")) && !line.startsWith("end");
        if (header || line.startsWith("end") || line.isEmpty())
            continue;
        // Each kept p or x line adds one; group and comment lines add nothing. The sum goes into
        // the new end line below, in place of the old count, which still included the header's
        // records.
        records += line.startsWith("p\t") || line.startsWith("x\t");
        kept << line;
    }
    // The empty last element makes join() finish the end line with a newline.
    kept << "end\t" + QByteArray::number(records) << "";
    write("old.ap", kept.join('\n'));
    // Both reads set the stage: the group is really gone, so the set below has to create it, and
    // the shortened file still loads with its other values intact.
    expectRefused(cli({"get", "old.ap", "600.08"}), "600.08 not found");
    ASSERT_EQ(cli({"get", "old.ap", "85.01"}).out, "85.01\t5000\n");

    // Here the text holds a real line feed and a real tab. The line feed comes back as the two
    // characters \n, while the semicolon and the tab are dropped: "2;", tab, "draft" turns into
    // "2draft". Writing one field creates the whole group, so 600.01 can be read afterwards as
    // empty.
    CProgramRun run = cli({"set", "old.ap", "600.08", "Trim\nrev. 2;\tdraft"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = cli({"get", "old.ap", "600.08", "600.01", "85.01"});
    EXPECT_EQ(run.out, "600.08\tTrim\\nrev. 2draft\n600.01\t \n85.01\t5000\n");
}

TEST_F(CliTest, RefusedSetLeavesTheFileAsItWas)
{
    ASSERT_EQ(cli({"new", "--family", "taldor", "p.ap"}).exitCode, 0);
    ASSERT_EQ(cli({"set", "p.ap", "85.02", "7"}).exitCode, 0);
    // One snapshot serves all cases. Since the file is never restored between them, a change let
    // through by one case also shows in the cases after it; the first one that fails is the one to
    // look at.
    const QByteArray before = bytes("p.ap");
    // The ranges follow from what a register stores. 12.03 keeps tenths in a whole number, 12.5 as
    // 125, so 12.55 would need 125.5 and is refused rather than rounded. 40000 lies above 32767,
    // the top of 85.01. A lone register without a value breaks the pairs and gets the usage line.
    struct
    {
        QStringList args;
        const char* mention;
    } const cases[] = {
        {{"85.01", "40000"}, "range"},
        {{"85.01", "1.5"}, "range -32768 … 32767 of parameter 85.01, which takes whole numbers"},
        {{"12.03", "12.55"}, "range -300.0 … 300.0 of parameter 12.03, which takes 1 decimal"},
        {{"12.03", "400"}, "range -300.0 … 300.0"},
        {{"85.01", "12", "85.02", "abc"}, "not a number"}, // the first pair is not kept either
        {{"84.04", "JUMP"}, "NOTUSED"},
        {{"84.09", "1"}, "read-only"},
        {{"83.05", "1234"}, "pass code"},
        {{"99.99", "1"}, "99.99 not found"},
        {{"84.4x", "1"}, "not a register"},
        {{"600.12", "x"}, "600.12 not found"},
        {{"85.01"}, "usage"},
    };
    for (const auto& c : cases) {
        const CProgramRun run = cli(QStringList({"set", "p.ap"}) + c.args);
        expectRefused(run, c.mention);
        EXPECT_EQ(bytes("p.ap"), before) << c.args.join(' ').toStdString();
    }
}

TEST_F(CliTest, DamagedFilesNameFileAndLine)
{
    QFile sample(QUILLON_DATA_DIR "/samples/brake-release.ap");
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = sample.readAll().split('\n');
    lines[4] = "p\t02\tnot-a-number";
    write("bad.ap", lines.join('\n'));
    for (const QStringList& args :
         {QStringList{"program", "bad.ap"}, QStringList{"get", "bad.ap", "8401"},
          QStringList{"set", "bad.ap", "8501", "1"}}) {
        const CProgramRun run = cli(args);
        expectRefused(run, "bad.ap");
        EXPECT_TRUE(run.err.contains("line 5")) << run.err.toStdString();
    }
    // The length has to be given: the data starts with a zero byte, and without the 12 QByteArray
    // would stop there and write an empty file.
    write("binary.ap", QByteArray("\x00\xFF\xFE garbage\n", 12));
    expectRefused(cli({"program", "binary.ap"}), "binary.ap");
    expectRefused(cli({"program", "none.ap"}), "none.ap");
}

// Without a command (or with an unknown one) the usage lists every command, one a line within
// 80 columns, on standard error with exit 2.
TEST_F(CliTest, UsageListsTheCommandsWrapped)
{
    for (const QStringList& arguments : {QStringList{}, QStringList{"frobnicate"}}) {
        const CProgramRun run = cli(arguments);
        EXPECT_EQ(run.exitCode, 2) << run.describe();
        EXPECT_TRUE(run.out.isEmpty()) << run.describe();
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.first(), arguments.isEmpty()
                                     ? QStringLiteral("quillon-cli: no command given")
                                     : QStringLiteral("quillon-cli: unknown command \"frobnicate\""));
        // A report alone would be one line; more than 20 lines show that the command list follows
        // it.
        EXPECT_GT(lines.size(), 20) << run.describe();
        for (const QString& line : lines)
            EXPECT_LE(line.size(), 80) << line.toStdString();
        // The two leading spaces and the space after the name tie the match to an entry of the
        // list. Without the closing space, a longer command name starting with the same letters
        // would also pass.
        for (const char* command : {"description", "connect", "trend", "export"})
            EXPECT_TRUE(run.err.contains(QStringLiteral("  quillon-cli %1 ").arg(command)))
                << command;
    }
}

// --verbose writes what the bus, the simulated drive and the files do to standard error; the
// answer on standard output stays as it is, and no value written is shown (the pass code goes
// out as one).
TEST_F(CliTest, VerboseShowsTheLayersOnStandardError)
{
    // The quiet run is the reference: its empty standard error shows that the lines checked below
    // come from --verbose alone, and its standard output is what the verbose run must repeat
    // exactly.
    const CProgramRun quiet = cli({"get", "--online", "--device", "sim", "8301"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.describe();
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.describe();
    const CProgramRun verbose = cli({"--verbose", "get", "--online", "--device", "sim", "8301"});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.describe();
    EXPECT_EQ(verbose.out, quiet.out);
    for (const char* line : {"quillon.bus: connected to sim", "quillon.sim: function 17",
                             "quillon.bus: node 1 function 3 address 8301 count 1 answered",
                             "quillon.files: program file"})
        EXPECT_TRUE(verbose.err.contains(line)) << line << "\n" << verbose.describe();

    // 4711 is picked so that it is not part of the address 8501. The trace may name the register
    // written, and must, but finding these four digits anywhere in it means that a value leaked.
    const CProgramRun written =
        cli({"--verbose", "set", "--online", "--device", "sim", "8501", "4711"});
    EXPECT_EQ(written.exitCode, 0) << written.describe();
    EXPECT_TRUE(written.err.contains("address 8501")) << written.describe();
    EXPECT_FALSE(written.err.contains("4711")) << written.describe();
}

TEST_F(CliTest, ProgramJsonOfASample)
{
    const CProgramRun run = cli({"program", QUILLON_DATA_DIR "/samples/brake-release.ap"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject program = json(run);
    EXPECT_EQ(program["name"].toString(), "DC400 Taldor TD400");
    const QJsonArray blocks = program["blocks"].toArray();
    ASSERT_EQ(blocks.size(), 16);
    // The array counts from 0 and the blocks from 1, so index 2 is block 3. A block takes six
    // registers, the type first and the output last: block 1 has 84.04 to 84.09, block 2 ends at
    // 84.15. That is why the input value 8415 below has sourceBlock 2.
    const QJsonObject andBlock = blocks[2].toObject();
    EXPECT_EQ(andBlock["n"].toInt(), 3);
    EXPECT_EQ(andBlock["type"].toInt(), 8);
    EXPECT_EQ(andBlock["typeName"].toString(), "AND");
    EXPECT_TRUE(andBlock["inUse"].toBool());
    EXPECT_EQ(andBlock["outputSignal"].toInt(), 1901);
    const QJsonArray inputs = andBlock["inputs"].toArray();
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_EQ(inputs[0].toObject(),
              QJsonDocument::fromJson(R"({"k": 1, "value": 8415, "constant": false, "bit": 0,
                  "inUse": true, "sourceBlock": 2, "text": "84.15.0"})")
                  .object());
    // The text reads from left to right as inverted, register 14.01, bit 4. This register is not
    // the output of a block, and for such a source sourceBlock is 17, one past the last block, so
    // code that uses it as an index must check for it first.
    EXPECT_EQ(inputs[2].toObject()["text"].toString(), "-14.01.4");
    EXPECT_EQ(inputs[2].toObject()["sourceBlock"].toInt(), 17);
    // Block 6 has type 0 or is otherwise unused in the sample: its inputs are still listed, but
    // with an empty text.
    EXPECT_FALSE(blocks[5].toObject()["inUse"].toBool());
    EXPECT_EQ(blocks[5].toObject()["inputs"].toArray()[0].toObject()["text"].toString(), "");

    EXPECT_EQ(program["constants"].toArray().size(), 10);
    EXPECT_EQ(program["constants"].toArray()[2].toObject()["value"].toInt(), 500);
    EXPECT_EQ(program["dataStorage"].toArray().size(), 12);
    // A header text of several lines is an array with one element a line; the text listing further
    // down joins the same two lines with " / ".
    EXPECT_EQ(program["header"].toObject()["60002"].toArray(),
              QJsonArray({"Nordhafen Crane Works", "Hoist 2"}));
    EXPECT_EQ(program["header"].toObject()["60008"].toArray().size(), 4);
    const QJsonObject control = program["control"].toObject();
    EXPECT_EQ(control["8304"].toInt(), 2);
    EXPECT_EQ(control["8305"].toString(), "****");

    // Without the description file bit inputs show no bit; --text lists the same program.
    write("empty.txt", "");
    // An empty description is accepted and only costs the bit: input 3 reads -14.01 instead of
    // -14.01.4. The newline in the expected text matters, because without it the longer form would
    // match as well. A description that does not exist is refused, as the last check shows.
    const CProgramRun plain = cli({"program", QUILLON_DATA_DIR "/samples/brake-release.ap",
                                   "--description", path("empty.txt"), "--text"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_TRUE(plain.out.contains("Block 3: AND")) << plain.out.toStdString();
    EXPECT_TRUE(plain.out.contains("IN3 -14.01\n")) << plain.out.toStdString();
    EXPECT_TRUE(plain.out.contains("Nordhafen Crane Works / Hoist 2"));
    expectRefused(cli({"program", QUILLON_DATA_DIR "/samples/brake-release.ap", "--description",
                       path("none.txt")}),
                  "Failed to open file");
}

// The bus and file commands start fast because the program loads no GUI library; pictures
// are drawn by quillon-export, which quillon-cli hands "export" to.
TEST(CliProgram, LoadsNoGuiLibrary)
{
    // ldd also lists the libraries that other libraries pull in, so a GUI library that arrives
    // through a dependency is found too.
    const CProgramRun ldd =
        runProgram(QStringLiteral("ldd"), {QStringLiteral(QUILLON_BIN_DIR "/quillon-cli")});
    ASSERT_EQ(ldd.exitCode, 0) << ldd.describe();
    const QString& libraries = ldd.out;
    // Guards the checks below: an empty or unusual listing would contain no GUI library either and
    // would pass without having shown anything.
    ASSERT_TRUE(libraries.contains("libQt6Core")) << libraries.toStdString();
    for (const char* gui : {"libQt6Gui", "libQt6Widgets", "libQt6Svg", "libGL", "libEGL"})
        EXPECT_FALSE(libraries.contains(gui)) << gui << "\n" << libraries.toStdString();
}

namespace {

const QString kBrakeRelease = QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap");

// The blocks of a program as `program` reads them: one object per block.
QJsonArray blocksOf(const CProgramRun& run)
{
    return json(run)["blocks"].toArray();
}

} // namespace

TEST_F(CliTest, EditCommandsOnAFile)
{
    // The sample is copied by its bytes, which gives the new file ordinary permissions.
    // QFile::copy would take over those of the sample, and a read-only copy could not be edited.
    write("p.ap", [] {
        QFile sample(kBrakeRelease);
        return sample.open(QIODevice::ReadOnly) ? sample.readAll() : QByteArray();
    }());
    const QJsonArray original = blocksOf(cli({"program", "p.ap"}));
    // Two failed reads would both give an empty array and compare equal further down, so the size
    // is checked first. Block 16 must be unused because an insert pushes the last block out: only
    // then does it run without --yes, and only then can remove restore everything.
    ASSERT_EQ(original.size(), 16);
    ASSERT_FALSE(original[15].toObject()["inUse"].toBool());

    // Insert before block 1: every block moves one up, the pointers follow, the new block 1
    // gets its type; remove 1 then gives the program back.
    CProgramRun run = cli({"insert", "p.ap", "--before", "1", "--type", "add"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonArray blocks = blocksOf(cli({"program", "p.ap"}));
    EXPECT_EQ(blocks[0].toObject()["typeName"].toString(), "ADD");
    EXPECT_EQ(blocks[0].toObject()["inputs"].toArray()[0].toObject()["value"].toInt(), 0);
    EXPECT_EQ(blocks[3].toObject()["typeName"].toString(), "AND");
    // With six registers a block, the output of block 2 at 84.15 moves to 84.21 when the block
    // becomes block 3. The pointer must change from 8415 to 8421, or the AND block would read the
    // output of another block.
    EXPECT_EQ(blocks[3].toObject()["inputs"].toArray()[0].toObject()["value"].toInt(), 8421)
        << "the AND block's pointer to block 2 follows it to block 3";
    ASSERT_EQ(cli({"remove", "p.ap", "1"}).exitCode, 0);
    EXPECT_EQ(blocksOf(cli({"program", "p.ap"})), original);

    // Type by name or code; inputs and outputs as the connection dialog writes them.
    const struct
    {
        // The command to run, the registers read back after it, and the exact output that get must
        // give for them.
        QStringList args;
        QStringList registers;
        const char* values;
    } steps[] = {
        {{"type", "p.ap", "3", "TON"}, {"84.16"}, "84.16\tTON\n"},
        {{"type", "p.ap", "3", "8"}, {"84.16"}, "84.16\tAND\n"},
        {{"connect", "p.ap", "3", "1", "--parameter", "84.09", "--bit", "2", "--inverted"},
         {"84.17", "84.20"},
         "84.17\t-8409\n84.20\t1058\n"}, // 0x0422: bit 2 for input 1, the others' bits kept
        {{"connect", "p.ap", "3", "2", "--constant", "-77"},
         {"84.18", "84.20"},
         "84.18\t-77\n84.20\t9250\n"}, // the constant flag of input 2 (0x2000) set
        {{"connect", "p.ap", "3", "3", "--advanced", "1234", "--inverted"},
         {"84.19", "84.20"},
         "84.19\t-1234\n84.20\t8226\n"}, // 0x2022: input 3 bit 0, input 2 still a constant
        {{"connect", "p.ap", "3", "1", "--parameter", "1301"},
         {"84.17", "84.20"},
         "84.17\t1301\n84.20\t8224\n"}, // the description file's bit 0 of 13.01
        {{"connect", "p.ap", "3", "2", "--undefined"}, {"84.18", "84.20"}, "84.18\t0\n84.20\t32\n"},
        {{"output", "p.ap", "3", "--parameter", "12.03", "--inverted"},
         {"86.03"},
         "86.03\t-1203\n"},
        {{"output", "p.ap", "3", "--advanced", "2101"}, {"86.03"}, "86.03\t2101\n"},
        {{"output", "p.ap", "3", "--undefined"}, {"86.03"}, "86.03\t0\n"},
    };
    // The steps build on each other, since 84.20 holds the settings of all three inputs of block
    // 3. Its lowest hex digit is the bit of input 1, the next that of input 2, the third that of
    // input 3. From 0x0422 the constant adds 0x2000 to make 0x2422 (9250), input 3 clears its
    // digit to give 0x2022, input 1 gives 0x2020, and --undefined takes only the constant flag
    // away, leaving 0x0020 (32). Reordering the table changes the expected numbers.
    for (const auto& step : steps) {
        run = cli(step.args);
        ASSERT_EQ(run.exitCode, 0)
            << step.args.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(cli(QStringList{"get", "p.ap"} + step.registers).out, step.values)
            << step.args.join(' ').toStdString();
    }

    // With block 16 in use an insert asks; --yes answers, and the pointers to block 16's
    // output become 0.
    ASSERT_EQ(cli({"type", "p.ap", "16", "ADD"}).exitCode, 0);
    // 84.99 is the output of block 16: 84.09 of block 1 plus 15 blocks of 6 registers. After the
    // insert no block holds that output any more, so the pointer has nothing to follow.
    ASSERT_EQ(cli({"connect", "p.ap", "3", "2", "--parameter", "84.99"}).exitCode, 0);
    run = cli({"insert", "p.ap", "--after", "1", "--yes"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The new block 2 has its type at 84.10, the AND block moves from 84.16 to 84.22, and 84.94 is
    // the type of block 16, which now holds the unused former block 15. The ADD that stood there
    // is gone.
    EXPECT_EQ(cli({"get", "p.ap", "84.10", "84.22", "84.94"}).out,
              "84.10\tNOTUSED\n84.22\tAND\n84.94\tNOTUSED\n");
    EXPECT_EQ(cli({"get", "p.ap", "84.24"}).out, "84.24\t0\n")
        << "the moved AND block's input 2 pointed to block 16";
}

TEST_F(CliTest, RefusedEditsLeaveTheFileAsItWas)
{
    QFile sample(kBrakeRelease);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    write("p.ap", sample.readAll());
    // Puts block 16 in use, so that an insert would destroy something. The case without --yes
    // depends on it: with an empty block 16 that insert would succeed and change the file.
    ASSERT_EQ(cli({"type", "p.ap", "16", "ADD"}).exitCode, 0);
    write("empty.txt", "");
    const QByteArray before = bytes("p.ap");
    // Several cases fail late on purpose. The insert with the unknown type JUMP has its --yes and
    // a valid place, so the type must be checked before any block is moved. A bit is one hex digit
    // in the block's settings word, hence 0 … 15, and "16x" must not be read as a number with a
    // tail. With the empty description there is no list of signals that --parameter could be
    // looked up in.
    struct
    {
        QStringList args;
        const char* mention;
    } const cases[] = {
        {{"insert", "p.ap", "--after", "16"}, "no block after block 16"},
        {{"insert", "p.ap", "--before", "2"}, "erases block 16"},
        {{"insert", "p.ap", "--before", "2", "--type", "JUMP", "--yes"}, "NOTUSED"},
        {{"insert", "p.ap", "--before", "0", "--yes"}, "not a block number"},
        {{"insert", "p.ap", "--before", "2", "--after", "3"}, "usage"},
        {{"insert", "p.ap"}, "usage"},
        {{"remove", "p.ap", "17"}, "not a block number"},
        {{"remove", "p.ap"}, "usage"},
        {{"type", "p.ap", "3", "JUMP"}, "is not one of the values of parameter 84.16"},
        {{"type", "p.ap", "3", "23"}, "84.16"},
        {{"connect", "p.ap", "3", "1", "--parameter", "84.10"},
         "84.10 is not one of the description file's input signals"},
        {{"connect", "p.ap", "3", "1", "--parameter", "84.09", "--bit", "16"}, "0 … 15"},
        {{"connect", "p.ap", "3", "1", "--advanced", "1234", "--bit", "16x"}, "0 … 15"},
        {{"connect", "p.ap", "3", "1", "--advanced", "84.09"}, "not a whole number"},
        {{"connect", "p.ap", "3", "2", "--constant", "abc"}, "not a whole number"},
        {{"connect", "p.ap", "3", "2", "--constant", "40000"}, "range"},
        {{"connect", "p.ap", "3", "2", "--constant", "5", "--inverted"}, "--inverted"},
        {{"connect", "p.ap", "6", "1", "--undefined"}, "block 6 is empty"},
        {{"connect", "p.ap", "3", "4", "--undefined"}, "input number"},
        {{"connect", "p.ap", "3", "1"}, "give one of"},
        {{"connect", "p.ap", "3", "1", "--parameter", "84.09", "--description", "empty.txt"},
         "no description file"},
        {{"connect", "p.ap", "3", "1", "--undefined", "--description", "none.txt"}, "none.txt"},
        {{"output", "p.ap", "3", "--parameter", "84.09"},
         "84.09 is not one of the description file's output destinations"},
        {{"output", "p.ap", "3", "--constant", "5"}, "give one of --parameter, --advanced or"},
        {{"output", "p.ap", "3", "--advanced", "x"}, "not a whole number"},
        {{"output", "p.ap", "3", "--undefined", "--frobnicate"}, "usage"},
        {{"output", "none.ap", "3", "--undefined"}, "none.ap"},
    };
    for (const auto& c : cases) {
        expectRefused(cli(c.args), c.mention);
        EXPECT_EQ(bytes("p.ap"), before) << c.args.join(' ').toStdString();
    }
}

// What is no file of the tool is refused at once with exit 2 and the file named: a device that
// never ends, a FIFO that never gets a writer, a folder, a file beyond the size limit.
TEST_F(CliTest, InputsThatAreNoFileAreRefusedAtOnce)
{
    const QString fifo = path("fifo");
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody
    // does here. The tool has to find out what kind of file it is without waiting for it.
    // encodeName turns the path into the bytes that the system call expects.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile huge(path("huge.ap"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(100LL * 1024 * 1024)); // sparse: nothing is written
    huge.close();
    // Each input goes through the different ways a file reaches the tool: as a program to list, as
    // a program to read from, as a description, and as the --description option beside a good
    // program. In the last case the report must name the description, not the program.
    for (const QString& input :
         {QStringLiteral("/dev/zero"), fifo, m_dir.path(), huge.fileName()}) {
        expectRefused(cli({"program", input}), input);
        expectRefused(cli({"get", input, "8401"}), input);
        expectRefused(cli({"description", input}), input);
        expectRefused(
            cli({"program", QUILLON_DATA_DIR "/samples/brake-release.ap", "--description", input}),
            input);
    }
}

TEST_F(CliTest, DescriptionWithoutALineOfTheFormatWarns)
{
    write("empty.txt", "");
    // The length is given so that the zero bytes inside the data do not cut it short.
    write("binary.txt", QByteArray("\x7F\x45LF\x02\x01\x01\x00\x00\xFF\xFE\x00\x01", 14));
    write("words.txt", "just some text\nwith no keyword\n");
    for (const char* name : {"empty.txt", "binary.txt", "words.txt"}) {
        // Unlike a damaged program file, a description without one usable line is no refusal: exit
        // 0, a warning on standard error and still a complete JSON object, so a script that reads
        // only standard output gets valid input.
        const CProgramRun run = cli({"description", path(name)});
        EXPECT_EQ(run.exitCode, 0) << name;
        EXPECT_TRUE(json(run).contains("intervals")) << name;
        EXPECT_TRUE(run.err.startsWith("quillon-cli: warning: " + path(name)))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("nothing was read")) << run.err.toStdString();
    }
    // A single line of the format is enough to silence the warning.
    write("one.txt", "PAN\t8404\tType\n");
    const CProgramRun run = cli({"description", path("one.txt")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

// A program copied without its data finds no drive database (none is compiled in) and says so.
TEST_F(CliTest, ProgramWithoutItsDataSaysTheDatabaseIsMissing)
{
    QTemporaryDir alone;
    const QString tool = alone.filePath("quillon-cli");
    ASSERT_TRUE(QFile::copy(QUILLON_BIN_DIR "/quillon-cli", tool));
    // The command line itself is fine, so this is a failure with exit 1 and not a refused input
    // with exit 2.
    const CProgramRun run = runProgram(tool, {"get", "--online", "--device", "sim", "8401"},
                                       alone.path());
    EXPECT_EQ(run.exitCode, 1) << run.describe();
    EXPECT_TRUE(run.err.contains("drive database")) << run.describe();
}

// The tool reads the bus settings of the configuration beside it but never writes the file,
// neither a missing one nor one that lacks keys: only the editor stores defaults.
TEST_F(CliTest, OnlineCommandsNeverWriteTheConfiguration)
{
    // The program gets a folder apart from the working folder, so a configuration written to
    // either place can be told apart. Both are checked below.
    QTemporaryDir home;
    const QString tool = copyProgramWithDatabases("quillon-cli", home.path());
    ASSERT_FALSE(tool.isEmpty());
    const QString ini = home.filePath("czdr2.ini");
    const auto run = [&](const QStringList& arguments) {
        return runProgram(tool, arguments, m_dir.path()).exitCode;
    };
    EXPECT_EQ(run({"get", "--online", "--device", "sim", "8401"}), 0);
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_FALSE(QFile::exists(path("czdr2.ini")));

    // Only Device is present, along with a comment. A tool that filled in missing keys or wrote
    // the file anew from its settings would change these bytes.
    const QByteArray partial = "; shared with the drive tool\n[ActiveBusSettings]\nDevice=sim\n";
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(partial);
    file.close();
    // No --device is given, so the run can reach the simulated drive only by reading the file.
    // Without this the comparison below would also pass for a tool that ignores the configuration.
    EXPECT_EQ(run({"get", "--online", "8401"}), 0) << "Device=sim is read";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), partial);
}

namespace {

// A saved program reaches the disk before the rename replaces the old file, and the folder is
// synced after the rename: a power cut leaves the old or the new file, never an empty one.
// The system calls of a save are watched with strace.
TEST_F(CliTest, SavedProgramIsSyncedBeforeAndAfterTheRename)
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is not installed";
    ASSERT_EQ(cli({"new", "--family", "taldor", "p.ap"}).exitCode, 0);
    CChildProcess::Options options;
    options.workingDirectory = m_dir.path();
    // The leak check of a sanitizer build cannot run under ptrace; the other runs do it.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    // Keeps what the caller has set and appends to it: "abort_on_error=1" becomes
    // "abort_on_error=1:detect_leaks=0", while an unset variable gives just "detect_leaks=0",
    // without a leading colon.
    options.environment =
        QStringList{QStringLiteral("ASAN_OPTIONS=%1%2detect_leaks=0")
                        .arg(QString::fromLocal8Bit(sanitizer), sanitizer.isEmpty() ? "" : ":")};
    // -f follows threads and child processes as well, and -o sends the trace to a file of its own,
    // so it does not mix with the tool's standard error.
    const CProgramRun strace = runProgram(
        QStringLiteral("strace"),
        {"-f", "-e", "trace=openat,fsync,fdatasync,rename,renameat,renameat2", "-o", path("trace"),
         QStringLiteral(QUILLON_BIN_DIR "/quillon-cli"), "set", "p.ap", "85.01", "7"},
        options);
    ASSERT_EQ(strace.exitCode, 0) << strace.describe();
    const QStringList lines = QString::fromUtf8(bytes("trace")).split('\n');
    int rename = -1;
    // Keeps the last match. The quote after p.ap in the pattern demands a name that ends there, so
    // a temporary name with something appended to p.ap does not count by itself.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QRegularExpression("rename(at2?)?\\(.*p\\.ap\"")))
            rename = i;
    ASSERT_GE(rename, 0) << bytes("trace").toStdString();
    // Looks in the lines from "from" up to but not including "to" for a sync call on a numbered
    // descriptor that also contains the given text. "sync(" accepts fsync and fdatasync alike;
    // "fsync(5)" asks for one descriptor.
    const auto synced = [&](int from, int to, const QString& what) {
        for (int i = from; i < to; ++i)
            if (lines[i].contains(what) && lines[i].contains(QRegularExpression("sync\\(\\d+\\)")))
                return true;
        return false;
    };
    EXPECT_TRUE(synced(0, rename, "sync(")) << "the data before the rename";
    // The folder: opened as a directory after the rename, then synced.
    int folder = -1;
    for (int i = rename; i < lines.size() && folder < 0; ++i)
        if (lines[i].contains("O_DIRECTORY"))
            folder = i;
    ASSERT_GE(folder, 0) << bytes("trace").toStdString();
    // strace writes the result of a call after the last "= ", here the descriptor of the opened
    // folder. If it is 5, fsync(5) must follow. The search starts at the open, because the same
    // number may have belonged to another file earlier.
    const QString fd = lines[folder].section(QLatin1String("= "), -1).trimmed();
    EXPECT_TRUE(synced(folder, lines.size(), QStringLiteral("fsync(%1)").arg(fd)))
        << bytes("trace").toStdString();
    EXPECT_TRUE(cli({"get", "p.ap", "85.01"}).out.contains("7"));
}

} // namespace

// check on programs built with quillon-cli itself: block 1 adds the constants 1 and 2 into the
// speed reference, then one edit makes the mistake of each rule.
TEST_F(CliTest, CheckFindsEachMistakeOfAProgramBuiltWithTheTool)
{
    const QString p = path("p.ap");
    // Runs before the edits of every case. It starts with new --force, so each case gets a fresh
    // program and none inherits the mistake of the one before.
    const QList<QStringList> base = {{"new", "--force", "--family", "taldor", p},
                                     {"type", p, "1", "ADD"},
                                     {"connect", p, "1", "1", "--constant", "1"},
                                     {"connect", p, "1", "2", "--constant", "2"},
                                     {"output", p, "1", "--parameter", "1201"}};
    // Some cases differ only in a detail. Pointer 8415 is the output of block 2: with block 2
    // empty it is an emptySource, with block 2 filled a laterSource, since block 1 comes before
    // it. A null rule stands for a program without findings. ignoredInput, laterSource and
    // unusedOutput are reported but leave the exit code at 0; the other rules make it 1.
    struct
    {
        QList<QStringList> edits;
        const char* rule;
        int exitCode;
    } const cases[] = {
        {{}, nullptr, 0},
        {{{"type", p, "2", "ADD"},
          {"connect", p, "2", "1", "--parameter", "8409"},
          {"connect", p, "2", "2", "--constant", "1"},
          {"output", p, "2", "--parameter", "1201"}},
         "sharedDestination",
         1},
        {{{"set", p, "1202", "1901"}, {"output", p, "1", "--advanced", "1202"}},
         "dataStorageDestination",
         1},
        {{{"output", p, "1", "--advanced", "1101"}}, "readOnlyDestination", 1},
        {{{"output", p, "1", "--advanced", "9999"}}, "missingDestination", 1},
        {{{"output", p, "1", "--advanced", "8301"}}, "controlDestination", 1},
        {{{"connect", p, "1", "1", "--advanced", "9999"}}, "missingSource", 1},
        {{{"connect", p, "1", "1", "--parameter", "8415"}}, "emptySource", 1},
        {{{"connect", p, "1", "2", "--undefined"}}, "unconnectedInput", 1},
        {{{"type", p, "1", "TRIGGER"}}, "ignoredInput", 0},
        {{{"type", p, "2", "ADD"},
          {"connect", p, "2", "1", "--constant", "1"},
          {"connect", p, "2", "2", "--constant", "1"},
          {"connect", p, "1", "1", "--parameter", "8415"}},
         "laterSource",
         0},
        {{{"type", p, "1", "MULDIV"}, {"connect", p, "1", "3", "--constant", "0"}},
         "zeroDivisor",
         1},
        {{{"type", p, "1", "TON"}, {"connect", p, "1", "2", "--constant", "0"}}, "zeroTime", 1},
        {{{"set", p, "8301", "1", "8304", "0"}}, "timeLevelOff", 1},
        {{{"output", p, "1", "--undefined"}}, "unusedOutput", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule ? c.rule : "sound program");
        for (const QStringList& edit : base + c.edits) {
            const CProgramRun run = cli(edit);
            ASSERT_EQ(run.exitCode, 0) << edit.join(' ').toStdString() << run.err.toStdString();
        }
        const CProgramRun lines = cli({"check", p});
        EXPECT_EQ(lines.exitCode, c.exitCode) << lines.out.toStdString() << lines.err.toStdString();
        const CProgramRun listed = cli({"check", "--json", p});
        EXPECT_EQ(listed.exitCode, c.exitCode);
        // check --json prints a top-level array, for which the json() helper would return an empty
        // object, so it is parsed here directly.
        const QJsonArray findings = QJsonDocument::fromJson(listed.out.toUtf8()).array();
        QStringList rules;
        for (const QJsonValue& f : findings)
            rules << f.toObject().value("rule").toString();
        // The whole list is compared, so the edits of a case must trigger their own rule once and
        // no other. A new rule in the tool that also applies to one of these programs, or to the
        // base, makes this fail.
        EXPECT_EQ(rules, c.rule ? QStringList{c.rule} : QStringList()) << listed.out.toStdString();
        // One line a finding, with its severity first.
        EXPECT_EQ(lines.out.count('\n'), findings.size()) << lines.out.toStdString();
        if (!findings.isEmpty()) {
            const QJsonObject first = findings.first().toObject();
            EXPECT_TRUE(lines.out.startsWith(first.value("severity").toString() + ": " +
                                             first.value("text").toString()))
                << lines.out.toStdString();
        }
    }
}

TEST_F(CliTest, CheckOfTheSamplesFindsNothingAndRefusesBadInput)
{
    for (const char* sample : {"brake-release.ap", "fan-control.ap", "pi-speed-trim.ap"}) {
        const CProgramRun run =
            cli({"check", QStringLiteral(QUILLON_DATA_DIR "/samples/") + sample});
        EXPECT_EQ(run.exitCode, 0) << sample << run.out.toStdString() << run.err.toStdString();
        // Without findings check prints nothing at all, not even a closing line.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    write("broken.ap", "not a program\n");
    expectRefused(cli({"check", path("broken.ap")}), "broken.ap");
    EXPECT_EQ(cli({"check"}).exitCode, 2);
}

// A device value that names no bus at all is a refused input (exit 2), before anything is
// sent; a serial device that is not there (an adapter unplugged) is a failed link (exit 1).
TEST_F(CliTest, ADeviceThatIsNoBusIsRefused)
{
    write("plain.txt", "text\n");
    // The values fail for different reasons: no host, a port above 65535, an empty host before the
    // port, a folder, an ordinary file, and a device that is no serial line. The report has to
    // repeat the value as it was given.
    for (const QString& device : {QStringLiteral("tcp:"), QStringLiteral("tcp:127.0.0.1:99999"),
                                  QStringLiteral("tcp::502"), m_dir.path(), path("plain.txt"),
                                  QStringLiteral("/dev/null")})
        expectRefused(cli({"get", "--online", "--device", device, "8401"}), device);
    // The path lies in the test's fresh folder, so the device is missing on every machine,
    // whatever adapters are plugged in.
    const CProgramRun missing =
        cli({"get", "--online", "--device", path("ttyUSB9"), "--timeout", "100", "8401"});
    EXPECT_EQ(missing.exitCode, 1) << missing.describe();
    EXPECT_TRUE(missing.err.contains(path("ttyUSB9"))) << missing.describe();
}
