/*
 * Checks how help topics and links become files, and that none of them leads out of the help
 * folder. The fixture builds a small folder tree with symbolic links for each test, and tables
 * then list what resolves and what is refused. The last test leaves the fixture and looks at the
 * folder names and at the real help folders beside the programs.
 */
#include "app/HelpTopic.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// A help folder with two pages, a sub-folder, and a sibling folder outside it holding a page
// that symbolic links inside the folder lead to.
class HelpTopicTest : public ::testing::Test
{
protected:
    // The layout is made of traps: names and links that look as if they belong to the folder but
    // do not, next to ones that do.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_folder = m_root.filePath(QStringLiteral("TaldorQuillonHelpEnglish"));
        ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/pictures")));
        ASSERT_TRUE(QDir().mkpath(m_root.filePath(QStringLiteral("outside"))));
        write(m_folder + QStringLiteral("/index.html"));
        write(m_folder + QStringLiteral("/ParameterList.htm"));
        write(m_folder + QStringLiteral("/pictures/pin.png"));
        write(m_root.filePath(QStringLiteral("outside/secret.htm")));
        // This path begins with the whole path of the help folder. A check that compares the
        // beginnings of paths without a separator would take it for a page inside.
        write(m_root.filePath(QStringLiteral("TaldorQuillonHelpEnglishX.htm")));
        // The link lies in the folder while its target does not, so looking at the link's own path
        // would not be enough.
        ASSERT_TRUE(QFile::link(m_root.filePath(QStringLiteral("outside/secret.htm")),
                                m_folder + QStringLiteral("/leak.htm")));
        // The counterpart that must work: link and target are both inside.
        ASSERT_TRUE(QFile::link(m_folder + QStringLiteral("/ParameterList.htm"),
                                m_folder + QStringLiteral("/alias.htm")));
        // The name looks like a page but leads to a directory.
        ASSERT_TRUE(QFile::link(m_root.filePath(QStringLiteral("outside")),
                                m_folder + QStringLiteral("/more.html")));
    }

    // A failed ASSERT leaves this function and not SetUp, which goes on with the next file. The
    // test is still marked as failed.
    static void write(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("<html><head><title>t</title></head><body>p</body></html>");
    }

    // The canonical path has its links resolved, so the comparison holds even if the temporary
    // directory itself is reached through one. For a missing file the result is empty.
    QString page(const QString& name) const
    {
        return QFileInfo(m_folder + QLatin1Char('/') + name).canonicalFilePath();
    }

    // Removes the whole tree when the fixture is destroyed. Google Test makes a new fixture for
    // each test, so no test sees another's files.
    QTemporaryDir m_root;
    QString m_folder;
};

// For a refused topic the fragment is null as well, and it is not read.
struct TopicCase
{
    const char* topic;
    const char* page; ///< nullptr: refused
    const char* fragment;
};

TEST_F(HelpTopicTest, TopicsResolveToPagesOfTheFolderOnly)
{
    // An empty topic means the contents page. The refused names include ones that begin with a
    // dot, ones with a slash or backslash, and other file types. The percent-encoded dots must not
    // be decoded into a path to the parent folder.
    const TopicCase cases[] = {
        {"ParameterList.htm", "ParameterList.htm", ""},
        {"", "index.html", ""},
        {"index.html#online", "index.html", "online"},
        {"alias.htm", "ParameterList.htm", ""}, // a link that stays inside
        {"missing.htm", nullptr, nullptr},
        {"../outside/secret.htm", nullptr, nullptr},
        {"..", nullptr, nullptr},
        {"..htm", nullptr, nullptr},
        {".hidden.htm", nullptr, nullptr},
        {"pictures/pin.png", nullptr, nullptr},
        {"pictures", nullptr, nullptr},
        {"leak.htm", nullptr, nullptr},  // a link that leads out
        {"more.html", nullptr, nullptr}, // a link to a folder
        {"index.txt", nullptr, nullptr},
        {"/etc/passwd", nullptr, nullptr},
        {"C:\\index.html", nullptr, nullptr},
        {"sub\\index.html", nullptr, nullptr},
        {"http://example.com/index.html", nullptr, nullptr},
        {"file:///etc/index.html", nullptr, nullptr},
        {"index.html\n", nullptr, nullptr},
        {"%2e%2e/outside/secret.htm", nullptr, nullptr},
    };
    for (const TopicCase& c : cases) {
        HelpTopic::Page found;
        QString error;
        const bool ok = HelpTopic::resolve(m_folder, QString::fromUtf8(c.topic), &found, &error);
        // A wrongly accepted topic and a wrongly refused one both fail here. The message shows the
        // topic and the reason given.
        EXPECT_EQ(ok, c.page != nullptr) << c.topic << ": " << error.toStdString();
        // Both conditions are needed: page() cannot take a null name, and the result has a meaning
        // only after success.
        if (c.page && ok) {
            EXPECT_EQ(found.filePath.toStdString(), page(QLatin1String(c.page)).toStdString())
                << c.topic;
            EXPECT_EQ(found.fragment.toStdString(), c.fragment) << c.topic;
        }
        // A refusal has to come with a reason that can be shown.
        if (!c.page) {
            EXPECT_FALSE(error.isEmpty()) << c.topic;
        }
    }
}

TEST_F(HelpTopicTest, AMissingFolderRefusesEveryTopic)
{
    QString error;
    // The caller may pass null for the page, and the message must name the folder that was not
    // found.
    EXPECT_FALSE(HelpTopic::resolve(m_root.filePath("none"), "index.html", nullptr, &error));
    EXPECT_NE(error.indexOf(QLatin1String("none")), -1) << error.toStdString();
    // An empty folder name is refused too, here without asking for the reason.
    EXPECT_FALSE(HelpTopic::resolve(QString(), "index.html", nullptr));
}

TEST_F(HelpTopicTest, LinksInsidePagesStayInTheFolder)
{
    // Links are resolved from this page, which is why "#top" leads back to index.html.
    const QString current = page(QStringLiteral("index.html"));
    // Relative links and local file URLs are both accepted when they lead to a page of the folder.
    // "pictures/../index.html" is refused although it would end at an existing page. Other schemes
    // are refused, and so are links that name a host, even with a file URL.
    const struct
    {
        QUrl link;
        const char* page;
        const char* fragment;
    } cases[] = {
        {QUrl("ParameterList.htm"), "ParameterList.htm", ""},
        {QUrl("ParameterList.htm#inputs"), "ParameterList.htm", "inputs"},
        {QUrl("#top"), "index.html", "top"},
        {QUrl::fromLocalFile(m_folder + "/ParameterList.htm"), "ParameterList.htm", ""},
        {QUrl("../outside/secret.htm"), nullptr, nullptr},
        {QUrl("pictures/../index.html"), nullptr, nullptr},
        {QUrl::fromLocalFile(m_root.filePath("outside/secret.htm")), nullptr, nullptr},
        {QUrl::fromLocalFile(m_folder + "/leak.htm"), nullptr, nullptr},
        {QUrl::fromLocalFile(m_root.filePath("TaldorQuillonHelpEnglishX.htm")), nullptr, nullptr},
        {QUrl("http://example.com/index.html"), nullptr, nullptr},
        {QUrl("https://example.com/"), nullptr, nullptr},
        {QUrl("mailto:someone@example.com"), nullptr, nullptr},
        {QUrl("javascript:alert(1)"), nullptr, nullptr},
        {QUrl("qrc:/index.html"), nullptr, nullptr},
        {QUrl("file://server/share/index.html"), nullptr, nullptr},
        {QUrl("//example.com/index.html"), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        HelpTopic::Page found;
        QString error;
        const bool ok = HelpTopic::resolveLink(m_folder, c.link, current, &found, &error);
        // The link as text, used to tell the rows apart in failure messages.
        const std::string shown = c.link.toString().toStdString();
        EXPECT_EQ(ok, c.page != nullptr) << shown << ": " << error.toStdString();
        if (c.page && ok) {
            EXPECT_EQ(found.filePath.toStdString(), page(QLatin1String(c.page)).toStdString())
                << shown;
            EXPECT_EQ(found.fragment.toStdString(), c.fragment) << shown;
        }
    }
    // A bare fragment needs a page shown from the folder.
    EXPECT_FALSE(HelpTopic::resolveLink(m_folder, QUrl("#top"), QString(), nullptr));
    // A current page outside the folder is no basis for a fragment either, so the page shown is
    // checked as well as the link.
    EXPECT_FALSE(HelpTopic::resolveLink(m_folder, QUrl("#top"),
                                        m_root.filePath("outside/secret.htm"), nullptr));
}

TEST_F(HelpTopicTest, ResourcesOfPagesMustLieInsideTheFolder)
{
    // This check is about place and not about kind: the picture passes here, while the same path
    // is refused as a topic.
    EXPECT_TRUE(HelpTopic::isInsideFolder(m_folder, m_folder + "/pictures/pin.png"));
    EXPECT_TRUE(HelpTopic::isInsideFolder(m_folder, m_folder + "/index.html"));
    // The link is judged by its target, which lies outside.
    EXPECT_FALSE(HelpTopic::isInsideFolder(m_folder, m_folder + "/leak.htm"));
    EXPECT_FALSE(HelpTopic::isInsideFolder(m_folder, m_folder + "/../outside/secret.htm"));
    // A file that does not exist is not inside, even though its path would be.
    EXPECT_FALSE(HelpTopic::isInsideFolder(m_folder, m_folder + "/missing.png"));
    // The folder does not count as lying inside itself.
    EXPECT_FALSE(HelpTopic::isInsideFolder(m_folder, m_folder));
    EXPECT_FALSE(
        HelpTopic::isInsideFolder(m_folder, m_root.filePath("TaldorQuillonHelpEnglishX.htm")));
}

TEST(HelpFolders, OneFolderPerLanguageBesideThePrograms)
{
    // The language numbers are the same as in the resources: 0 is English and 1 is German.
    EXPECT_EQ(HelpTopic::folderName(0).toStdString(), "TaldorQuillonHelpEnglish");
    EXPECT_EQ(HelpTopic::folderName(1).toStdString(), "TaldorQuillonHelpGerman");
    EXPECT_EQ(HelpTopic::helpFolder("/opt/q", 1).toStdString(), "/opt/q/TaldorQuillonHelpGerman");
    // The folders the build puts beside the programs hold the contents page.
    for (int language : {0, 1}) {
        HelpTopic::Page found;
        QString error;
        // The empty topic stands for index.html, so this fails when the build did not put a help
        // folder with a contents page beside the programs.
        EXPECT_TRUE(HelpTopic::resolve(HelpTopic::helpFolder(QUILLON_BIN_DIR, language), QString(),
                                       &found, &error))
            << error.toStdString();
    }
}

} // namespace
