/*
 * Runs the command-line program inside the test process: runCli() gets an argument list and two
 * text streams, and the tests check the exit code and what arrived on each stream. The fixture
 * moves each test into a temporary folder, so a relative name such as "p.ap" lands there. Runs
 * within one test build on each other through the files they write, so their order matters. Two
 * tests go one level lower and drive a CCliContext directly. The device "sim" gives the bus
 * commands a drive without hardware.
 */
#include "cli/BusOptions.h"
#include "cli/CliCommands.h"
#include "cli/CliContext.h"
#include "cli/ProgramCommands.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct CRun
{
    // The starting value is none of the exit codes 0, 1 and 2 that the commands use, so a result
    // that was not set cannot pass for one of them.
    int exitCode = -1;
    QString out;
    QString err;

    std::string describe() const
    {
        // Both texts go into one arg() call, which replaces %2 and %3 in a single pass. With
        // chained calls, a "%3" inside the captured output would be taken for a placeholder.
        return QStringLiteral("exit %1\nstdout: %2\nstderr: %3")
            .arg(exitCode)
            .arg(out, err)
            .toStdString();
    }
};

// Every run works in a temporary folder of its own, as the program would.
class CliCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        // The commands resolve relative file names against the current directory, which is shared
        // by the whole process; the previous one is kept for TearDown().
        QDir::setCurrent(m_dir.path());
    }
    // This runs before the fixture's members are destroyed, so the process has left the temporary
    // folder by the time QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(m_previous); }

    // The list starts with the command or option; the program's own name is not part of it.
    static CRun cli(const QStringList& arguments)
    {
        CRun run;
        QTextStream out(&run.out);
        QTextStream err(&run.err);
        run.exitCode = runCli(arguments, out, err);
        out.flush();
        err.flush();
        return run;
    }
    // Gives a full path in the temporary folder, for tests that do not want to rely on the current
    // directory.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(CliCommandsTest, HelpNamesEveryCommandTheBusOptionsAndTheExitCodes)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const CRun run = cli({option});
        ASSERT_EQ(run.exitCode, 0) << run.describe();
        EXPECT_TRUE(run.err.isEmpty());
        EXPECT_TRUE(run.out.startsWith("Usage: quillon-cli ")) << run.describe();
        // The expected lines come from the command table itself, so a command added there is
        // checked here without a change to the test.
        for (const CCliCommand& command : cliCommands())
            EXPECT_TRUE(run.out.contains(QStringLiteral("  quillon-cli ") +
                                         QLatin1String(command.synopsis)))
                << command.name;
        for (const char* part : {"--device DEV|tcp:HOST:PORT|sim", "Exit codes:", "  0  success",
                                 "  1  the drive or link failed", "  2  a refused input or usage"})
            EXPECT_TRUE(run.out.contains(part)) << part << "\n" << run.describe();
        // The same text every time: manual pages are made from it.
        EXPECT_EQ(run.out, cliHelpText());
    }
}

TEST_F(CliCommandsTest, VersionAndACommandsOwnHelp)
{
    CRun run = cli({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("quillon-cli " QUILLON_VERSION "\n"));
    // The comparison above builds its expected text from the same macro and would also hold for an
    // empty version.
    EXPECT_FALSE(QStringLiteral(QUILLON_VERSION).isEmpty());

    // A command's help is its usage and every option of the table its parser is made from.
    run = cli({"download", "--help"});
    EXPECT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_TRUE(run.out.startsWith(
        QStringLiteral("usage: quillon-cli download [BUS] [--application] FILE.ap\nBUS: ") +
        CBusOptions::synopsis() + QLatin1Char('\n')))
        << run.describe();
    // The blank after the name makes the match exact: an option "--app" would not be found in a
    // line for "--application".
    for (const CCommandOption& option : findCliCommand("download")->options)
        EXPECT_TRUE(run.out.contains(QStringLiteral("\n  --%1 ").arg(option.name)))
            << option.name << "\n"
            << run.describe();
    EXPECT_EQ(cli({"download", "-h"}).out, run.out);
}

struct CExitCase
{
    const char* name;
    QStringList arguments;
    int exitCode;
    // A part of the expected error text, not the whole of it. ExitCodes ignores it for a case with
    // exit code 0, where the error stream has to be empty.
    const char* message;
};

// 0 success, 1 the drive or the link failed, 2 a refused input or usage.
TEST_F(CliCommandsTest, ExitCodes)
{
    // In the last case the short timeout and the zero retries keep the wait for a link that cannot
    // be made short.
    const CExitCase cases[] = {
        {"a new file", {"new", "--family", "taldor", "p.ap"}, 0, ""},
        {"no command", {}, 2, "no command given"},
        {"an unknown command", {"frobnicate"}, 2, "unknown command \"frobnicate\""},
        {"an unknown option before the command", {"--bogus", "scan"}, 2, "bogus"},
        {"a missing file", {"get", "missing.ap", "84.01"}, 2, "missing.ap"},
        {"a bad bus option", {"scan", "--baud", "fast"}, 2, "--baud takes a whole number"},
        {"nothing listens",
         {"scan", "--device", "tcp:127.0.0.1:1", "--timeout", "50", "--retries", "0"},
         1,
         "127.0.0.1:1"},
    };
    for (const CExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = cli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.describe();
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.err.isEmpty()) << run.describe();
        } else {
            // A failure has the program's name in front and leaves standard output empty, so a
            // caller that reads the output does not mistake an error for data.
            EXPECT_TRUE(run.err.startsWith("quillon-cli: ")) << run.describe();
            EXPECT_TRUE(run.err.contains(c.message)) << run.describe();
            EXPECT_TRUE(run.out.isEmpty()) << run.describe();
        }
    }
}

// Every command's options are parsed alike: "--opt=value" as "--opt value", an unknown option
// named as such (exit 2, with the command's usage), a negative number a value, never an option.
TEST_F(CliCommandsTest, OptionsAreParsedAlikeForEveryCommand)
{
    // The file made here is used by the set and get below and by some of the refused cases, so the
    // test stops if it cannot be made.
    ASSERT_EQ(cli({"new", "--family=taldor", "p.ap"}).exitCode, 0);
    EXPECT_EQ(cli({"set", "p.ap", "85.01", "-12"}).exitCode, 0);
    // The value set as "-12" comes back as register, tab, value and line end, which shows that it
    // was stored and not read as an option.
    EXPECT_EQ(cli({"get", "p.ap", "85.01"}).out, "85.01\t-12\n");
    const CExitCase refused[] = {
        {"an unknown option",
         {"get", "p.ap", "--bogus", "85.01"},
         2,
         "unknown option \"--bogus\"; usage: quillon-cli get"},
        {"an unknown short option", {"scan", "-x"}, 2, "unknown option \"-x\""},
        {"an option of another command",
         {"scan", "--family", "taldor"},
         2,
         "unknown option \"--family\""},
        {"a value given to a flag", {"new", "--force=yes", "q.ap"}, 2, "--force"},
        {"a bus option without --online",
         {"get", "p.ap", "--device=sim", "85.01"},
         2,
         "--device applies to the drive"},
        {"--opt=value of a bus option", {"scan", "--baud=fast"}, 2, "--baud takes a whole number"},
        {"a value missing at the end", {"new", "p.ap", "--family"}, 2, "--family needs a value"},
    };
    for (const CExitCase& c : refused) {
        SCOPED_TRACE(c.name);
        const CRun run = cli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.describe();
        EXPECT_TRUE(run.err.contains(c.message)) << run.describe();
    }
}

// A command is a function of its context: the arguments after its name, its two streams.
TEST_F(CliCommandsTest, ACommandRunsOnItsContext)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CCliContext make({"--family", "mirelt", "m.ap"}, outStream, errStream);
    QString error;
    // The options are parsed against the table of the command before it runs. The second context
    // has no options, so it goes to its command without this step.
    ASSERT_TRUE(make.parseOptions(findCliCommand("new")->options, &error)) << error.toStdString();
    ASSERT_EQ(runNew(make), CCliContext::Success) << err.toStdString();
    CCliContext show({"m.ap"}, outStream, errStream);
    ASSERT_EQ(runProgram(show), CCliContext::Success) << err.toStdString();
    outStream.flush();
    // Both commands wrote to the same stream. The text parses as one JSON object only if the first
    // command put nothing on it; otherwise the object is empty and the checks below fail.
    const QJsonObject program = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_TRUE(program.value("name").toString().contains("Mirelt")) << out.toStdString();
    EXPECT_EQ(program.value("blocks").toArray().size(), 16);
}

// Progress lines leave in bursts: the first at once, quick followers with the next line that
// leaves (a failure's here) or after 100 ms; none is lost and the order stays.
TEST_F(CliCommandsTest, ProgressLinesLeaveInBurstsInTheirOrder)
{
    // A text stream over a device holds its text back until it is flushed, so the buffer shows
    // what has really left and not what was merely written.
    QBuffer sink;
    ASSERT_TRUE(sink.open(QIODevice::WriteOnly));
    QTextStream errStream(&sink);
    QString out;
    QTextStream outStream(&out);
    CCliContext context(QStringList(), outStream, errStream);
    context.progress("one");
    EXPECT_EQ(sink.data(), "one\n");
    context.progress("two");
    context.progress("three");
    // Both lines came within 100 ms of the first and are still held back.
    EXPECT_EQ(sink.data(), "one\n");
    context.fail("stop");
    // The failure takes the waiting lines with it, ahead of its own, so the error appears after
    // the progress that led to it.
    EXPECT_EQ(sink.data(), "one\ntwo\nthree\nquillon-cli: stop\n");
    // 120 ms is longer than the 100 ms interval, so the next line counts as a first one again and
    // leaves at once.
    QThread::msleep(120);
    context.progress("four");
    EXPECT_TRUE(sink.data().endsWith("stop\nfour\n")) << sink.data().toStdString();
}

// The embedded drive of the device "sim": upload its program, download it back whole and as the
// application, and read it straight from the drive; each agrees with the file.
TEST_F(CliCommandsTest, UploadAndDownloadThroughTheEmbeddedDrive)
{
    const QStringList bus{"--device", "sim"};
    CRun run = cli(QStringList{"upload"} + bus + QStringList{"drive.ap"});
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    // The note about the written file goes to the error stream, which keeps standard output for
    // data.
    EXPECT_TRUE(run.err.contains("written to")) << run.describe();

    for (const QStringList& scope : {QStringList{}, QStringList{"--application"}}) {
        SCOPED_TRACE(scope.join(' ').toStdString());
        run = cli(QStringList{"download"} + bus + scope + QStringList{"drive.ap"});
        EXPECT_EQ(run.exitCode, 0) << run.describe();
    }

    // These two runs come after both downloads, so they also show that writing the program back
    // did not change it.
    const CRun file = cli({"program", "drive.ap"});
    const CRun drive = cli(QStringList{"program", "--online"} + bus);
    ASSERT_EQ(file.exitCode, 0) << file.describe();
    ASSERT_EQ(drive.exitCode, 0) << drive.describe();
    const QJsonObject a = QJsonDocument::fromJson(file.out.toUtf8()).object();
    const QJsonObject b = QJsonDocument::fromJson(drive.out.toUtf8()).object();
    // Just the blocks and constants are compared; other fields of the two outputs may differ.
    EXPECT_EQ(a.value("blocks"), b.value("blocks"));
    EXPECT_EQ(a.value("constants"), b.value("constants"));
}

} // namespace

// Here 1 means that differences were found and 2 that the comparison could not be made. A drive
// that cannot be reached therefore gives 2, while the same failure gives 1 for scan.
TEST_F(CliCommandsTest, DiffExitsAsDiffDoes)
{
    ASSERT_EQ(cli({"new", "--family", "taldor", path("a.ap")}).exitCode, 0);
    // Copying makes the files equal to begin with, so the two values set next are the whole
    // difference.
    ASSERT_TRUE(QFile::copy(path("a.ap"), path("b.ap")));
    // One call sets two registers as pairs of name and value; "8404" without the point is the
    // register reported as 84.04 below.
    ASSERT_EQ(cli({"set", path("b.ap"), "8404", "ADD", "12.03", "12.5"}).exitCode,
              0);
    ASSERT_EQ(cli({"new", "--family", "mirelt", path("m.ap")}).exitCode, 0);
    struct
    {
        const char* what;
        QStringList arguments;
        int exitCode;
    } const cases[] = {
        {"equal files", {"diff", path("a.ap"), path("a.ap")}, 0},
        {"different files", {"diff", path("a.ap"), path("b.ap")}, 1},
        {"a missing file", {"diff", path("a.ap"), path("none.ap")}, 2},
        {"another drive family", {"diff", path("a.ap"), path("m.ap")}, 2},
        {"one file only", {"diff", path("a.ap")}, 2},
        {"a description file that cannot be read",
         {"diff", path("a.ap"), path("b.ap"), "--description", path("none.txt")}, 2},
        {"no drive on the bus",
         {"diff", path("a.ap"), "--online", "--device", "tcp:127.0.0.1:1", "--timeout", "100",
          "--retries", "0"},
         2},
    };
    // EXPECT_EQ goes on after a failure, so one run reports each case that is wrong.
    for (const auto& c : cases)
        EXPECT_EQ(cli(c.arguments).exitCode, c.exitCode) << c.what;

    const CRun text = cli({"diff", path("a.ap"), path("b.ap")});
    // The program's changes come before the other parameters, and values are shown with their
    // unit: the 12.5 set above appears as "12.5 %".
    EXPECT_EQ(text.out, "Program\n  Block 1 type: NOTUSED → ADD\n"
                        "Other parameters\n  12.03 Torque reference: 0.0 % → 12.5 %\n")
        << text.describe();

    const CRun json = cli({"diff", "--json", path("a.ap"), path("b.ap")});
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_FALSE(object.value("equal").toBool()) << json.describe();
    const QJsonArray list = object.value("differences").toArray();
    // This has to stop the test on a wrong size, because the lines below index the first two
    // entries.
    ASSERT_EQ(list.size(), 2) << json.describe();
    EXPECT_EQ(list[0].toObject().value("section").toString(), "program");
    EXPECT_EQ(list[0].toObject().value("block").toInt(), 1);
    EXPECT_EQ(list[0].toObject().value("register").toString(), "84.04");
    EXPECT_EQ(list[1].toObject().value("before").toString(), "0.0 %");
}

TEST_F(CliCommandsTest, DiffOfAnUploadWithItsDriveIsEqual)
{
    ASSERT_EQ(cli({"upload", "--device", "sim", path("drive.ap")}).exitCode, 0);
    const CRun same = cli({"diff", path("drive.ap"), "--online", "--device", "sim"});
    EXPECT_EQ(same.exitCode, 0) << same.describe();
    EXPECT_EQ(same.out, "");
    // This changes the file and not the drive, so the difference found next has the file's 77 on
    // the left. The drive's own value on the right is left open.
    ASSERT_EQ(cli({"set", path("drive.ap"), "85.10", "77"}).exitCode, 0);
    const CRun changed = cli({"diff", path("drive.ap"), "--online", "--device", "sim"});
    EXPECT_EQ(changed.exitCode, 1) << changed.describe();
    EXPECT_TRUE(changed.out.contains("85.10 Constant 10: 77 → ")) << changed.describe();
}
