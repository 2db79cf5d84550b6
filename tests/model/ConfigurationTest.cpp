#include "model/Configuration.h"

#include "zdrcom32/BusSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A configuration for a program that lives in a temporary folder.
class ConfigurationTest : public ::testing::Test
{
protected:
    // The tests never create this program file. Its path serves to derive the folder in which the
    // ini file is expected.
    QString exe() const { return m_dir.filePath("TaldorQuillon"); }
    QString ini() const { return m_dir.filePath("czdr2.ini"); }
    // A failed `ASSERT_TRUE` leaves this helper but not the test that called it, which would carry
    // on without the file. The file is closed when `file` goes out of scope, so the bytes are on
    // disk before a configuration reads them.
    void writeIni(const QByteArray& bytes)
    {
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened gives an empty string, so a later `contains` check fails
    // instead of stopping the run.
    QString iniText() const
    {
        QFile file(ini());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir m_dir;
};

// Holds the eleven keys that make the section complete, with values unlike the defaults, so a
// reset shows at once. Device is left out because a section counts as complete without it.
const char* const kFullBus = "[ActiveBusSettings]\nBaudRate=19200\nByteSize=7\nCommPort=3\n"
                             "FlowControl=1\nParity=2\nStopBits=1\nTimeOut=300\nFirstNode=2\n"
                             "LastNode=5\nRetries=1\nPramixSeries=1\n";

} // namespace

TEST_F(ConfigurationTest, NoFileGivesDefaultsWrittenBackAndTheSimulatedDrive)
{
    CConfiguration config(exe());
    EXPECT_EQ(config.GetPath(), ini());
    QString message;
    EXPECT_TRUE(config.ReadFile(&message));
    // A first start: the notice alone, no "Cannot read ...: No such file or directory".
    EXPECT_EQ(message, CConfiguration::defaultMissingNotice().trimmed());
    EXPECT_EQ(config.GetStartInOnlineMode(), 1);
    EXPECT_EQ(config.GetWorkingDirectory(), QDir::currentPath());
    EXPECT_EQ(config.GetLanguageFile(), "zdreng.dll");
    const CBusSettings* bus = config.GetActiveBusSettings();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->GetDevice(), "sim");
    EXPECT_EQ(bus->GetBaudRate(), 9600u);
    EXPECT_EQ(bus->IsUserSettings(), 1);
    const QString text = iniText();
    for (const char* key : {"StartInOnlineMode=1", "Language=zdreng.dll", "BaudRate=9600",
                            "Retries=4", "PramixSeries=0", "Device=sim", "WorkingDirectory="})
        EXPECT_TRUE(text.contains(key)) << key;

    // The next run finds the file and the same settings.
    CConfiguration next(exe());
    next.ReadFile(&message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(next.GetActiveBusSettings()->GetDevice(), "sim");
}

TEST_F(ConfigurationTest, OneMissingBusKeyResetsTheWholeSection)
{
    QByteArray bytes(kFullBus);
    bytes.replace("Retries=1\n", "");
    // The unrelated section is there to show that rewriting the bus section keeps foreign keys.
    writeIni("[Other]\nx=1\n" + bytes);
    CConfiguration config(exe());
    QString message;
    config.ReadFile(&message);
    EXPECT_EQ(message, "");
    const CBusSettings* bus = config.GetActiveBusSettings();
    EXPECT_EQ(bus->GetBaudRate(), 9600u); // set before, reset now
    EXPECT_EQ(bus->GetCommPort(), 1);
    EXPECT_EQ(bus->GetRetries(), 4);
    EXPECT_EQ(bus->GetStopBits(), 2);
    EXPECT_EQ(bus->IsForceLargeDriveIdentifyEnabled(), 0);
    EXPECT_EQ(bus->GetDevice(), ""); // an existing file without Device keeps CommPort
    const QString text = iniText();
    EXPECT_TRUE(text.contains("BaudRate=9600"));
    EXPECT_TRUE(text.contains("Retries=4"));
    EXPECT_TRUE(text.contains("x=1"));
    // The simulated drive is the default for a missing file only. Writing Device here would change
    // which connection an existing installation uses.
    EXPECT_FALSE(text.contains("Device"));
}

TEST_F(ConfigurationTest, CompleteSectionsAreTakenAsTheyStand)
{
    // `kFullBus` ends with a line break inside its section, so the Device line that follows still
    // belongs to ActiveBusSettings. The secondary section has one key of the set and is therefore
    // incomplete, which makes its parity come from the defaults.
    writeIni(QByteArray(kFullBus) +
             "Device=tcp:127.0.0.1:1502\n"
             "[Environment]\nWorkingDirectory=\n[Resource]\nLanguage=ZDRGER.DLL\n"
             "[Startup]\nStartInOnlineMode=0\n"
             "[SecondaryBusSettings]\nBaudRate=1\n");
    CConfiguration config(exe());
    QString message;
    config.ReadFile(&message);
    EXPECT_EQ(config.GetWorkingDirectory(), ""); // empty is used unchanged
    EXPECT_EQ(config.GetLanguageFile(), "ZDRGER.DLL");
    EXPECT_EQ(config.GetStartInOnlineMode(), 0);
    const CBusSettings* bus = config.GetActiveBusSettings();
    EXPECT_EQ(bus->GetBaudRate(), 19200u);
    EXPECT_EQ(bus->GetByteSize(), 7);
    EXPECT_EQ(bus->GetCommPort(), 3);
    EXPECT_EQ(bus->GetFlowControl(), 1);
    EXPECT_EQ(bus->GetParity(), 2);
    EXPECT_EQ(bus->GetStopBits(), 1);
    EXPECT_EQ(bus->GetTimeOut(), 300u);
    EXPECT_EQ(bus->GetFirstNode(), 2);
    EXPECT_EQ(bus->GetLastNode(), 5);
    EXPECT_EQ(bus->GetRetries(), 1);
    EXPECT_EQ(bus->IsForceLargeDriveIdentifyEnabled(), 1);
    EXPECT_EQ(bus->GetDevice(), "tcp:127.0.0.1:1502");
    // The secondary section's parity default is 1.
    EXPECT_EQ(config.GetBusSettings("SecondaryBusSettings")->GetParity(), 1);
    EXPECT_TRUE(iniText().contains("BaudRate=19200")); // the active section was not touched
}

TEST_F(ConfigurationTest, MissingResourceSectionGivesTheEnglishLanguageFile)
{
    writeIni("[Startup]\nStartInOnlineMode=1\n");
    CConfiguration config(exe());
    QString message;
    config.ReadFile(&message);
    EXPECT_EQ(config.GetLanguageFile(), "zdreng.dll");
    EXPECT_TRUE(iniText().contains("[Resource]"));
}

// Where the file lies for a program of each layout: beside it in a portable folder (its data
// beside it, or no installed data folder at all), in $XDG_CONFIG_HOME/quillon for an installed
// program (bin/ with share/quillon beside it, as under /usr or ~/.local) and for a folder that
// cannot take the file (here: one that does not exist; root ignores permission bits).
TEST_F(ConfigurationTest, FileLiesBesideAPortableProgramElseInTheUserFolder)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const QString root = m_dir.path();
    ASSERT_TRUE(QDir().mkpath(root + "/installed/bin"));
    ASSERT_TRUE(QDir().mkpath(root + "/installed/share/quillon"));
    ASSERT_TRUE(QDir().mkpath(root + "/portable/bin"));
    ASSERT_TRUE(QDir().mkpath(root + "/portable/share/quillon"));
    QFile bundle(root + "/portable/bin/vexomE.rcc");
    ASSERT_TRUE(bundle.open(QIODevice::WriteOnly));
    const QString user = home.filePath("quillon/czdr2.ini");
    const struct
    {
        const char* program;
        QString expected;
    } cases[] = {
        {"installed/bin/TaldorQuillon", user},
        {"portable/bin/TaldorQuillon", root + "/portable/bin/czdr2.ini"},
        {"TaldorQuillon", root + "/czdr2.ini"},
        {"gone/TaldorQuillon", user},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CConfiguration::pathFor(root + '/' + c.program), c.expected) << c.program;

    // The editor makes the folder and writes its defaults there; bin/ stays as it was.
    {
        CConfiguration editor(root + "/installed/bin/TaldorQuillon");
        QString message;
        editor.ReadFile(&message);
        editor.GetStartInOnlineMode();
    }
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(QFile::exists(user));
    EXPECT_FALSE(QFile::exists(root + "/installed/bin/czdr2.ini"));
}

// The tools read the shared file with the same defaults as the editor but never write it.
TEST_F(ConfigurationTest, DefaultsKeptInMemoryLeaveTheFileAlone)
{
    // Calls the getters as well as `ReadFile`, because a default could be written by either. The
    // returned bus settings come from `config`, so callers use them while that object is alive.
    const auto readAll = [this](CConfiguration& config) {
        QString message;
        config.ReadFile(&message);
        config.GetStartInOnlineMode();
        config.GetWorkingDirectory();
        EXPECT_EQ(config.GetLanguageFile(), "zdreng.dll");
        return config.GetActiveBusSettings();
    };
    {
        CConfiguration missing(exe(), CConfiguration::Defaults::KeptInMemory);
        const CBusSettings* bus = readAll(missing);
        EXPECT_EQ(bus->GetDevice(), "sim");
        // The fallback values without a file have to match those of a default-constructed
        // `CBusSettings`.
        EXPECT_EQ(bus->GetStopBits(), CBusSettings().GetStopBits());
        EXPECT_FALSE(QFile::exists(ini()));
    }
    QByteArray partial(kFullBus);
    partial.replace("Retries=1\n", "");
    writeIni(partial);
    CConfiguration config(exe(), CConfiguration::Defaults::KeptInMemory);
    const CBusSettings* bus = readAll(config);
    EXPECT_EQ(bus->GetBaudRate(), 9600u); // the section's reset to defaults, in memory only
    // Comparing the whole text, not single keys, also catches a change of order or an added
    // section.
    EXPECT_EQ(iniText(), QString::fromLatin1(partial));
}
