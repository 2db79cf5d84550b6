/*
 * Writes small tab-separated texts to real files, loads them and checks the tables that come out,
 * after checking the tokenizer and the line reader by themselves. In the fixture, write() puts the
 * bytes on disk, and load() resets one shared description object, sets the language and reads the
 * file. What load() returns refers to that shared object, so a later load changes what an earlier
 * reference shows. Language 0 is English and 1 German; several checks turn on whether a lookup
 * falls back to English.
 */
#include "model/DescriptionFile.h"
#include "model/StringTokenizer.h"
#include "model/TextLineFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the bytes to a file in a temporary folder and loads it with the language given.
class DescriptionFileTest : public ::testing::Test
{
protected:
    // Takes a fresh name for each call (d0.txt, d1.txt and so on), so one test can write several
    // files. The local QFile flushes and closes on return, which is why the caller can read the
    // path at once.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString("d%1.txt").arg(m_count++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Builds little-endian UTF-16 by hand: the mark FF FE, then the low byte of each code unit
    // before the high one. α is U+03B1 and becomes B1 03.
    static QByteArray utf16(const QString& text)
    {
        QByteArray bytes("\xFF\xFE", 2);
        for (QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
        return bytes;
    }
    // Replaces the shared object first, so no table of an earlier case survives, and only then
    // sets the language, which the reset would otherwise discard. A failed load is recorded as a
    // test failure, but the reference is still returned.
    CDescriptionFile& load(const QByteArray& bytes, int language = 0)
    {
        m_file = CDescriptionFile();
        m_file.SetLanguageIndex(language);
        QString error;
        EXPECT_TRUE(m_file.Load(write(bytes), &error)) << error.toStdString();
        return m_file;
    }
    QTemporaryDir m_dir;
    int m_count = 0;
    CDescriptionFile m_file;
};

// VAN and OUTPUT carry only an English text while the other named lines carry both languages, so
// loading this with language 1 shows which lookups fall back.
const char* const kExample = "UPDATE\tVALUES\t1000\n"
                             "UPDATE\tSTATUS\t500\n"
                             "PAR\t8304\n"
                             "TYPE\t3\t1\t0\t1\t1\n"
                             "PAN\t8404\tName EN\tName DE\n"
                             "VAN\t8404\t3\tText EN\n"
                             "DS\t8405\tText EN\tText DE\n"
                             "OUTPUT\t1901\tText EN\n"
                             "OUTSIGNAL\t8405\t0\tText EN\tText DE\n"
                             "INPUT\t8409\t2\tText EN\tText DE\n";

} // namespace

TEST(StringTokenizer, SplitsLikeTheDescriptionReaderNeeds)
{
    // The loop yields nothing for a text without a separator, not the text itself. Once there is a
    // separator, empty fields count: one tab alone gives two empty tokens.
    struct
    {
        QString text;
        QStringList tokens; // as HasMoreTokens / NextToken hand them out
    } const cases[] = {
        {"a\tb\tc", {"a", "b", "c"}},
        {"a\t\tc", {"a", "", "c"}},
        {"a\t", {"a", ""}},
        {"\t", {"", ""}},
        {"alone", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        CStringTokenizer t(c.text, "\t");
        QStringList tokens;
        while (t.HasMoreTokens())
            tokens << t.NextToken();
        EXPECT_EQ(tokens, c.tokens) << c.text.toStdString();
    }
    CStringTokenizer alone("PAR8304", "\t");
    EXPECT_EQ(alone.NextToken(), ""); // the keyword of a line without a tab is empty
    EXPECT_FALSE(alone.HasMoreTokens());
    CStringTokenizer blanks("x y");
    EXPECT_EQ(blanks.NextToken(), "x"); // blank is the default separator
    EXPECT_EQ(blanks.NextToken(), "y");
}

TEST_F(DescriptionFileTest, TextLineFileReadsBothEncodingsAndLineEnds)
{
    CTextLineFile file;
    // One file mixes CRLF, LF, an empty line and a last line without an end. The single byte E4 is
    // not valid UTF-8 here and must come out as ä.
    ASSERT_TRUE(file.Open(write("one\r\ntwo\nth\xE4ree\r\n\nlast")));
    EXPECT_FALSE(file.IsUnicode());
    QStringList lines;
    QString line;
    while (file.ReadString(line))
        lines << line;
    // The empty line arrives with ReadString still returning true, so the return value, not the
    // text, marks the end of the file.
    EXPECT_EQ(lines, QStringList({"one", "two", QString::fromUtf8("thäree"), "", "last"}));

    ASSERT_TRUE(file.Open(write(utf16(QString::fromUtf8("α\tβ\r\nzwei\r\n")))));
    EXPECT_TRUE(file.IsUnicode());
    lines.clear();
    while (file.ReadString(line))
        lines << line;
    EXPECT_EQ(lines, QStringList({QString::fromUtf8("α\tβ"), "zwei"}));
    EXPECT_FALSE(file.Open(m_dir.filePath("missing.txt")));
}

TEST_F(DescriptionFileTest, TheExampleFileGivesEveryTable)
{
    for (int language : {0, 1}) {
        const CDescriptionFile& d = load(kExample, language);
        int ms = -1;
        EXPECT_TRUE(d.GetInterval(1, &ms));
        EXPECT_EQ(ms, 1000);
        EXPECT_TRUE(d.GetInterval(0, &ms));
        EXPECT_EQ(ms, 500);
        ms = 42;
        EXPECT_FALSE(d.GetInterval(2, &ms));
        EXPECT_EQ(ms, 42); // the caller's default stays
        EXPECT_EQ(d.GetDisplayedParameters(), QList<quint16>({8304}));
        // The TYPE line gives type 3 the flags 1 0 1 1 for inputs 1 to 4, so input 2 is no word
        // input, and neither is a number past the four.
        EXPECT_TRUE(d.IsWordInput(3, 1));
        EXPECT_FALSE(d.IsWordInput(3, 2));
        EXPECT_TRUE(d.IsWordInput(3, 3));
        EXPECT_TRUE(d.IsWordInput(99, 2)); // not listed: word inputs only
        EXPECT_FALSE(d.IsWordInput(3, 5));
        EXPECT_EQ(d.GetParameterName(8404), language ? "Name DE" : "Name EN");
        bool found = false;
        EXPECT_EQ(d.GetValueName("8404", 3, &found), "Text EN");
        EXPECT_TRUE(found);
        // Looks at the chosen language only: GetValueName finds the English text under German, yet
        // HasValueNames says no.
        EXPECT_EQ(d.HasValueNames("8404"), language == 0);
        EXPECT_EQ(d.GetValueName("8404", 4, &found), "N/A");
        EXPECT_FALSE(found);
        QList<quint16> regs;
        EXPECT_TRUE(d.GetDataStoragePointers(&regs));
        EXPECT_EQ(regs, QList<quint16>({8405}));
        EXPECT_EQ(d.GetDataStoragePointerName(8405), language ? "Text DE" : "Text EN");
        EXPECT_TRUE(d.GetOutputDestinations(&regs)); // German falls back to English
        // The list still held 8405 from the call before, so this also shows that it is replaced
        // and not extended.
        EXPECT_EQ(regs, QList<quint16>({1901}));
        EXPECT_EQ(d.GetOutputDestinationName(1901), "Text EN");
        EXPECT_TRUE(d.GetOutputSignalPointers(&regs));
        EXPECT_EQ(regs, QList<quint16>({8405}));
        EXPECT_EQ(d.GetOutputSignalPointerNumber(8405), "0");
        EXPECT_TRUE(d.GetInputSignals(&regs));
        EXPECT_EQ(regs, QList<quint16>({8409}));
        EXPECT_EQ(d.GetInputSignalBit(8409), 2);
        EXPECT_EQ(d.GetInputSignalName(8409), language ? "Text DE" : "Text EN");
    }
}

TEST_F(DescriptionFileTest, FieldRulesOfTheLineHandlers)
{
    // English / German name of 8404 for each line on its own.
    struct
    {
        const char* line;
        const char* english;
        const char* german;
    } const names[] = {
        {"PAN\t\t8404\t\tName", "Name", "Name"}, // skipped empties; German falls back
        {"PAN\t8404\tName\t", "Name", "Name"},   // the trailing empty field copies language 0
        {"PAN\t8404\tA\t\tC", "A", "A"},         // column 1 gets A, column 2 gets C
        {"PAN\t8404", "", ""},
        {"pan\t8404\tName", "", ""},  // keywords are case-sensitive
        {"PAN 8404 Name", "", ""},    // no tab: ignored
        {"PAN\tx8404\tName", "", ""}, // a key that is no number reads as 0
    };
    for (const auto& c : names) {
        EXPECT_EQ(load(c.line, 0).GetParameterName(8404), c.english) << c.line;
        EXPECT_EQ(load(c.line, 1).GetParameterName(8404), c.german) << c.line;
    }
    EXPECT_EQ(load("PAN\tx8404\tName").GetParameterName(0), "Name");
    // Only the trailing-tab line gives German a record of its own.
    EXPECT_FALSE(load("PAN\t\t8404\t\tName").languages().contains(1));
    EXPECT_TRUE(load("PAN\t8404\tName\t").languages().contains(1));
    EXPECT_EQ(load("PAN\t8404\tA\t\tC").languages().value(2).parameterNames.value(8404), "C");
    // A later line overwrites language by language.
    const CDescriptionFile& d = load("PAN\t8404\tOld EN\tOld DE\nPAN\t8404\tNew EN\n", 1);
    EXPECT_EQ(d.GetParameterName(8404), "Old DE");
    // Read from the table directly, because GetParameterName answers with the German name while
    // language 1 is chosen.
    EXPECT_EQ(d.languages().value(0).parameterNames.value(8404), "New EN");
}

TEST_F(DescriptionFileTest, UpdateAndTypeLines)
{
    // A word that is no category is passed over (X), and of several numbers the last counts, so
    // 100 then 200 gives 200. Numbers are read as far as they go: 1a5 gives 1. A category in small
    // letters or without a number sets nothing.
    struct
    {
        const char* line;
        int category;
        int ms; // -1: not set
    } const updates[] = {
        {"UPDATE\tX\tVALUES\t100\t200", 1, 200}, {"UPDATE\tVALUES", 1, -1},
        {"UPDATE\t\tTIMELEVEL\t\t300", 5, 300},  {"UPDATE\tDATASTORAGE\t1a5", 3, 1},
        {"UPDATE\tCONSTANTS\t-5", 2, -5},        {"UPDATE\tvalues\t100", 1, -1},
    };
    for (const auto& c : updates) {
        int ms = -1;
        load(c.line).GetInterval(c.category, &ms);
        EXPECT_EQ(ms, c.ms) << c.line;
    }
    // The four fields after the type become bits 0 to 3, and a type enters the table only when all
    // four are there. A field of 1 or an empty one sets its bit; 0, yes and a 1 with a leading
    // blank leave it clear. So 1, empty, 0, 1 gives 1 + 2 + 8 = 0x0B, and a trailing tab supplies
    // the fourth field of 0, 0, 0, empty, giving 0x08.
    struct
    {
        const char* line;
        int flags; // -1: the type is not in the table
    } const types[] = {
        {"TYPE\t7\t1\t\t0\t1", 0x0B},       {"TYPE\t7\t0", -1},
        {"TYPE\t7\t0\t0\t0", -1},           {"TYPE\t7\t0\t0\t0\t", 0x08},
        {"TYPE\t\t7\tyes\t1\t 1\t1", 0x0A},
    };
    for (const auto& c : types) {
        const CDescriptionFile& d = load(c.line);
        EXPECT_EQ(d.typeFlags().contains(7) ? d.typeFlags().value(7) : -1, c.flags) << c.line;
    }
    const CDescriptionFile& d = load("TYPE\t7\t1\t\t0\t1");
    EXPECT_TRUE(d.IsWordInput(7, 1));
    EXPECT_TRUE(d.IsWordInput(7, 2));
    EXPECT_FALSE(d.IsWordInput(7, 3));
    EXPECT_TRUE(load("TYPE\t7\t0").IsWordInput(7, 1));
}

TEST_F(DescriptionFileTest, SortedListsKeepRepetitionsAndBitLookups)
{
    const CDescriptionFile& d = load("INPUT\t8409\t5\tFive\n"
                                     "INPUT\t8409\t2\tTwo\n"
                                     "INPUT\t1101\t0\tSpeed\n"
                                     "INPUT\t65535\t1\tTop\n"
                                     "PAR\t8415\nPAR\t8304\nPAR\t8415\n",
                                     1);
    QList<quint16> regs;
    EXPECT_TRUE(d.GetInputSignals(&regs));
    EXPECT_EQ(regs, QList<quint16>({1101, 8409, 8409, 65535}));
    EXPECT_EQ(d.GetInputSignalName(8409), "Two"); // through the fallback to English
    // 0 is also a valid bit number (1101 uses it), so the result alone does not tell that the
    // entry is missing.
    EXPECT_EQ(d.GetInputSignalBit(8409), 0);      // no fallback: German has no entry
    // Unlike the input signals, these keep the order of the file.
    EXPECT_EQ(d.GetDisplayedParameters(), QList<quint16>({8415, 8304, 8415}));
    QList<quint16> none{1};
    EXPECT_FALSE(d.GetOutputDestinations(&none));
    EXPECT_TRUE(none.isEmpty());
    // load() reuses the one object: d now sees each new file.
    EXPECT_EQ(load("INPUT\t8409\t5\tFive\nINPUT\t8409\t2\tTwo\n").GetInputSignalBit(8409), 2);
    EXPECT_EQ(d.GetInputSignalName(8409), "Two");
    EXPECT_EQ(load("INPUT\t8409\t17\tFar\n").GetInputSignalName(8409), "");
}

TEST_F(DescriptionFileTest, ValueNameLookups)
{
    const CDescriptionFile& d = load("VAN\t8304\t1\t2 ms\t2 ms\n"
                                     "VAN\t8304\t2\t10 ms\tzehn ms\n"
                                     "VAN\t8304\t-1\tminus\n"
                                     "VAN\t8404\t1\tADD\n",
                                     1);
    bool found = false;
    EXPECT_EQ(d.GetValueName("8304", 2, &found), "zehn ms");
    EXPECT_EQ(d.GetValueName("8404", 1, &found), "ADD"); // English only: fallback
    EXPECT_TRUE(found);
    EXPECT_FALSE(d.HasValueNames("8404"));
    EXPECT_TRUE(d.HasValueNames(" 8304"));
    EXPECT_EQ(d.GetValueName("8304", 65535, &found), "N/A"); // -1 is never found
    EXPECT_FALSE(found);
    std::map<int, QString> names;
    EXPECT_TRUE(d.GetValueNames("8304", &names));
    EXPECT_EQ(names.size(), 2u);
    EXPECT_FALSE(d.GetValueNames("8404", &names));
    int value = 0;
    EXPECT_TRUE(d.GetValueOfName("8304", "zehn ms", &value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(d.GetValueOfName("8304", "10 ms", &value)); // no fallback
    // The reverse lookup stays in the chosen language, so a name shown through the fallback cannot
    // be turned back into its value.
    EXPECT_FALSE(d.GetValueOfName("8404", "ADD", &value));
}

TEST_F(DescriptionFileTest, EncodingsAndFailure)
{
    // The literal is split after DF because the e that follows is a hex digit and would be taken
    // into the escape.
    const CDescriptionFile& latin = load("PAN\t8404\tGr\xF6\xDF"
                                         "e\tM\xE4rz\n",
                                         1);
    EXPECT_FALSE(latin.IsUnicode());
    EXPECT_EQ(latin.GetParameterName(8404), QString::fromUtf8("März"));
    // This load also resets the object that latin refers to, so the checks on latin have to come
    // before it.
    const CDescriptionFile& wide =
        load(utf16(QString::fromUtf8("PAN\t8404\tSize\tGröße\r\nPAR\t8304\r\n")), 1);
    EXPECT_TRUE(wide.IsUnicode());
    EXPECT_EQ(wide.GetParameterName(8404), QString::fromUtf8("Größe"));
    EXPECT_EQ(wide.GetDisplayedParameters(), QList<quint16>({8304}));

    CDescriptionFile missing;
    QString error;
    const QString path = m_dir.filePath("none.txt");
    EXPECT_FALSE(missing.Load(path, &error));
    EXPECT_EQ(error, "Failed to open file: " + path);
    EXPECT_FALSE(missing.IsLoaded());
}
