// quillon-cli in the configured language: every report of a refused input in German (the
// tests' own list of English words finds none in it), --help in English either way.

#include "support/ChildProcess.h"
#include "tests/texts/EnglishWords.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A portable folder of its own: quillon-cli with the drive databases, a sample program and a
// czdr2.ini naming the language file.
class CliLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_program = copyProgramWithDatabases(QStringLiteral("quillon-cli"), m_dir.path());
        ASSERT_FALSE(m_program.isEmpty());
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLON_BIN_DIR "/samples/brake-release.ap"),
                                m_dir.filePath(QStringLiteral("p.ap"))));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("p.ap")),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    void useLanguage(const char* file)
    {
        QFile ini(m_dir.filePath(QStringLiteral("czdr2.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Text));
        ini.write(QByteArray("[Resource]\nLanguage=") + file + "\n");
    }
    CProgramRun cli(const QStringList& arguments)
    {
        return runProgram(m_program, arguments, m_dir.path());
    }
    QTemporaryDir m_dir;
    QString m_program;
};

struct RefusalCase
{
    QStringList arguments;
    const char* german; ///< a part of the German report
    int exitCode = 2;
};

TEST_F(CliLanguageTest, RefusalsAreReportedInGerman)
{
    useLanguage("zdrger.dll");
    const RefusalCase cases[] = {
        {{"get", "missing.ap", "8301"}, "Die Datei kann nicht geöffnet werden"},
        {{"set", "p.ap", "8501", "abc"}, "ist keine Zahl"},
        {{"set", "p.ap", "1301", "-1"}, "passt nicht zum Datentyp U16"},
        {{"get", "p.ap", "9999"}, "Parameter 99.99 nicht gefunden"},
        {{"get", "p.ap", "84.x"}, "ist kein Register"},
        {{"set", "p.ap", "8305", "1"}, "Kennwort"},
        {{"new", "--family", "other", "x.ap"}, "unbekannte Antriebsfamilie"},
        {{"remove", "p.ap", "17"}, "keine Bausteinnummer"},
        {{"insert", "p.ap", "--after", "16"}, "nach Baustein 16"},
        {{"description", "p.ap", "--language", "5"}, "--language nimmt 0 oder 1"},
        {{"frobnicate"}, "unbekannter Befehl"},
        {{"scan", "--device", "nonsense"}, "ist kein Busgerät"},
        {{"scan", "--retries", "x"}, "nimmt eine ganze Zahl"},
    };
    for (const RefusalCase& c : cases) {
        const CProgramRun run = cli(c.arguments);
        // The report is the first line; an unknown command's usage list after it is help.
        const QString report = run.err.section(QLatin1Char('\n'), 0, 0);
        const QString where = c.arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") + report;
        EXPECT_EQ(run.exitCode, c.exitCode) << where.toStdString();
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.german))) << where.toStdString();
        EXPECT_FALSE(englishwords::looksEnglish(report))
            << where.toStdString() << " has " << englishwords::in(report).join(' ').toStdString();
    }
}

TEST_F(CliLanguageTest, HelpStaysEnglishWhatTheToolReportsFollowsTheLanguage)
{
    for (const char* language : {"zdreng.dll", "zdrger.dll"}) {
        useLanguage(language);
        const CProgramRun help = cli({"--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.contains("Exit codes:")) << language;
        const CProgramRun usage = cli({"get", "--help"});
        EXPECT_TRUE(usage.out.startsWith("usage: quillon-cli get")) << language;
    }
    useLanguage("zdreng.dll");
    EXPECT_TRUE(cli({"get", "p.ap", "9999"}).err.contains("parameter 99.99 not found"));
}

} // namespace
