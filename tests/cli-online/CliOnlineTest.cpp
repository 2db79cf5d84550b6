// quillon-cli's online commands against a real quillon-sim over loopback TCP.
#include "CliRun.h"
#include "support/SimProcess.h"

#include "zdrbo32/DriveDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <list>

namespace {

const QString kSample = QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap");

class CliOnlineTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (CSimProcess& sim : m_sims)
            sim.stop();
    }

    // A simulator on a port of its own; the test ends when it cannot start.
    CSimProcess& startSim(const QStringList& arguments = {})
    {
        m_sims.emplace_back();
        QString error;
        EXPECT_TRUE(m_sims.back().startTcp(arguments, &error)) << error.toStdString();
        return m_sims.back();
    }

    // The bus options of that simulator: short time-out, no retries, so failures are quick.
    static QStringList bus(const CSimProcess& sim, const QString& nodes = QStringLiteral("1-1"))
    {
        return {QStringLiteral("--device"),     sim.device(),
                QStringLiteral("--node-range"), nodes,
                QStringLiteral("--timeout"),    QStringLiteral("300"),
                QStringLiteral("--retries"),    QStringLiteral("0")};
    }

    CCliResult cli(const QStringList& arguments) { return runCli(arguments, m_dir.path()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // One register's text as `get --online` prints it.
    QString onlineValue(const CSimProcess& sim, const QString& reg)
    {
        const CCliResult r = cli(QStringList{"get", "--online"} + bus(sim) + QStringList{reg});
        EXPECT_EQ(r.exitCode, 0) << r.describe();
        return r.out.trimmed().section(QLatin1Char('\t'), 1);
    }

    // A simulator holding the sample's application, downloaded from the copy `file` (which
    // the test may edit), and so in the edit state.
    CSimProcess& startSimInEdit(const QString& file)
    {
        EXPECT_TRUE(QFile::copy(kSample, file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        CSimProcess& sim = startSim();
        const CCliResult r =
            cli(QStringList{"download"} + bus(sim) + QStringList{"--application", file});
        EXPECT_EQ(r.exitCode, 0) << r.describe();
        return sim;
    }

    QTemporaryDir m_dir;
    std::list<CSimProcess> m_sims;
};

// The fewest range requests that read every register of the database: a request covers only
// registers the drive has, so every run of consecutive registers costs ceil(length / 125).
int fewestReadRequests(const QString& family)
{
    CDriveDatabase database;
    QString error;
    EXPECT_TRUE(database.load(CDriveDatabase::locate(family, QUILLON_BIN_DIR), &error))
        << error.toStdString();
    std::vector<int> registers;
    for (const CGroupSpec& group : database.groups)
        for (const CParameterSpec& p : group.parameters)
            registers.push_back(p.registerNumber());
    std::sort(registers.begin(), registers.end());
    int requests = 0;
    for (size_t i = 0; i < registers.size();) {
        size_t end = i + 1;
        while (end < registers.size() && registers[end] == registers[end - 1] + 1)
            ++end;
        requests += int((end - i + 124) / 125);
        i = end;
    }
    return requests;
}

struct ScanCase
{
    const char* name;
    QStringList simArguments;
    QString nodes;
    int exitCode;
    QStringList expected; // lines of stdout, or parts of the message on stderr
};

TEST_F(CliOnlineTest, ScanReportsTheDriveFoundOrThatNoneAnswered)
{
    const ScanCase cases[] = {
        {"taldor at node 1",
         {},
         "1-10",
         0,
         {"node\t1", "family\tTaldor", "model\t400", "firmware\t2.14", "name\tTaldor TD400"}},
        {"mirelt at node 4",
         {"--family", "mirelt", "--node", "4"},
         "1-10",
         0,
         {"node\t4", "family\tMirelt"}},
        {"node outside the range", {"--node", "4"}, "5-7", 1, {"No drive answered", "5", "7"}},
        {"unit id 255 of the only drive",
         {"--node", "3"},
         "255-255",
         0,
         {"node\t255", "family\tTaldor", "identification\treport server id"}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSimProcess& sim = startSim(c.simArguments);
        const CCliResult r = cli(QStringList{"scan"} + bus(sim, c.nodes));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.describe();
        for (const QString& part : c.expected)
            EXPECT_TRUE((c.exitCode == 0 ? r.out : r.err).contains(part))
                << part.toStdString() << "\n"
                << r.describe();
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.out.isEmpty()) << r.describe();
        }
    }
}

// A scan, an upload and a backup tell on stderr each node as it is asked, before its answer or
// its time-outs, so that a user sees where a long scan is.
TEST_F(CliOnlineTest, ScanUploadAndBackupTellEachNodeAsItStarts)
{
    CSimProcess& sim = startSim({"--node", "3"});
    const QStringList scanned = {"scanning node 1 (1 of 3) ...", "scanning node 2 (2 of 3) ...",
                                 "scanning node 3 (3 of 3) ..."};
    for (const QStringList& command :
         {QStringList{"scan"}, QStringList{"upload", path("up.ap")}}) {
        SCOPED_TRACE(command.first().toStdString());
        const QStringList arguments = command.mid(0, 1) + bus(sim, "1-3") + command.mid(1);
        const CCliResult r = cli(arguments);
        ASSERT_EQ(r.exitCode, 0) << r.describe();
        const QStringList lines = r.err.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 3) << r.describe();
        EXPECT_EQ(lines.mid(0, 3), scanned) << r.describe();
    }

    const CCliResult backup = cli(QStringList{"backup"} + bus(sim, "1-3") + QStringList{path("b")});
    ASSERT_EQ(backup.exitCode, 0) << backup.describe();
    const QStringList lines = backup.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << backup.describe();
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"node 1 (1 of 3) ...", "node 2 (2 of 3) ...",
                                            "node 3 (3 of 3) ..."}))
        << backup.describe();
    EXPECT_TRUE(lines.at(3).startsWith("node 3: ")) << backup.describe();
}

TEST_F(CliOnlineTest, ScanOfAStoppedDriveFailsWithTheReason)
{
    CSimProcess& sim = startSim();
    const QStringList options = bus(sim);
    sim.stop();
    const CCliResult r = cli(QStringList{"scan"} + options);
    EXPECT_EQ(r.exitCode, 1) << r.describe();
    EXPECT_TRUE(r.err.startsWith("quillon-cli: ")) << r.describe();
    EXPECT_TRUE(r.err.contains(sim.device().mid(4))) << r.describe();
}

// The device "sim" is the simulated drive inside quillon-cli, loaded with the sample program.
TEST_F(CliOnlineTest, DeviceSimIsTheEmbeddedDrive)
{
    const CCliResult scan = cli({"scan", "--device", "sim"});
    EXPECT_EQ(scan.exitCode, 0) << scan.describe();
    EXPECT_TRUE(scan.out.startsWith("node\t1\nfamily\tTaldor\n")) << scan.describe();
    const CCliResult program = cli({"program", "--online", "--device", "sim", "--text"});
    EXPECT_EQ(program.exitCode, 0) << program.describe();
    EXPECT_TRUE(program.out.contains("Block 1: COMPARE")) << program.describe();
}

// Without bus options the section ActiveBusSettings of the czdr2.ini beside the program holds;
// an option replaces only its own setting, and the configured language file chooses the
// language of the messages. The program is copied to a folder of its own to have its own file.
TEST_F(CliOnlineTest, BusSettingsComeFromTheConfigurationUnlessAnOptionIsGiven)
{
    CSimProcess& sim = startSim({"--node", "3"});
    const QString program = copyProgramWithDatabases("quillon-cli", m_dir.path());
    ASSERT_FALSE(program.isEmpty());
    QFile ini(path("czdr2.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    ini.write(QStringLiteral("[Resource]\nLanguage=zdrger.dll\n[ActiveBusSettings]\n"
                             "BaudRate=9600\nByteSize=8\nCommPort=1\nFlowControl=0\nParity=0\n"
                             "StopBits=2\nTimeOut=200\nFirstNode=4\nLastNode=6\nRetries=0\n"
                             "PramixSeries=0\nDevice=%1\n")
                  .arg(sim.device())
                  .toUtf8());
    ini.close();

    const auto run = [&](const QStringList& arguments) {
        const CProgramRun r = runProgram(program, arguments, m_dir.path());
        return std::make_pair(r.exitCode, r.out + r.err);
    };
    // The configured nodes 4 … 6 miss the drive at node 3; the message is German.
    const auto configured = run({"scan"});
    EXPECT_EQ(configured.first, 1) << configured.second.toStdString();
    EXPECT_TRUE(configured.second.contains("Kein Antrieb hat auf"))
        << configured.second.toStdString();
    EXPECT_TRUE(configured.second.contains("4 … 6")) << configured.second.toStdString();

    // Only the nodes change: the device is still the configured one.
    const auto overridden = run({"scan", "--node-range", "1-3"});
    EXPECT_EQ(overridden.first, 0) << overridden.second.toStdString();
    EXPECT_TRUE(overridden.second.startsWith("node\t3\n")) << overridden.second.toStdString();
}

struct OptionCase
{
    QStringList arguments;
    const char* message;
};

TEST_F(CliOnlineTest, BadBusOptionsAreRefusedBeforeTheBusIsUsed)
{
    const OptionCase cases[] = {
        {{"scan", "--node-range", "5-2"}, "--node-range takes A-B"},
        {{"scan", "--node-range", "0-3"}, "--node-range takes A-B"},
        {{"scan", "--node-range", "1-248"}, "--node-range takes A-B"},
        {{"scan", "--node-range"}, "--node-range needs a value"},
        {{"scan", "--baud", "0"}, "--baud takes a whole number"},
        {{"scan", "--timeout", "-5"}, "--timeout takes a whole number"},
        {{"scan", "--retries", "many"}, "--retries takes a whole number"},
        {{"scan", "--device", ""}, "--device needs"},
        {{"scan", "extra"}, "usage: quillon-cli scan"},
        {{"upload"}, "usage: quillon-cli upload"},
        {{"download", "--application"}, "usage: quillon-cli download"},
        {{"get", "--online", "84.xx"}, "\"84.xx\" is not a register"},
        {{"set", "--online", "84.04"}, "usage: quillon-cli set --online"},
        {{"program", "--online", "extra.ap"}, "usage: quillon-cli program"},
    };
    for (const OptionCase& c : cases) {
        // A device that would fail in another way shows that the option was checked first.
        QStringList extra;
        for (const char* option : {"--device", "--timeout"}) {
            if (!c.arguments.contains(option))
                extra << option << (QString(option) == "--device" ? "/nonexistent/bus" : "50");
        }
        const CCliResult r = cli(c.arguments.mid(0, 1) + extra + c.arguments.mid(1));
        EXPECT_EQ(r.exitCode, 2) << c.arguments.join(' ').toStdString() << "\n" << r.describe();
        EXPECT_TRUE(r.err.contains(c.message)) << c.message << "\n" << r.describe();
        EXPECT_FALSE(r.err.contains("/nonexistent/bus")) << r.describe();
    }
}

// Upload a drive that holds the sample program, download the file to a new drive, upload that
// one: every writable value is the same, and each upload took the fewest range requests.
TEST_F(CliOnlineTest, UploadThenDownloadGivesEveryValueBackInTheFewestRequests)
{
    CSimProcess& source = startSim({"--program", kSample});
    const CCliResult first = cli(QStringList{"upload"} + bus(source) + QStringList{path("a.ap")});
    ASSERT_EQ(first.exitCode, 0) << first.describe();
    EXPECT_TRUE(first.err.contains("Uploading 1/")) << first.describe();
    source.stop();
    EXPECT_EQ(source.requests(3), fewestReadRequests("Taldor")) << source.output().toStdString();
    EXPECT_EQ(source.requests(17), 1);
    EXPECT_EQ(source.requests(16) + source.requests(6), 0);

    // The program of the sample arrived in the file (the pass code is never in either).
    const QMap<int, int> sample = programFileValues(kSample);
    const QMap<int, int> a = programFileValues(path("a.ap"));
    for (auto it = sample.begin(); it != sample.end(); ++it) {
        const int group = it.key() / 100;
        if (group == 19 || group == 85 || group == 86 || (it.key() >= 8404 && it.key() <= 8499)) {
            EXPECT_EQ(a.value(it.key(), -1), it.value()) << it.key();
        }
    }

    CSimProcess& target = startSim();
    const CCliResult down = cli(QStringList{"download"} + bus(target) + QStringList{path("a.ap")});
    ASSERT_EQ(down.exitCode, 0) << down.describe();
    EXPECT_TRUE(down.err.contains("Note: Download has changed the adaptive program to Edit mode."))
        << down.describe();
    const CCliResult second = cli(QStringList{"upload"} + bus(target) + QStringList{path("b.ap")});
    ASSERT_EQ(second.exitCode, 0) << second.describe();

    CDriveDatabase database;
    QString error;
    ASSERT_TRUE(database.load(CDriveDatabase::locate("Taldor", QUILLON_BIN_DIR), &error));
    const QMap<int, int> b = programFileValues(path("b.ap"));
    int compared = 0;
    for (const CGroupSpec& group : database.groups) {
        for (const CParameterSpec& p : group.parameters) {
            const int r = p.registerNumber();
            if (p.isReadOnly() || r == 8301)
                continue;
            ASSERT_TRUE(a.contains(r) && b.contains(r)) << r;
            EXPECT_EQ(b.value(r), a.value(r)) << r;
            ++compared;
        }
    }
    EXPECT_GT(compared, 200);
    EXPECT_EQ(b.value(8301), 2); // the download left the program in edit, as the note says
}

struct SetCase
{
    const char* name;
    QStringList values;
    int exitCode;
    const char* message; // on stderr; "" for none
    const char* reg;     // read back afterwards
    const char* after;   // its text then
    bool sendsNothing;   // refused before anything goes to the drive
};

TEST_F(CliOnlineTest, SetOnlineChecksTypedValuesThenWritesInOrder)
{
    const SetCase cases[] = {
        {"block parameter while the program is stopped",
         {"84.05", "8501"},
         2,
         "84.05: the drive refused the value (program not in edit)",
         "84.05",
         "0",
         false},
        {"refused after a value that was taken",
         {"85.01", "42", "84.05", "8501"},
         2,
         "the values before it were written",
         "85.01",
         "42",
         false},
        {"a value the parameter never takes",
         {"84.04", "99"},
         2,
         "is not one of the values of parameter 84.04",
         "84.04",
         "NOTUSED",
         true},
        {"a read-only parameter", {"84.01", "1"}, 2, "84.01 is read-only", "84.01", "0", true},
        {"the pass code", {"83.05", "1234"}, 2, "83.05 is the pass code", "83.05", "****", true},
        {"a header field", {"600.01", "x"}, 2, "600.01 is a header field", "83.01", "Stop", true},
        {"edit first, then the block",
         {"83.01", "Edit", "84.04", "ADD", "84.05", "-8501"},
         0,
         "",
         "84.05",
         "-8501",
         false},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSimProcess& sim = startSim();
        const CCliResult r = cli(QStringList{"set", "--online"} + bus(sim) + c.values);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.describe();
        EXPECT_TRUE(r.err.contains(c.message)) << r.describe();
        EXPECT_EQ(onlineValue(sim, c.reg), c.after);
        if (c.sendsNothing) {
            sim.stop();
            EXPECT_EQ(sim.requests(16) + sim.requests(6), 0);
        }
    }
}

TEST_F(CliOnlineTest, TypedValueErrorsSendNothing)
{
    CSimProcess& sim = startSim();
    // The first pair is good, the second is not: neither is sent.
    const CCliResult r =
        cli(QStringList{"set", "--online"} + bus(sim) + QStringList{"85.01", "7", "22.01", "x"});
    EXPECT_EQ(r.exitCode, 2) << r.describe();
    EXPECT_TRUE(r.err.contains("nothing written")) << r.describe();
    sim.stop();
    EXPECT_EQ(sim.requests(16) + sim.requests(6), 0);
}

// --application sets edit, writes groups 19 and 83 … 86 only, and the program read straight
// from the drive is the file's program.
TEST_F(CliOnlineTest, DownloadApplicationWritesOnlyTheProgram)
{
    const QString file = path("program.ap");
    ASSERT_TRUE(QFile::copy(kSample, file));
    const CCliResult set = cli({"set", file, "22.01", "7.77"}); // seconds, two decimals
    ASSERT_EQ(set.exitCode, 0) << set.describe();

    CSimProcess& sim = startSim();
    const QString before = onlineValue(sim, "22.01");
    const CCliResult r =
        cli(QStringList{"download"} + bus(sim) + QStringList{"--application", file});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_TRUE(r.err.contains("Note: Download has changed the adaptive program to Edit mode."));
    EXPECT_EQ(onlineValue(sim, "83.01"), "Edit");
    EXPECT_EQ(onlineValue(sim, "22.01"), before);
    EXPECT_NE(before, "7.77");

    const CCliResult offline = cli({"program", file});
    const CCliResult online = cli(QStringList{"program", "--online"} + bus(sim));
    ASSERT_EQ(offline.exitCode, 0) << offline.describe();
    ASSERT_EQ(online.exitCode, 0) << online.describe();
    const QJsonObject want = QJsonDocument::fromJson(offline.out.toUtf8()).object();
    const QJsonObject got = QJsonDocument::fromJson(online.out.toUtf8()).object();
    for (const char* key : {"blocks", "constants", "dataStorage"})
        EXPECT_EQ(got.value(key), want.value(key)) << key;
    EXPECT_EQ(got.value("control").toObject().value("8301").toInt(), 2);
}

// Values the drive refuses are each reported and the download exits 2. The file is changed
// by hand, as a damaged or foreign file would be: block 1's type 99 and block 2's 98.
TEST_F(CliOnlineTest, DownloadReportsEveryRefusedValue)
{
    QFile sample(kSample);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(sample.readAll()).split('\n');
    int group = 0;
    for (QString& line : lines) {
        if (line.startsWith("group\t"))
            group = line.section('\t', 1, 1).toInt();
        else if (group == 84 && line.startsWith("p\t04\t"))
            line = "p\t04\t99";
        else if (group == 84 && line.startsWith("p\t10\t"))
            line = "p\t10\t98";
    }
    const QString file = path("refused.ap");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(lines.join('\n').toUtf8());
    out.close();

    for (const QStringList& mode : {QStringList{}, QStringList{"--application"}}) {
        SCOPED_TRACE(mode.join(' ').toStdString());
        CSimProcess& sim = startSim();
        const CCliResult r = cli(QStringList{"download"} + bus(sim) + mode + QStringList{file});
        EXPECT_EQ(r.exitCode, 2) << r.describe();
        EXPECT_TRUE(r.err.contains("84.04")) << r.describe();
        EXPECT_TRUE(r.err.contains("84.10")) << r.describe();
        EXPECT_TRUE(r.err.contains("did not take every value")) << r.describe();
        // The rest went through.
        EXPECT_EQ(onlineValue(sim, "84.16"), "AND");
    }
}

TEST_F(CliOnlineTest, DownloadOfAnotherFamilysProgramWritesNothing)
{
    const QString file = path("mirelt.ap");
    ASSERT_EQ(cli({"new", "--family", "mirelt", file}).exitCode, 0);
    CSimProcess& sim = startSim();
    const CCliResult r = cli(QStringList{"download"} + bus(sim) + QStringList{file});
    EXPECT_EQ(r.exitCode, 2) << r.describe();
    EXPECT_TRUE(r.err.contains("Mirelt")) << r.describe();
    sim.stop();
    EXPECT_EQ(sim.requests(16) + sim.requests(6), 0);
}

// A link that drops in the middle of the upload, and a drive that is gone: exit 1 with the
// reason, and the output file is not written (an older file stays as it was).
TEST_F(CliOnlineTest, FailedUploadWritesNoFile)
{
    for (int dropAfter : {1, 6, 15}) {
        SCOPED_TRACE(dropAfter);
        CSimProcess& sim = startSim({"--drop-after", QString::number(dropAfter)});
        const QString fresh = path(QStringLiteral("fresh%1.ap").arg(dropAfter));
        const CCliResult r = cli(QStringList{"upload"} + bus(sim) + QStringList{fresh});
        EXPECT_EQ(r.exitCode, 1) << r.describe();
        EXPECT_TRUE(r.err.contains("not written")) << r.describe();
        EXPECT_FALSE(QFile::exists(fresh));
    }

    const QString old = path("old.ap");
    ASSERT_TRUE(QFile::copy(kSample, old));
    CSimProcess& sim = startSim();
    const QStringList options = bus(sim);
    sim.kill();
    const CCliResult r = cli(QStringList{"upload"} + options + QStringList{old});
    EXPECT_EQ(r.exitCode, 1) << r.describe();
    QFile a(old);
    QFile b(kSample);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    QDir dir(m_dir.path());
    EXPECT_EQ(dir.entryList(QDir::Files).filter(".ap").size(), 1) << "a temporary file is left";
}

// A link that drops while the program goes to the drive: the refusals, then the plain
// statement that the drive holds part of the download, in which AP mode, and that it must be
// downloaded again. After the scan, the AP status and the edit mode (3 requests) the drive is in
// edit. A link that drops right after the scan stops the download before its first write, and
// no note claims an Edit mode the drive never took.
TEST_F(CliOnlineTest, DownloadOverALinkThatDropsSaysDownloadAgain)
{
    const struct
    {
        const char* dropAfter;
        const char* modeLeft;
    } cases[] = {{"3", "the AP program is left in Edit mode (83.01 = 2)"}};
    for (const auto& c : cases) {
        for (const QStringList& mode : {QStringList{}, QStringList{"--application"}}) {
            SCOPED_TRACE(mode.join(' ').toStdString() + " drop after " + c.dropAfter);
            CSimProcess& sim = startSim({"--drop-after", c.dropAfter});
            const CCliResult r =
                cli(QStringList{"download"} + bus(sim) + mode + QStringList{kSample});
            EXPECT_EQ(r.exitCode, 1) << r.describe();
            EXPECT_TRUE(r.err.contains(": the connection was lost; the drive holds part of the "
                                       "download: download again; " +
                                       QString::fromUtf8(c.modeLeft) + "\n"))
                << r.describe();
            EXPECT_FALSE(r.err.contains("not named above")) << r.describe();
        }
    }
    for (const QStringList& mode : {QStringList{}, QStringList{"--application"}}) {
        SCOPED_TRACE(mode.join(' ').toStdString() + " drop after the scan");
        CSimProcess& sim = startSim({"--drop-after", "1"});
        const CCliResult r = cli(QStringList{"download"} + bus(sim) + mode + QStringList{kSample});
        EXPECT_EQ(r.exitCode, 1) << r.describe();
        EXPECT_TRUE(r.err.endsWith(": The drive's AP status (84.01) could not be read before the "
                                   "download: nothing was written.\n"))
            << r.describe();
        EXPECT_FALSE(r.err.contains("Edit mode")) << r.describe();
    }
}

// A download leaves the drive in Edit mode: a drive found in it may hold a download that was cut
// off, which the commands that read its program say (a warning; they still succeed).
TEST_F(CliOnlineTest, ADriveInEditModeIsNotedAsPossiblyHalfDownloaded)
{
    CSimProcess& sim = startSim({"--program", kSample});
    const QString notice = "quillon-cli: warning: The drive's AP program is in Edit mode (83.01 = "
                           "2), as a download leaves it: a download may not have finished.";
    for (const char* mode : {"Edit", "Stop"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(cli(QStringList{"set", "--online"} + bus(sim) + QStringList{"83.01", mode})
                      .exitCode,
                  0);
        for (const QStringList& command :
             {QStringList{"upload"} + bus(sim) + QStringList{path("x.ap")},
              QStringList{"program", "--online"} + bus(sim)}) {
            const CCliResult r = cli(command);
            EXPECT_EQ(r.exitCode, 0) << r.describe();
            EXPECT_EQ(r.err.contains(notice), QLatin1String(mode) == "Edit") << r.describe();
        }
    }
}

// A drive whose program is protected takes none of the program: the download is refused
// before its first write, and the drive holds what it held (the editor's downloads go the same
// way, programdownload::write).
TEST_F(CliOnlineTest, DownloadToAProtectedDriveWritesNothing)
{
    // Another program of the family: another first block and constant.
    const QString other = path("other.ap");
    ASSERT_TRUE(QFile::copy(kSample, other));
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(cli({"type", other, "1", "ADD"}).exitCode, 0);
    ASSERT_EQ(cli({"set", other, "85.01", "42"}).exitCode, 0);
    for (const QStringList& mode : {QStringList{}, QStringList{"--application"}}) {
        SCOPED_TRACE(mode.join(' ').toStdString());
        CSimProcess& sim = startSim({"--program", kSample});
        QString answer;
        ASSERT_TRUE(sim.panel("set 83.05 4711", &answer)) << answer.toStdString();
        ASSERT_TRUE(sim.panel("set 83.02 3", &answer)) << answer.toStdString();
        ASSERT_EQ(cli(QStringList{"upload"} + bus(sim) + QStringList{path("before.ap")}).exitCode,
                  0);

        const CCliResult r = cli(QStringList{"download"} + bus(sim) + mode + QStringList{other});
        EXPECT_EQ(r.exitCode, 2) << r.describe();
        EXPECT_EQ(r.err, "quillon-cli: " + other +
                             ": The drive's AP program is protected (84.01): nothing was written. "
                             "Unprotect the program, then download again.\n")
            << r.describe();
        const CCliResult same = cli(QStringList{"diff", path("before.ap"), "--online"} + bus(sim));
        EXPECT_EQ(same.exitCode, 0) << same.describe();
    }
}

// trend: a recording of the speed and a bit of the inputs as CSV rows, to a file or standard
// output; a lost link ends it with exit 1 and keeps the rows recorded before the loss.
TEST_F(CliOnlineTest, TrendRecordsCsvRowsUntilTheEndOrTheLostLink)
{
    CSimProcess& sim = startSim();
    const QStringList trend = QStringList{"trend", "--online"} + bus(sim) +
                              QStringList{"11.01", "13.01.2", "--interval", "50"};
    const QString csv = path("speed.csv");
    CCliResult r = cli(trend + QStringList{"--duration", "1", "--csv", csv});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "time (s),11.01 Motor speed (rpm),13.01.2 Digital inputs");
    // At most 20 samples in a second at 50 ms; the polling's 20 ms tick may stretch each
    // interval to the next tick.
    EXPECT_GE(lines.size() - 1, 12) << r.describe();
    EXPECT_LE(lines.size() - 1, 21) << r.describe();
    double before = -1;
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.split(',');
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        EXPECT_GT(fields[0].toDouble(), before) << line.toStdString();
        EXPECT_LE(fields[0].toDouble(), 1.0) << line.toStdString();
        before = fields[0].toDouble();
        EXPECT_EQ(fields[1], "0");
        EXPECT_EQ(fields[2], "0");
    }

    // Standard output without --csv; usage errors before the bus is touched.
    r = cli(trend + QStringList{"--duration", "0.2"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_TRUE(r.out.startsWith("time (s),11.01 Motor speed (rpm),")) << r.describe();
    for (const QStringList& bad : {QStringList{"--interval", "10", "--duration", "1", "11.01"},
                                   QStringList{"--interval", "50", "11.01"},
                                   QStringList{"--interval", "50", "--duration", "1", "84.00"}}) {
        r = cli(QStringList{"trend", "--online"} + bus(sim) + bad);
        EXPECT_EQ(r.exitCode, 2) << r.describe();
    }

    CSimProcess& dropping = startSim({"--drop-after", "40"});
    const QString lost = path("lost.csv");
    r = cli(QStringList{"trend", "--online"} + bus(dropping) +
            QStringList{"11.01", "--interval", "20", "--duration", "30", "--csv", lost});
    EXPECT_EQ(r.exitCode, 1) << r.describe();
    EXPECT_TRUE(r.err.contains("lost")) << r.describe();
    QFile kept(lost);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList rows = QString::fromUtf8(kept.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(rows.size(), 3) << r.describe();
    EXPECT_EQ(rows[1].section(',', 1), "0");
    // The read that found the link gone is a gap, never the last value again.
    EXPECT_EQ(rows.last().section(',', 1), "");
}

} // namespace

// The structural edits give the same program on the drive (which moves its own blocks on the
// 83.03 / 83.02 command) as on a file; outside the edit state the drive is not touched.
TEST_F(CliOnlineTest, EditsOnTheDriveMatchTheSameEditsOnAFile)
{
    const QString file = path("program.ap");
    CSimProcess& sim = startSimInEdit(file);
    ASSERT_EQ(onlineValue(sim, "83.01"), "Edit");

    const QList<QStringList> edits = {
        {"insert", "--before", "2", "--type", "TON"},
        {"remove", "4"},
        {"type", "3", "ADD"},
        {"connect", "3", "1", "--parameter", "84.09", "--bit", "3", "--inverted"},
        {"connect", "3", "2", "--constant", "-5"},
        {"connect", "2", "3", "--advanced", "1234"},
        {"output", "3", "--parameter", "12.03", "--inverted"},
        {"insert", "--after", "15"},
    };
    for (const QStringList& edit : edits) {
        QStringList offline = edit;
        offline.insert(1, file);
        const CCliResult onFile = cli(offline);
        ASSERT_EQ(onFile.exitCode, 0) << onFile.describe();
        QStringList online = edit;
        online.insert(1, QStringLiteral("--online"));
        for (int i = 0; i < bus(sim).size(); ++i)
            online.insert(2 + i, bus(sim).at(i));
        const CCliResult onDrive = cli(online);
        ASSERT_EQ(onDrive.exitCode, 0) << edit.join(' ').toStdString() << onDrive.describe();
        const CCliResult want = cli({"program", file});
        const CCliResult got = cli(QStringList{"program", "--online"} + bus(sim));
        EXPECT_EQ(QJsonDocument::fromJson(got.out.toUtf8()).object().value("blocks"),
                  QJsonDocument::fromJson(want.out.toUtf8()).object().value("blocks"))
            << edit.join(' ').toStdString();
    }
    EXPECT_EQ(onlineValue(sim, "83.02"), "Done") << "the drive has carried out its commands";

    // Stopped, every edit is refused before anything is written.
    ASSERT_EQ(cli(QStringList{"set", "--online"} + bus(sim) + QStringList{"83.01", "0"}).exitCode,
              0);
    const QString before = cli(QStringList{"program", "--online"} + bus(sim)).out;
    for (const QStringList& edit : edits) {
        QStringList online = edit;
        online.insert(1, QStringLiteral("--online"));
        for (int i = 0; i < bus(sim).size(); ++i)
            online.insert(2 + i, bus(sim).at(i));
        const CCliResult r = cli(online);
        EXPECT_EQ(r.exitCode, 2) << r.describe();
        EXPECT_EQ(r.err, "quillon-cli: AP program is not in the edit state. Unable to execute "
                         "operation\n")
            << r.describe();
    }
    EXPECT_EQ(cli(QStringList{"program", "--online"} + bus(sim)).out, before);
}

// As the editor's block dialog does, a type the block already has is not written again.
TEST_F(CliOnlineTest, ATypeTheBlockHasIsNotWrittenAgain)
{
    CSimProcess& sim = startSimInEdit(path("program.ap"));
    const auto writesOfType = [&](const QString& type, const QString& trace) {
        const CCliResult r = cli(QStringList{"type", "--online"} + bus(sim) +
                                 QStringList{"--trace", trace, "3", type});
        EXPECT_EQ(r.exitCode, 0) << r.describe();
        QFile f(trace);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << trace.toStdString();
        const QStringList rows = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        return rows.filter(QRegularExpression("^[^,]*,request,[^,]*,(6|16),")).size();
    };
    const QString other = onlineValue(sim, "84.16") == "ADD" ? "TON" : "ADD";
    EXPECT_EQ(writesOfType(other, path("first.csv")), 1);
    EXPECT_EQ(writesOfType(other, path("again.csv")), 0);
    EXPECT_EQ(onlineValue(sim, "84.16"), other);
}

TEST_F(CliOnlineTest, CheckOnlineReadsTheDrivesProgram)
{
    CSimProcess& sound = startSim({"--program", kSample});
    const CCliResult clean = cli(QStringList{"check", "--online"} + bus(sound));
    EXPECT_EQ(clean.exitCode, 0) << clean.describe();
    EXPECT_TRUE(clean.out.isEmpty()) << clean.describe();

    // A drive running the sample with block 2's time taken away: TON without its time.
    const QString faulty = path("faulty.ap");
    ASSERT_TRUE(QFile::copy(kSample, faulty));
    ASSERT_EQ(cli({"connect", faulty, "2", "2", "--undefined"}).exitCode, 0);
    CSimProcess& drive = startSim({"--program", faulty});
    const CCliResult found = cli(QStringList{"check", "--online", "--json"} + bus(drive));
    EXPECT_EQ(found.exitCode, 1) << found.describe();
    EXPECT_TRUE(found.out.contains("\"unconnectedInput\"")) << found.describe();
}

// A command that changes the drive each time it runs is sent once; after a spoiled answer the
// drive is read to tell whether it ran (and the command sent again only when it did not). With
// every 2nd, 3rd or 4th answer spoiled, the commands' own answers are spoiled in some runs: the
// drive must hold exactly the edit that the same command makes on a file, each step one block on.
TEST_F(CliOnlineTest, SpoiledAnswersNeverRunADriveCommandTwice)
{
    const QList<QStringList> edits = {{"remove", "1"},
                                      {"insert", "--before", "1", "--type", "ADD"}};
    // The bus options of a simulator of the sample that spoils every nth answer, in that mode;
    // with retries, which reads and values may use.
    const auto spoiling = [this](const char* every, const char* mode) {
        CSimProcess& sim = startSim({"--program", kSample, "--corrupt-every", every});
        QStringList options = bus(sim);
        options.replace(options.indexOf("--retries") + 1, "3");
        const CCliResult r =
            cli(QStringList{"set", "--online"} + options + QStringList{"83.01", mode});
        EXPECT_EQ(r.exitCode, 0) << r.describe();
        return options;
    };
    for (const char* every : {"2", "3", "4"}) {
        SCOPED_TRACE(std::string("every ") + every + " answer spoiled");
        for (const QStringList& edit : edits) {
            SCOPED_TRACE(edit.join(' ').toStdString());
            const QStringList options = spoiling(every, "Edit");
            const QString file = path("program.ap");
            QFile::remove(file);
            ASSERT_TRUE(QFile::copy(kSample, file));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            ASSERT_EQ(cli(QStringList{edit.first(), file} + edit.mid(1)).exitCode, 0);

            const CCliResult r = cli(QStringList{edit.first(), "--online"} + options + edit.mid(1));
            EXPECT_EQ(r.exitCode, 0) << r.describe();
            const CCliResult got = cli(QStringList{"program", "--online"} + options);
            ASSERT_EQ(got.exitCode, 0) << got.describe();
            EXPECT_EQ(programBlocks(got), programBlocks(cli({"program", file})));
        }

        const QStringList options = spoiling(every, "Stop");
        for (const char* block : {"1", "2", "3", "1"}) {
            const CCliResult r =
                cli(QStringList{"set", "--online"} + options + QStringList{"83.01", "4"});
            EXPECT_EQ(r.exitCode, 0) << r.describe();
            const CCliResult at =
                cli(QStringList{"get", "--online"} + options + QStringList{"84.03"});
            EXPECT_EQ(at.out.trimmed(), QStringLiteral("84.03\t") + block) << at.describe();
        }
    }
}

// The edits on a drive in edit whose program is protected go the editor's way and are refused
// by the drive: exit 2 with the drive's reason, nothing changed.
TEST_F(CliOnlineTest, EditsOnAProtectedDriveGiveTheDrivesReason)
{
    CSimProcess& sim = startSim({"--program", kSample});
    QString answer;
    for (const char* line : {"set 83.01 2", "set 83.05 4711", "set 83.02 3"})
        ASSERT_TRUE(sim.panel(line, &answer)) << answer.toStdString();
    const QString before = cli(QStringList{"program", "--online"} + bus(sim)).out;
    const QList<QStringList> edits = {{"type", "1", "ADD"},
                                      {"connect", "1", "2", "--constant", "5"},
                                      {"remove", "1"}};
    for (const QStringList& edit : edits) {
        SCOPED_TRACE(edit.join(' ').toStdString());
        const CCliResult r =
            cli(QStringList{edit.first(), "--online"} + bus(sim) + edit.mid(1));
        EXPECT_EQ(r.exitCode, 2) << r.describe();
        EXPECT_TRUE(r.err.contains("the drive refused the value (program protected)"))
            << r.describe();
    }
    EXPECT_EQ(cli(QStringList{"program", "--online"} + bus(sim)).out, before);
}

// --trace on both sides of one upload from a drive that spoils every third answer: the tool's
// frames and the drive's agree on every request and on the spoiled answers; a trace target
// that is not a regular file is refused before the bus is used.
TEST_F(CliOnlineTest, TracesOfToolAndDriveAgreeOnEveryFrame)
{
    const QString driveTrace = path("drive.csv");
    CSimProcess& sim = startSim({"--corrupt-every", "3", "--trace", driveTrace});
    const QString toolTrace = path("tool.csv");
    const CCliResult upload =
        cli(QStringList{"upload"} + bus(sim) +
            QStringList{"--retries", "2", "--trace=" + toolTrace, path("up.ap")});
    ASSERT_EQ(upload.exitCode, 0) << upload.describe();
    sim.stop();
    auto rows = [](const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    };
    const QStringList tool = rows(toolTrace);
    const QStringList drive = rows(driveTrace);
    const QString header = "time,direction,node,function,address,count,bytes,status,response_ms";
    ASSERT_FALSE(tool.isEmpty());
    ASSERT_FALSE(drive.isEmpty());
    EXPECT_EQ(tool.first(), header);
    EXPECT_EQ(drive.first(), header);
    const QStringList toolRequests = tool.filter(",request,");
    EXPECT_GT(toolRequests.size(), 19); // every group once, and the spoiled ones again
    EXPECT_EQ(toolRequests.size(), drive.filter(",request,").size());
    EXPECT_GT(tool.filter(QRegularExpression(",request,.*,bad-answer,")).size(), 0);
    EXPECT_EQ(tool.filter(QRegularExpression(",request,.*,bad-answer,")).size(),
              drive.filter(QRegularExpression(",request,.*,bad-answer,")).size());

    ASSERT_EQ(::mkfifo(path("fifo").toLocal8Bit().constData(), 0600), 0);
    const CCliResult refused = cli(QStringList{"get", "--online"} + bus(sim) +
                                   QStringList{"--trace", path("fifo"), "8401"});
    EXPECT_EQ(refused.exitCode, 2) << refused.describe();
    EXPECT_TRUE(refused.err.contains("fifo")) << refused.describe();
}
