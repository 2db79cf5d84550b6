/*
 * Checks the ini class and its number parser, the ini part against real files in temporary folders
 * that go away with each test. Those tests put raw bytes on disk, let CIniFile read or change
 * them, then compare both the values the object holds and the bytes in the file, since a
 * write-through must reach the disk and a plain set must not. The error text lives in the object,
 * so it is cleared before a step whose own outcome matters.
 */
#include "zdrbo32/IniFile.h"
#include "zdrbo32/NumberText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file is opened without the text flag, so line endings and a byte-order mark come back
// unchanged. A file that cannot be opened gives an empty array, just like an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening truncates the file. To append, a caller passes readAll(path) plus the new bytes, which
// is evaluated before the file is opened here. A failing ASSERT leaves only this helper, not the
// calling test.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(WtoiNumber, ReadsLikeTheCLibrary)
{
    // Reading stops at the first character that does not fit: "3.9" gives 3, and "- 5" gives 0
    // because a space follows the sign. Values outside the int range end at the nearest limit. The
    // lowest int is spelled as a subtraction because 2147483648 does not fit an int.
    struct
    {
        const char* text;
        int value;
    } const cases[] = {{"42", 42},
                       {"  -17x", -17},
                       {"+8", 8},
                       {"x12", 0},
                       {"", 0},
                       {"- 5", 0},
                       {"\t 9600", 9600},
                       {"3.9", 3},
                       {"99999999999", 2147483647},
                       {"-99999999999", -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(wtoiNumber(c.text), c.value) << c.text;
}

TEST(IniFile, ReadsKeysAndReportsMissingOnes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("czdr2.ini");
    CIniFile ini;
    ini.SetPath(path);
    EXPECT_FALSE(ini.ReadFile());
    EXPECT_TRUE(ini.GetLastError().contains(path));

    writeAll(path, "[Startup]\nStartInOnlineMode=0\n[Environment]\nWorkingDirectory=\n"
                   "[ActiveBusSettings]\nBaudRate= 19200 \n");
    // The failed read left a message that could be mistaken for one from the read below.
    ini.ClearLastError();
    ASSERT_TRUE(ini.ReadFile());
    EXPECT_EQ(ini.GetLastError(), "");
    // A missing key also gives 0, so only the error text tells a stored 0 from no value.
    EXPECT_EQ(ini.GetIntValue("Startup", "StartInOnlineMode"), 0);
    EXPECT_EQ(ini.GetIntValue("activebussettings", "baudrate"), 19200); // any letter case
    EXPECT_EQ(ini.GetValue("Environment", "WorkingDirectory"), "");
    EXPECT_EQ(ini.GetLastError(), ""); // an empty value is a value
    EXPECT_EQ(ini.GetIntValue("Startup", "Missing"), 0);
    EXPECT_FALSE(ini.GetLastError().isEmpty());
    // Without this, the message about the missing key would satisfy the check for the missing
    // section.
    ini.ClearLastError();
    EXPECT_EQ(ini.GetValue("Nowhere", "Key"), "");
    EXPECT_FALSE(ini.GetLastError().isEmpty());
}

TEST(IniFile, WriteThroughKeepsTheSharedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("czdr2.ini");
    writeAll(path, "; shared with the communication tool\n"
                   "[ParameterBrowser]\n; column widths\nWidth=120\n"
                   "[Startup]\nNewFileOnStartup=1\n"
                   "[SPTool]\nMode=3\nMode=4\n; the last word\n");
    CIniFile ini;
    ini.SetPath(path);
    // From here the object holds an older state than the file; a write that saved this state whole
    // would lose Rate=5.
    ASSERT_TRUE(ini.ReadFile());
    // Another tool changes the file after we read it; its change must survive our write.
    writeAll(path, readAll(path) + "[DriveMonitoring]\nRate=5\n; closing remark\n");
    ASSERT_TRUE(ini.SetIntValue("Startup", "StartInOnlineMode", 1, true));
    ASSERT_TRUE(ini.SetValue("Resource", "Language", "zdrger.dll", true));
    const QString text = QString::fromUtf8(readAll(path));
    for (const char* kept :
         {"; shared with the communication tool", "; column widths", "Width=120",
          "NewFileOnStartup=1", "Mode=3", "Rate=5", "StartInOnlineMode=1", "Language=zdrger.dll",
          "; the last word", "; closing remark"})
        EXPECT_TRUE(text.contains(kept)) << kept;
    EXPECT_TRUE(text.contains("Mode=4")); // a key written twice by its owner stays twice
    // Of two lines with the same key, the first is the one read.
    EXPECT_EQ(ini.GetIntValue("SPTool", "Mode"), 3);
    // The key is in the file by now, so its line must be replaced and no second one added.
    ASSERT_TRUE(ini.SetIntValue("Startup", "StartInOnlineMode", 1, true));
    EXPECT_EQ(QString::fromUtf8(readAll(path)).count("StartInOnlineMode"), 1);
    // Two writes keep the comment after the last key once, where it was.
    EXPECT_EQ(text.count("; closing remark"), 1);
    EXPECT_TRUE(text.contains("Rate=5\n; closing remark\n")) << text.toStdString();
    EXPECT_LT(text.indexOf("[ParameterBrowser]"), text.indexOf("[Startup]"));
    EXPECT_LT(text.indexOf("[Startup]"), text.indexOf("[SPTool]"));
    EXPECT_LT(text.indexOf("NewFileOnStartup"), text.indexOf("StartInOnlineMode"));

    // Without write-through only the contents held change.
    ASSERT_TRUE(ini.SetValue("Startup", "StartInOnlineMode", "0", false));
    EXPECT_EQ(ini.GetIntValue("Startup", "StartInOnlineMode"), 0);
    EXPECT_TRUE(QString::fromUtf8(readAll(path)).contains("StartInOnlineMode=1"));
}

// A written key changes its one line or adds one; every other byte of the file stays.
TEST(IniFile, WriteThroughKeepsTheLayoutApartFromTheChangedLine)
{
    // In the first case z=3 lands right after x=1, and the two blank lines before [B] stay behind
    // it. In the second, " Mode = 1" becomes "MODE=7": the key takes the caller's spelling, while
    // the header keeps [Startup].
    const struct
    {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"a missing key after the section's last key", "[A]\nx=1\n\n\n[B]\ny=2\n", "A", "z", "3",
         "[A]\nx=1\nz=3\n\n\n[B]\ny=2\n"},
        {"a changed key in place, names in any case", "; top\n[Startup]\n Mode = 1\n; c\nN=2\n",
         "startup", "MODE", "7", "; top\n[Startup]\nMODE=7\n; c\nN=2\n"},
        {"CR LF lines and a byte-order mark", "\xEF\xBB\xBF[A]\r\nx=1\r\n\r\n[B]\r\n", "B", "y", "2",
         "\xEF\xBB\xBF[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"a missing section after one blank line", "[A]\nx=1", "Resource", "Language", "zdrger.dll",
         "[A]\nx=1\n\n[Resource]\nLanguage=zdrger.dll\n"},
        {"an empty section gets its first key", "[A]\n\n[B]\nq=1\n", "A", "k", "v",
         "[A]\nk=v\n\n[B]\nq=1\n"},
        {"a commented-out key is not the key", "[A]\n;x=0\n", "A", "x", "1", "[A]\nx=1\n;x=0\n"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("czdr2.ini");
        writeAll(path, c.before);
        CIniFile ini;
        ini.SetPath(path);
        // No ReadFile comes before this, so the layout has to be taken from the file during the
        // write.
        ASSERT_TRUE(ini.SetValue(c.section, c.key, c.value, true)) << c.name;
        EXPECT_EQ(readAll(path), QByteArray(c.after)) << c.name;
        // A fresh object can know the value only from the disk, not from what the writer holds.
        CIniFile again;
        again.SetPath(path);
        ASSERT_TRUE(again.ReadFile()) << c.name;
        EXPECT_EQ(again.GetValue(c.section, c.key), c.value) << c.name;
    }
}

TEST(IniFile, WriteThroughCreatesTheFileOrReportsWhyNot)
{
    QTemporaryDir dir;
    CIniFile ini;
    ini.SetPath(dir.filePath("new.ini"));
    EXPECT_FALSE(ini.ReadFile());
    ini.ClearLastError();
    ASSERT_TRUE(ini.SetIntValue("Startup", "StartInOnlineMode", 1, true));
    EXPECT_EQ(ini.GetLastError(), "");
    CIniFile again;
    again.SetPath(dir.filePath("new.ini"));
    ASSERT_TRUE(again.ReadFile());
    EXPECT_EQ(again.GetIntValue("Startup", "StartInOnlineMode"), 1);

    // A write creates the file but not the folders above it, so this one must fail and leave a
    // message.
    CIniFile nowhere;
    nowhere.SetPath(dir.filePath("no/such/folder/x.ini"));
    EXPECT_FALSE(nowhere.SetValue("A", "B", "C", true));
    EXPECT_FALSE(nowhere.GetLastError().isEmpty());
}
