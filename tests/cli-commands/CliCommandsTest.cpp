#include "cli/BusOptions.h"
#include "cli/CliCommands.h"
#include "cli/CliContext.h"
#include "cli/ProgramCommands.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CRun
{
    int exitCode = -1;
    QString out;
    QString err;

    std::string describe() const
    {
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
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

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
    EXPECT_FALSE(QStringLiteral(QUILLON_VERSION).isEmpty());

    run = cli({"download", "--help"});
    EXPECT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_EQ(run.out, QStringLiteral("usage: quillon-cli download [BUS] [--application] FILE.ap"
                                      "\nBUS: ") +
                           CBusOptions::synopsis() + QLatin1Char('\n'));
}

struct CExitCase
{
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* message;
};

// 0 success, 1 the drive or the link failed, 2 a refused input or usage.
TEST_F(CliCommandsTest, ExitCodes)
{
    const CExitCase cases[] = {
        {"a new file", {"new", "--family", "taldor", "p.ap"}, 0, ""},
        {"no command", {}, 2, "unknown command"},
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
            EXPECT_TRUE(run.err.startsWith("quillon-cli: ")) << run.describe();
            EXPECT_TRUE(run.err.contains(c.message)) << run.describe();
            EXPECT_TRUE(run.out.isEmpty()) << run.describe();
        }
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
    ASSERT_EQ(runNew(make), CCliContext::Success) << err.toStdString();
    CCliContext show({"m.ap"}, outStream, errStream);
    ASSERT_EQ(runProgram(show), CCliContext::Success) << err.toStdString();
    outStream.flush();
    const QJsonObject program = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_TRUE(program.value("name").toString().contains("Mirelt")) << out.toStdString();
    EXPECT_EQ(program.value("blocks").toArray().size(), 16);
}

// The embedded drive of the device "sim": upload its program, download it back whole and as the
// application, and read it straight from the drive; each agrees with the file.
TEST_F(CliCommandsTest, UploadAndDownloadThroughTheEmbeddedDrive)
{
    const QStringList bus{"--device", "sim"};
    CRun run = cli(QStringList{"upload"} + bus + QStringList{"drive.ap"});
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_TRUE(run.err.contains("written to")) << run.describe();

    for (const QStringList& scope : {QStringList{}, QStringList{"--application"}}) {
        SCOPED_TRACE(scope.join(' ').toStdString());
        run = cli(QStringList{"download"} + bus + scope + QStringList{"drive.ap"});
        EXPECT_EQ(run.exitCode, 0) << run.describe();
    }

    const CRun file = cli({"program", "drive.ap"});
    const CRun drive = cli(QStringList{"program", "--online"} + bus);
    ASSERT_EQ(file.exitCode, 0) << file.describe();
    ASSERT_EQ(drive.exitCode, 0) << drive.describe();
    const QJsonObject a = QJsonDocument::fromJson(file.out.toUtf8()).object();
    const QJsonObject b = QJsonDocument::fromJson(drive.out.toUtf8()).object();
    EXPECT_EQ(a.value("blocks"), b.value("blocks"));
    EXPECT_EQ(a.value("constants"), b.value("constants"));
}

} // namespace
