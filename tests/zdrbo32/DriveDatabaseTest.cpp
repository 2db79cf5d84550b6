/*
 * Checks how CDriveDatabase finds, reads and refuses drive description files, and what can be
 * looked up afterwards. The FamilyDatabase tests run once for each drive family on the file that
 * locate finds, loaded anew in SetUp. The plain tests mostly write small tab-separated files into
 * a temporary folder, load them and compare either the values or the error text. A register number
 * throughout is the group times 100 plus the parameter's index, so 8304 is parameter 4 of group
 * 83. The last test damages a real file at random and accepts either a clean refusal or a
 * consistent database.
 */
#include "TestFiles.h"

#include "zdrbo32/DataFolders.h"
#include "zdrbo32/DriveDatabase.h"

#include <gtest/gtest.h>
#include <QDir>

#include <cmath>
#include <iterator>
#include <random>

namespace {

// What the file of one family must say about its drive. The family field also goes to locate and
// becomes the end of the test's name.
struct Family
{
    const char* family;
    int modelCode;
    int modelNumber;
    const char* firmware;
    const char* name;
};

class FamilyDatabase : public ::testing::TestWithParam<Family>
{
protected:
    // GoogleTest builds a new fixture for each test, so no test sees changes another made to m_db.
    // A failed ASSERT here also skips the test body, which would otherwise check an empty
    // database.
    void SetUp() override
    {
        const QString path = CDriveDatabase::locate(QString::fromUtf8(GetParam().family));
        ASSERT_FALSE(path.isEmpty());
        QString error;
        ASSERT_TRUE(m_db.load(path, &error)) << error.toStdString();
    }
    CDriveDatabase m_db;
};

} // namespace

TEST_P(FamilyDatabase, IdentificationAndSize)
{
    const Family& f = GetParam();
    EXPECT_EQ(m_db.family, QString::fromUtf8(f.family));
    EXPECT_EQ(m_db.kind, 2);
    EXPECT_EQ(m_db.modelCode, f.modelCode);
    EXPECT_EQ(m_db.modelNumber, f.modelNumber);
    EXPECT_EQ(m_db.firmware, QString::fromUtf8(f.firmware));
    EXPECT_EQ(m_db.driveName, QString::fromUtf8(f.name));
    EXPECT_GE(m_db.parameterCount(), 300);
    EXPECT_LE(m_db.parameterCount(), 500);
    EXPECT_GE(m_db.groups.size(), 15);
    // Strictly rising indices rule out both unsorted groups and two groups with the same index.
    for (int i = 1; i < m_db.groups.size(); ++i)
        EXPECT_LT(m_db.groups[i - 1].index, m_db.groups[i].index);
}

TEST_P(FamilyDatabase, ProgramGroups)
{
    // Expected size of a group and the settings that every one of its parameters shares; type is
    // compared with typeCode and data with dataType.
    struct Range
    {
        int group;
        int count;
        int type;
        int data;
        double min;
        double max;
    };
    // Data storage, constants and output signals: writable S16 over the whole word.
    const Range ranges[] = {{19, 12, 1, 2, -32768, 32767},
                            {85, 10, 1, 2, -32768, 32767},
                            {86, 16, 1, 2, -32768, 32767}};
    for (const Range& r : ranges) {
        const CGroupSpec* g = m_db.findGroup(r.group);
        // These two checks are fatal because the loop below reads through g and indexes up to
        // r.count - 1.
        ASSERT_NE(g, nullptr) << r.group;
        ASSERT_EQ(g->parameters.size(), r.count) << r.group;
        for (int i = 0; i < r.count; ++i) {
            const CParameterSpec& p = g->parameters[i];
            // The index must follow the position without gaps: group 19 with 12 parameters holds
            // exactly registers 1901 to 1912.
            EXPECT_EQ(p.index, i + 1);
            EXPECT_EQ(p.typeCode, r.type) << p.registerNumber();
            EXPECT_EQ(p.dataType, r.data) << p.registerNumber();
            EXPECT_EQ(p.minimum, r.min) << p.registerNumber();
            EXPECT_EQ(p.maximum, r.max) << p.registerNumber();
        }
    }

    struct Control
    {
        int reg;
        double min;
        double max;
    };
    // Group 83 has a separate range for each register, so they are listed one by one, in contrast
    // to the uniform groups above.
    const Control controls[] = {{8301, 0, 4}, {8302, 0, 4},     {8303, 1, 17},
                                {8304, 0, 4}, {8305, 0, 65535}, {8306, 0, 16}};
    ASSERT_EQ(m_db.findGroup(83)->parameters.size(), 6);
    for (const Control& c : controls) {
        const CParameterSpec* p = m_db.find(c.reg);
        ASSERT_NE(p, nullptr) << c.reg;
        EXPECT_EQ(p->typeCode, 1) << c.reg;
        EXPECT_EQ(p->minimum, c.min) << c.reg;
        EXPECT_EQ(p->maximum, c.max) << c.reg;
    }
    EXPECT_TRUE(m_db.find(8305)->secret);
    const QStringList levels = {"Off", "2 ms", "10 ms", "50 ms", "250 ms"};
    const CParameterSpec* timeLevel = m_db.find(8304);
    // Five texts match the range 0 to 4 required of 8304 above. The size is checked first so that
    // the loop can index the list by position.
    ASSERT_EQ(timeLevel->valueList.size(), levels.size());
    for (int v = 0; v < levels.size(); ++v) {
        EXPECT_EQ(timeLevel->valueList[v].value, v);
        EXPECT_EQ(timeLevel->valueList[v].text, levels[v]);
    }

    // The 99 registers are 3 leading ones, 8401 to 8403, followed by 16 blocks of 6 registers: 3 +
    // 16 * 6 = 99.
    ASSERT_EQ(m_db.findGroup(84)->parameters.size(), 99);
    for (int reg = 8401; reg <= 8403; ++reg)
        EXPECT_EQ(m_db.find(reg)->typeCode, 4) << reg;
    const QStringList types = {"NOTUSED", "ADD",    "SUB",     "MULDIV",  "ABS",   "MAX",
                               "MIN",     "LIMIT",  "AND",     "OR",      "XOR",   "SR",
                               "TON",     "TOF",    "COMPARE", "SWITCH",  "COUNT", "FILTER",
                               "RAMP",    "SQWAVE", "BITSET",  "TRIGGER", "PI"};
    for (int n = 1; n <= 16; ++n) {
        // First register of block n. Block 1 starts at 8404 and block 2 at 8410; block 16 starts
        // at 8494, and its last register b + 5 is 8499, the end of the group.
        const int b = 8404 + 6 * (n - 1);
        const CParameterSpec* type = m_db.find(b);
        ASSERT_EQ(type->valueList.size(), types.size()) << n;
        // The position in the list is the type's code, so the order of the names matters: NOTUSED
        // is 0, ADD is 1 and PI, the last of the 23, is 22.
        for (int code = 0; code < types.size(); ++code) {
            EXPECT_EQ(type->valueList[code].value, code);
            EXPECT_EQ(type->valueList[code].text, types[code]);
        }
        // The three registers after the type share one signed range; in block 1 they are 8405 to
        // 8407. The remaining two, 8408 and 8409, are checked separately below since their data
        // type or type code differs.
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(m_db.find(b + k)->dataType, 2);
            EXPECT_EQ(m_db.find(b + k)->minimum, -32768);
            EXPECT_EQ(m_db.find(b + k)->maximum, 32767);
            EXPECT_EQ(m_db.find(b + k)->typeCode, 1);
        }
        EXPECT_EQ(m_db.find(b + 4)->dataType, 8);
        EXPECT_EQ(m_db.find(b + 4)->typeCode, 1);
        EXPECT_EQ(m_db.find(b + 5)->dataType, 2);
        EXPECT_EQ(m_db.find(b + 5)->typeCode, 2);
    }
}

TEST_P(FamilyDatabase, RolesAndPointers)
{
    // Roles let a parameter be found by its purpose instead of its register number, so both
    // families must assign each of these.
    const char* roles[] = {"status-word", "control-word", "speed",
                           "speed-ref",   "current",      "digital-inputs"};
    for (const char* role : roles)
        EXPECT_NE(m_db.findRole(QString::fromUtf8(role)), nullptr) << role;
    EXPECT_TRUE(m_db.findRole("status-word")->isReadOnly());
    EXPECT_FALSE(m_db.findRole("control-word")->isReadOnly());
    EXPECT_FALSE(m_db.findRole("speed-ref")->isReadOnly());
    EXPECT_FALSE(m_db.findRole("digital-inputs")->isReadOnly());
    EXPECT_EQ(m_db.findRole("speed")->typeCode, 2);

    // Pointer parameters of the drive itself can take a block output or a data storage value.
    int pointers = 0;
    // Pointers are recognised by a name ending in "source". Groups 84 and 86 are left out, so only
    // parameters outside them are counted and checked.
    for (const CGroupSpec& g : m_db.groups)
        for (const CParameterSpec& p : g.parameters)
            if (g.index != 84 && g.index != 86 && p.name.endsWith("source")) {
                ++pointers;
                EXPECT_EQ(p.dataType, 2) << p.registerNumber();
                EXPECT_EQ(p.minimum, -32768) << p.registerNumber();
                EXPECT_EQ(p.maximum, 32767) << p.registerNumber();
            }
    // Without a lower bound the test would pass with nothing checked if the names no longer ended
    // in "source".
    EXPECT_GE(pointers, 10);
}

// Each case is named by its family: FamilyDatabase.ProgramGroups/Taldor.
INSTANTIATE_TEST_SUITE_P(Families, FamilyDatabase,
                         ::testing::Values(Family{"Taldor", 3101, 400, "2.14", "Taldor TD400"},
                                           Family{"Mirelt", 3102, 600, "1.07", "Mirelt MX600"}),
                         [](const ::testing::TestParamInfo<Family>& info) {
                             // GoogleTest requires these names to be unique and free of spaces and
                             // punctuation, which the family names are and the drive names, such
                             // as "Taldor TD400", are not.
                             return std::string(info.param.family);
                         });

TEST(DriveDatabase, FamiliesDiffer)
{
    CDriveDatabase taldor, mirelt;
    QString error;
    ASSERT_TRUE(taldor.load(CDriveDatabase::locate("Taldor"), &error));
    ASSERT_TRUE(mirelt.load(CDriveDatabase::locate("Mirelt"), &error));
    // Comparing the two null checks demands that exactly one family has group 99, whichever it is.
    EXPECT_NE(taldor.findGroup(99) == nullptr, mirelt.findGroup(99) == nullptr);
    EXPECT_NE(taldor.find(3001)->maximum, mirelt.find(3001)->maximum);
}

// The original is destroyed at the end of the inner block, before the copy is used. A lookup in
// the copy that still led into the original's data would then read freed memory.
TEST(DriveDatabase, CopiesStaySound)
{
    CDriveDatabase copy;
    {
        CDriveDatabase original;
        QString error;
        ASSERT_TRUE(original.load(CDriveDatabase::locate("Taldor"), &error));
        copy = original;
    }
    ASSERT_NE(copy.find(8304), nullptr);
    EXPECT_EQ(copy.find(8304)->valueList.size(), 5);
}

TEST(DriveDatabase, RefusedLines)
{
    const QByteArray head = "quillon-drive-db\t1\n"
                            "drive\tTest\t2\t1\t2\t1.0\tTest drive\n"
                            "list\tl\n"
                            "value\t0\tZero\n"
                            "group\t10\tG\n"
                            "param\t01\tA\t\t0\t10\t0\t8\t1\t0\t\n";
    struct Case
    {
        const char* line;
        const char* what;
    };
    // Each line breaks one rule, and its text is a part of the message expected. For example, the
    // second case ends after the default value without the last tab, which leaves 9 fields where
    // 10 are needed.
    const Case cases[] = {
        {"bogus\t1", "unknown record"},
        {"param\t02\tB\t\t0\t10\t0\t8\t1\t0", "needs 10 fields"},
        {"param\t02\tB\t\tx\t10\t0\t8\t1\t0\t", "not a number"},
        {"param\t02\tB\t\t0\t10\t0\t8\t1\tdef\t", "not a whole number"},
        {"param\t100\tB\t\t0\t10\t0\t8\t1\t0\t", "outside 1"},
        {"param\t01\tB\t\t0\t10\t0\t8\t1\t0\t", "defined twice"},
        {"param\t02\tB\t\t0\t10\t0\t8\t1\t70000\t", "70000 is outside"},
        {"param\t02\tB\t\t0\t10\t0\t8\t1\t0\tlist=nothing", "unknown list"},
        {"param\t02\tB\t\t0\t10\t0\t8\t1\t0\trole=pilot", "unknown role"},
        {"param\t02\tB\t\t10\t0\t0\t8\t1\t0\t", "above max"},
        {"param\t02\tB\t\t0\t70000\t0\t8\t1\t0\t", "outside the data type"},
        {"param\t02\tB\t\t0\t10\t0\t3\t1\t0\t", "data type 3"},
        {"param\t02\tB\t\t0\t10\t0\t8\t5\t0\t", "type code 5"},
        {"group\t600\tH", "outside 1"},
        {"group\t10\tAgain", "defined twice"},
        {"list\tl", "list \"l\" is defined twice"},
        {"value\t1\tOne\textra", "needs 2 fields"},
        {"drive\tTest\t2\t1\t2\t1.0\tAgain", "second \"drive\""},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path =
            writeFile(dir, "bad.drivedb",
                      head + QByteArray(c.line) + "\nparam\t09\tZ\t\t0\t0\t0\t8\t1\t0\t\n");
        CDriveDatabase db;
        QString error;
        EXPECT_FALSE(db.load(path, &error)) << c.line;
        EXPECT_TRUE(error.contains(path + ", line 7: ")) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.what))) << error.toStdString();
        EXPECT_TRUE(db.groups.isEmpty());
        EXPECT_EQ(db.find(1001), nullptr);
    }
}

TEST(DriveDatabase, RefusedFiles)
{
    struct Case
    {
        const char* bytes;
        const char* what;
    };
    // Faults of the file as a whole, such as a wrong header, records out of order or missing ones.
    // Where a line is to blame the expected text includes its number; a missing "drive" record or
    // group has no such line. The byte 0xff in the last case can't occur in UTF-8.
    const Case cases[] = {
        {"", "line 1: empty file"},
        {"# only a comment\n", "empty file"},
        {"quillon-ap\t1\n", "line 1: not a drive database"},
        {"quillon-drive-db\t2\n", "line 1: unsupported version"},
        {"quillon-drive-db\t1\ngroup\t10\tG\n", "line 2: a group before the \"drive\""},
        {"quillon-drive-db\t1\n", "without a \"drive\" record"},
        {"quillon-drive-db\t1\ndrive\tT\t2\t1\t2\t1.0\tT\n", "without a parameter group"},
        {"quillon-drive-db\t1\ndrive\tT\t2\t1\t2\tone\tT\n", "line 2: firmware"},
        {"quillon-drive-db\t1\ndrive\tT\t2\t1\t2\t1.0\tT\nparam\t01\tA\t\t0\t0\t0\t8\t1\t0\t\n",
         "line 3: a parameter before any group"},
        {"quillon-drive-db\t1\ndrive\tT\t2\t1\t2\t1.0\tT\nvalue\t1\tA\n",
         "line 3: a value outside"},
        {"quillon-drive-db\t1\ndrive\tT\t2\t1\t2\t1.0\tT\xff\n", "line 2: not UTF-8"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = writeFile(dir, "bad.drivedb", QByteArray(c.bytes));
        CDriveDatabase db;
        QString error;
        EXPECT_FALSE(db.load(path, &error)) << c.bytes;
        EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.what))) << error.toStdString();
    }
    // A file that can't be opened must also be named in the error.
    CDriveDatabase db;
    QString error;
    EXPECT_FALSE(db.load(dir.filePath("missing.drivedb"), &error));
    EXPECT_TRUE(error.contains("missing.drivedb"));
}

TEST(DriveDatabase, ValuesGoToTheirListOrParameter)
{
    QTemporaryDir dir;
    // The first line ends in CR LF and the others in LF, and both must be read. Groups and
    // parameters are out of order on purpose. A value line belongs to the list or parameter before
    // it: Off and On go to the list "onoff", Back goes to parameter 2001.
    const QString path = writeFile(dir, "t.drivedb",
                                   "quillon-drive-db\t1\r\n"
                                   "drive\tT\t2\t1\t2\t1.0\tT\n"
                                   "list\tonoff\nvalue\t0\tOff\nvalue\t1\tOn\n"
                                   "group\t20\tSecond\n"
                                   "param\t02\tShared\t\t0\t1\t0\t8\t1\t0\tlist=onoff\n"
                                   "param\t01\tOwn\t\t-1\t1\t0\t2\t1\t-1\tmixed\n"
                                   "value\t-1\tBack\n"
                                   "group\t10\tFirst\n"
                                   "param\t05\tPlain\t%\t0\t0\t1\t8\t2\t0\t\n");
    CDriveDatabase db;
    QString error;
    ASSERT_TRUE(db.load(path, &error)) << error.toStdString();
    ASSERT_EQ(db.groups.size(), 2);
    EXPECT_EQ(db.groups[0].index, 10); // sorted
    EXPECT_EQ(db.groups[1].parameters[0].name, "Own");
    EXPECT_EQ(db.find(2002)->valueList.size(), 2);
    ASSERT_EQ(db.find(2001)->valueList.size(), 1);
    // Defaults are kept as unsigned 16-bit words, so the -1 in the file reads back as 65536 - 1 =
    // 65535.
    EXPECT_EQ(db.find(2001)->defaultValue, 65535);
    EXPECT_TRUE(db.find(2001)->mixedList);
    EXPECT_TRUE(db.find(1005)->valueList.isEmpty());
    EXPECT_EQ(db.find(1005)->unit, "%");
}

// Numbers are read by hand in their plain forms and by QString otherwise; both must agree with
// what the field says, and a register is found only where its group and index are.
TEST(DriveDatabase, NumbersTextsAndRegistersReadAsWritten)
{
    struct Case
    {
        const char* minimum;
        const char* deflt;
        double low;
        int word;
    };
    // The spellings cover signs, leading zeros, surrounding spaces, fractions, an exponent and a
    // long number. A negative default becomes its 16-bit word: -32768 gives 65536 - 32768 = 32768.
    // The 16-digit minimum is still below 2^53, so a double holds it exactly.
    const Case cases[] = {
        {"-0", "7", -0.0, 7},         {"007", "+5", 7, 5},
        {" -3 ", "-1", -3, 65535},    {"1.25", "0", 1.25, 0},
        {"+3", "65535", 3, 65535},    {"1e3", "-32768", 1000, 32768},
        {"-1.5", "00012", -1.5, 12},  {"-1234567890123456", "1", -1234567890123456.0, 1},
    };
    QByteArray bytes = "quillon-drive-db\t1\ndrive\tT\t2\t1\t2\t1.0\tT\n"
                       "group\t20\tZweite Gruppe \xc3\xbc\n";
    // Case i becomes parameter i + 1 of group 20, so the eight cases are registers 2001 to 2008.
    for (int i = 0; i < int(std::size(cases)); ++i)
        bytes += QByteArray("param\t") + QByteArray::number(i + 1) + "\tP\t\t" + cases[i].minimum +
                 "\t5000\t0\t4\t1\t" + cases[i].deflt + "\t\n";
    bytes += "group\t10\tFirst\nparam\t05\tDrehzahl \xc3\xbc\tmin\xe2\x81\xbb\xc2\xb9\t0\t0\t0\t8\t1\t0\t\n";
    QTemporaryDir dir;
    CDriveDatabase db;
    QString error;
    ASSERT_TRUE(db.load(writeFile(dir, "n.drivedb", bytes), &error)) << error.toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const CParameterSpec* p = db.find(2001 + i);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->minimum, cases[i].low) << cases[i].minimum;
        // -0.0 and 0.0 compare equal, so only the sign bit shows whether "-0" kept its sign.
        EXPECT_EQ(std::signbit(p->minimum), std::signbit(cases[i].low)) << cases[i].minimum;
        EXPECT_EQ(p->defaultValue, cases[i].word) << cases[i].deflt;
    }
    EXPECT_EQ(db.findGroup(20)->name, QString::fromUtf8("Zweite Gruppe \xc3\xbc"));
    EXPECT_EQ(db.find(1005)->name, QString::fromUtf8("Drehzahl \xc3\xbc"));
    EXPECT_EQ(db.find(1005)->unit, QString::fromUtf8("min\xe2\x81\xbb\xc2\xb9"));
    // Near misses of the registers that exist: 1001 and 1006 lie beside 1005 in its group, 1505
    // falls between the groups 10 and 20, and 2009 is one past the last case. -1005 and 100005
    // must not be taken for 1005 through a lost sign or the same last two digits.
    for (const int missing : {1001, 1006, 1505, 2009, 0, -1005, 100005})
        EXPECT_EQ(db.find(missing), nullptr) << missing;
}

TEST(DriveDatabase, LocateSearchesTheFolderFirst)
{
    QTemporaryDir dir;
    // The content is no valid database; locate goes by the file name, the family in lower case,
    // and leaves the reading to load.
    writeFile(dir, "taldor.drivedb", "x");
    EXPECT_EQ(CDriveDatabase::locate("Taldor", dir.path()),
              QDir(dir.path()).absoluteFilePath("taldor.drivedb"));
    // Not in the folder: beside the running program; no path of the build is compiled in.
    EXPECT_EQ(CDriveDatabase::locate("Mirelt", dir.path()),
              QDir(DataFolders::programFolder()).absoluteFilePath("mirelt.drivedb"));
    // A family without a file gives an empty path, which the fixture's SetUp relies on to notice a
    // missing file.
    EXPECT_TRUE(CDriveDatabase::locate("Nobody", dir.path()).isEmpty());
    EXPECT_EQ(CDriveDatabase::families(), QStringList({"Taldor", "Mirelt"}));
}

TEST(DriveDatabase, MutatedFilesNeverCrash)
{
    const QByteArray good = readFile(CDriveDatabase::locate("Mirelt"));
    QTemporaryDir dir;
    // The fixed seed gives the same sequence of numbers on every run, so a failing round can be
    // repeated.
    std::mt19937 random(1218);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        for (int e = 0; e < 3; ++e) {
            const int at = int(random() % bytes.size());
            switch (random() % 4) {
            case 0:
                // The literal has 8 characters, and index 8 picks its terminating zero, so a zero
                // byte is among the 9 replacements. The others hit field and line separators,
                // numbers and the UTF-8 check.
                bytes[at] = "\t\n,=-9x\xc3"[random() % 9];
                break;
            case 1:
                bytes.remove(at, 1 + int(random() % 20));
                break;
            case 2:
                // Repeats up to 40 bytes from elsewhere in the file, which can split records or
                // define something twice.
                bytes.insert(at, bytes.mid(int(random() % bytes.size()), 40));
                break;
            default:
                // A cut at position 0 still leaves one byte, because the next edit takes a
                // remainder by the size to pick its place.
                bytes.truncate(qMax(at, 1));
                break;
            }
        }
        CDriveDatabase db;
        QString error;
        const QString path = writeFile(dir, "fuzz.drivedb", bytes);
        if (!db.load(path, &error)) {
            ++refused;
            EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
            EXPECT_TRUE(db.groups.isEmpty());
            continue;
        }
        // What loads is sound: every register found is the one asked for.
        for (const CGroupSpec& g : db.groups)
            for (const CParameterSpec& p : g.parameters)
                EXPECT_EQ(db.find(p.registerNumber()), &p);
    }
    // More than half of the 300 rounds must be refused; otherwise the damage would hardly exercise
    // the error paths.
    EXPECT_GT(refused, 150);
}
