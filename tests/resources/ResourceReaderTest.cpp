// A damaged bundle is refused with an error that names the file and the entry. The bundle
// files are written to a folder, which the reader takes as a bundle root.

#include "resources/ResourceReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

const char* const kLayout = R"({
  "format": "quillon-resources",
  "version": 1,
  "versionBlock": {"fileVersion": "1.0.0.6", "productVersion": "1.0.0.6"},
  "menus": {"128": [{"text": "menu.file", "items": [
      {"text": "menu.file.open", "command": 57601},
      {"separator": true}]}]},
  "accelerators": {"128": [{"key": "Ctrl+O", "command": 57601, "flags": ["VIRTKEY"]}]},
  "icons": {"128": ["icons/128-16.png"]},
  "bitmaps": {"154": "bitmaps/154.png"},
  "dialogs": {
    "162": {"size": [99, 99], "font": ["MS Sans Serif", 8], "style": ["WS_CHILD"],
      "controls": [
        {"id": 1177, "kind": "bitmap", "rect": [0, 0, 99, 10], "bitmap": 154},
        {"id": 1123, "kind": "static", "rect": [3, 1, 38, 8], "style": ["SS_NOTIFY"],
         "text": "constants.title"},
        {"id": 1124, "kind": "static", "rect": [3, 11, 38, 8], "string": 21462}]}
  }
}
)";

const char* const kLanguage = R"({
  "language": "English",
  "locale": "en",
  "strings": {"21462": "Drive"},
  "texts": {"menu.file": "&File", "menu.file.open": "&Open...\tCtrl+O",
            "constants.title": "Constants", "version.description": "test"}
}
)";

// Each test gets its own folder with the pictures already in it. The two JSON files are left to
// the tests, so that one of them can leave a file out.
class ResourceReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("bitmaps"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("icons"));
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(m_dir.filePath("bitmaps/154.png")));
        ASSERT_TRUE(image.save(m_dir.filePath("icons/128-16.png")));
    }

    // Truncate lets one test write the same name again for each damage case. A failed ASSERT here
    // leaves only this function; the calling test goes on.
    void write(const QString& name, const QString& text)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ResourceReaderTest, ReadsAGoodBundle)
{
    write("layout.json", kLayout);
    write("language.json", kLanguage);
    BundleContents contents;
    QString error;
    ASSERT_TRUE(CResourceReader().read(m_dir.path(), contents, &error)) << error.toStdString();
    EXPECT_EQ(contents.strings.value(21462), "Drive");
    const DialogTemplate dialog = contents.dialogs.value(162);
    // The id comes from the key "162" in the dialogs object, as the entry itself has no id field.
    EXPECT_EQ(dialog.id, 162);
    ASSERT_EQ(dialog.controls.size(), 3);
    EXPECT_EQ(dialog.controls[1].text, "Constants");
    // Control 1123 gets its text through a key in "texts", control 1124 through a number in
    // "strings". Both arrive as plain text in the same field.
    EXPECT_EQ(dialog.controls[2].text, "Drive");
    EXPECT_EQ(dialog.controls[0].bitmapId, 154);
    const QVector<MenuItem> menu = contents.menus.value(128);
    ASSERT_EQ(menu.size(), 1);
    // The language file has "&Open...\tCtrl+O" as one text; the tab divides the label from the
    // shortcut.
    EXPECT_EQ(menu[0].items[0].label(), "&Open...");
    EXPECT_EQ(menu[0].items[0].shortcutText(), "Ctrl+O");
    EXPECT_TRUE(menu[0].items[1].separator);
    EXPECT_EQ(contents.accelerators.value(128).value(0).key, QKeySequence("Ctrl+O"));
    // The version numbers stand in layout.json, but the description is a text of the language
    // file.
    EXPECT_EQ(contents.version.description, "test");
}

TEST_F(ResourceReaderTest, RefusesADamagedBundleNamingFileAndEntry)
{
    // Each case replaces one piece of a good file, from, by a damaged one, to. The error is only a
    // part of the expected message, so the rest of its wording may change.
    const struct
    {
        const char* file;
        const char* from;
        const char* to;
        const char* error;
    } cases[] = {
        {"layout.json", "\"version\": 1,", "\"version\": 1", "layout.json, line 4"},
        {"language.json", "\"locale\": \"en\",", "\"locale\": \"en\"", "language.json, line 4"},
        {"layout.json", "\"kind\": \"static\", \"rect\": [3, 1,",
         "\"kind\": \"label\", \"rect\": [3, 1,",
         "dialog 162, control 2 (id 1123): unknown kind \"label\""},
        {"layout.json", "SS_NOTIFY", "SS_NOTIFIED", "unknown style \"SS_NOTIFIED\""},
        {"layout.json", "\"text\": \"constants.title\"", "\"text\": \"constants.titel\"",
         "names text \"constants.titel\", which language.json lacks"},
        {"layout.json", "\"string\": 21462", "\"string\": 21463",
         "names string 21463, which language.json lacks"},
        {"layout.json", "\"bitmap\": 154}", "\"bitmap\": 155}",
         "shows bitmap 155, which the bundle lacks"},
        {"layout.json", "bitmaps/154.png", "bitmaps/999.png",
         "file \"bitmaps/999.png\" is not in the bundle"},
        {"layout.json", "icons/128-16.png", "icons/128-64.png", "icon 128"},
        {"layout.json", "\"rect\": [0, 0, 99, 10]", "\"rect\": [0, 0, 99]", "needs a rect"},
        {"layout.json", "\"rect\": [0, 0, 99, 10]", "\"rectangle\": [0, 0, 99, 10]",
         "unknown entry \"rectangle\""},
        {"layout.json", "\"rect\": [0, 0, 99, 10]", "\"rect\": [0, 0, -99, 10]", "whole number"},
        {"layout.json", "\"size\": [99, 99]", "\"size\": [99]", "needs a size"},
        {"layout.json", "\"162\": {", "\"16x2\": {", "dialog 16x2: the identifier"},
        {"layout.json", "\"key\": \"Ctrl+O\"", "\"key\": \"Control+Oh\"", "is not a key"},
        {"layout.json", "\"command\": 57601, \"flags\"", "\"command\": 0, \"flags\"",
         "accelerators 128, entry 1"},
        {"layout.json", "\"text\": \"menu.file.open\", \"command\": 57601",
         "\"text\": \"menu.file.open\"", "menu 128, item 1, item 1, command"},
        {"layout.json", "\"format\": \"quillon-resources\"", "\"format\": \"other\"",
         "not a quillon-resources file"},
        {"language.json", "\"21462\": \"Drive\"", "\"21462\": \"\"",
         "string 21462: must be a text"},
        {"language.json", "\"21462\": \"Drive\"", "\"0\": \"Drive\"", "string 0: the identifier"},
    };
    for (const auto& c : cases) {
        QString layout = kLayout;
        QString language = kLanguage;
        // Only the named file is damaged; the other stays good, so the error can have just one
        // cause.
        QString& target = QString(c.file) == "layout.json" ? layout : language;
        // If the sample text were edited and the piece no longer matched, the replacement would do
        // nothing and the case would read a good bundle.
        ASSERT_TRUE(target.contains(c.from)) << c.from;
        // This replaces every occurrence, so the piece must be unique. "kind": "static" stands in
        // two controls; the case for control 1123 therefore goes on to "[3, 1,", which doesn't
        // match the "[3, 11," of control 1124.
        target.replace(c.from, c.to);
        write("layout.json", layout);
        write("language.json", language);

        BundleContents contents;
        QString error;
        EXPECT_FALSE(CResourceReader().read(m_dir.path(), contents, &error)) << c.to;
        // The file name must come first in the message, with the entry after it.
        EXPECT_TRUE(error.startsWith(c.file)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString() << "\n  wanted: " << c.error;
        EXPECT_TRUE(contents.strings.isEmpty() && contents.dialogs.isEmpty())
            << "nothing of a damaged bundle is kept";
    }
}

TEST_F(ResourceReaderTest, RefusesAMissingFile)
{
    write("layout.json", kLayout);
    BundleContents contents;
    QString error;
    // A good layout alone is not enough: both files are needed, and the error names the absent
    // one.
    EXPECT_FALSE(CResourceReader().read(m_dir.path(), contents, &error));
    EXPECT_TRUE(error.startsWith("language.json cannot be read")) << error.toStdString();
}
