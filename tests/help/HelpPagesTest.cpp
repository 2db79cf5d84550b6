// Checks the help folders as the program's help window finds them beside the programs: every
// topic the program opens exists in both languages, every link stays inside its own folder, and
// every page is well-formed enough for QTextBrowser to load with its title.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct HelpFolder
{
    const char* name;
    const char* language; // the lang attribute every page of the folder carries
};

// The order matters: the comparison of the two languages takes entry 0 as English and entry 1 as
// German.
const HelpFolder kFolders[] = {{"TaldorQuillonHelpEnglish", "en"},
                               {"TaldorQuillonHelpGerman", "de"}};

// The contents page and the topics that the Help buttons and F1 of the dialogs open.
const char* const kTopics[] = {"index.html",
                               "ParameterList.htm",
                               "EditBlocks_EditAPBlock.htm",
                               "EditBlocks_EditInputParameters.htm",
                               "EditBlocks_EditOutputParameters.htm",
                               "constants.htm",
                               "datastorage.htm",
                               "headerblockdata.htm",
                               "timelevel.htm",
                               "Drive_SetBreakpoint.htm",
                               "compare.htm"};

// Elements that have no end tag in HTML 4.
const QSet<QString> kVoidElements = {"meta",  "link", "br",   "hr",   "img",
                                     "input", "col",  "area", "base", "param"};

QString folderPath(const HelpFolder& folder)
{
    return QStringLiteral(QUILLON_BIN_DIR "/") + QLatin1String(folder.name);
}

// A missing folder gives an empty list and no error, so loops over the pages then have nothing to
// check. The topic test is the one that reports it, since it looks for files by name.
QStringList pagesOf(const HelpFolder& folder)
{
    return QDir(folderPath(folder)).entryList({"*.htm", "*.html"}, QDir::Files, QDir::Name);
}

// An unreadable file looks like an empty one. For a page this means no tags, which the
// well-formedness test refuses.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct Tag
{
    QString name; // lower case, without the "/" of an end tag
    bool closing = false;
    QMap<QString, QString> attributes; // names in lower case
    int line = 0;
};

// The tags of a page in document order; comments and declarations are skipped. A tag that is
// never closed ends the scan and is reported through `error`.
std::vector<Tag> tagsOf(const QString& html, QString* error)
{
    std::vector<Tag> tags;
    int pos = 0;
    const auto lineAt = [&html](int at) { return int(html.left(at).count(QLatin1Char('\n'))) + 1; };
    while ((pos = html.indexOf(QLatin1Char('<'), pos)) >= 0) {
        // Comments have to be recognised before the search for '>', because they may hold '>' and
        // whole tags. They end only at "-->", so a commented-out link is neither followed nor
        // counted as open.
        if (html.mid(pos, 4) == QLatin1String("<!--")) {
            const int end = html.indexOf(QLatin1String("-->"), pos + 4);
            if (end < 0) {
                *error = QStringLiteral("comment not closed at line %1").arg(lineAt(pos));
                break;
            }
            pos = end + 3;
            continue;
        }
        const int end = html.indexOf(QLatin1Char('>'), pos);
        if (end < 0) {
            *error = QStringLiteral("tag not closed at line %1").arg(lineAt(pos));
            break;
        }
        const QString body = html.mid(pos + 1, end - pos - 1);
        const int at = pos;
        pos = end + 1;
        // This passes over <!DOCTYPE html>, which is why the first tag in the result can be
        // expected to be <html>. The position has already moved behind the '>', so the scan goes
        // on from there.
        if (body.startsWith(QLatin1Char('!')) || body.startsWith(QLatin1Char('?')))
            continue;
        // A letter must follow '<' or '</' directly. In "a < b" a space follows, so the '<' counts
        // as stray and the page has to write &lt; instead.
        static const QRegularExpression namePattern(QStringLiteral("^(/?)([A-Za-z][A-Za-z0-9]*)"));
        const auto name = namePattern.match(body);
        if (!name.hasMatch()) {
            *error = QStringLiteral("stray '<' at line %1").arg(lineAt(at));
            break;
        }
        Tag tag;
        tag.closing = !name.captured(1).isEmpty();
        tag.name = name.captured(2).toLower();
        tag.line = lineAt(at);
        // A value is captured in group 2 for double quotes, group 3 for single quotes and group 4
        // without quotes. From <a href='x.htm' name=top> come x.htm through group 3 and top
        // through group 4. An attribute without '=' is kept with an empty value, so contains()
        // still finds it.
        static const QRegularExpression attributePattern(QStringLiteral(
            "([A-Za-z][A-Za-z0-9:-]*)\\s*(?:=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+)))?"));
        // The search starts behind the tag's name, otherwise the "a" of <a href="x.htm"> would be
        // taken for an attribute itself.
        auto it = attributePattern.globalMatch(body, name.capturedEnd());
        while (it.hasNext()) {
            const auto attribute = it.next();
            QString value = attribute.captured(2);
            if (value.isEmpty())
                value = attribute.captured(3);
            if (value.isEmpty())
                value = attribute.captured(4);
            tag.attributes.insert(attribute.captured(1).toLower(), value);
        }
        tags.push_back(tag);
    }
    return tags;
}

// One page of a help folder, read and taken apart once.
struct Page
{
    QString fileName;
    // The undecoded bytes are kept because the last test has to find the encoding from them, as
    // the help window would.
    QByteArray bytes;
    QString text;
    std::vector<Tag> tags;
    // Empty when the scan reached the end of the text. Otherwise tags holds only what came before
    // the fault, or nothing if the bytes were not UTF-8.
    QString scanError;

    QString title() const
    {
        const int start = text.indexOf(QLatin1String("<title>"), 0, Qt::CaseInsensitive);
        const int end = text.indexOf(QLatin1String("</title>"), 0, Qt::CaseInsensitive);
        if (start < 0 || end < start)
            return {};
        // The 7 is the length of "<title>". Line breaks and repeated spaces are collapsed, so a
        // title wrapped over two lines in the source can still equal the one QTextDocument
        // reports.
        return text.mid(start + 7, end - start - 7).simplified();
    }

    // A link can aim at the name of an <a> or at the id of any element, so both are collected.
    // Names keep their case, and the look-up is case-sensitive.
    QSet<QString> anchors() const
    {
        QSet<QString> names;
        for (const Tag& tag : tags) {
            if (tag.closing)
                continue;
            if (tag.name == QLatin1String("a") && tag.attributes.contains("name"))
                names.insert(tag.attributes.value("name"));
            if (tag.attributes.contains("id"))
                names.insert(tag.attributes.value("id"));
        }
        return names;
    }

    // Every href and src of the page, with the line it is on.
    std::vector<std::pair<QString, int>> references() const
    {
        std::vector<std::pair<QString, int>> result;
        for (const Tag& tag : tags) {
            for (const char* attribute : {"href", "src"}) {
                if (!tag.closing && tag.attributes.contains(attribute))
                    result.emplace_back(tag.attributes.value(attribute), tag.line);
            }
        }
        return result;
    }
};

Page loadPage(const HelpFolder& folder, const QString& fileName)
{
    Page page;
    page.fileName = fileName;
    page.bytes = readFile(folderPath(folder) + QLatin1Char('/') + fileName);
    // A QStringDecoder is used because it remembers invalid bytes, while QString::fromUtf8 would
    // only put replacement characters in their place. The decoding happens on the assignment to
    // text, so hasError() has to be asked after it.
    QStringDecoder utf8(QStringDecoder::Utf8);
    page.text = utf8(page.bytes);
    if (utf8.hasError())
        page.scanError = QStringLiteral("not valid UTF-8");
    else
        page.tags = tagsOf(page.text, &page.scanError);
    return page;
}

// The help window needs a GUI application for QTextDocument's fonts; created once.
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The platform plugin is chosen when the application is constructed, so the variable must
        // be set before that. With offscreen the tests need no display; a value set from outside
        // is left as it is.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps referring to argc and argv as long as it lives, so they are static
        // and not locals of SetUp.
        static int argc = 1;
        static char name[] = "helppages_test";
        static char* argv[] = {name, nullptr};
        m_application = new QGuiApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_application;
        m_application = nullptr;
    }

private:
    QGuiApplication* m_application = nullptr;
};

// The initializer runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] const auto* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

TEST(HelpTopics, EveryTopicTheProgramOpensExistsInBothLanguages)
{
    for (const HelpFolder& folder : kFolders) {
        for (const char* topic : kTopics) {
            const QFileInfo page(folderPath(folder) + QLatin1Char('/') + QLatin1String(topic));
            EXPECT_TRUE(page.isFile()) << folder.name << "/" << topic << " is missing";
        }
    }
}

// A help topic that a dialog of the program names (a literal such as "timelevel.htm") must
// have a page in both folders, also when it is not in the table above.
TEST(HelpTopics, TopicsNamedInTheProgramSourcesHavePages)
{
    // Only a complete literal of letters, digits and underscores before the extension matches. A
    // name with a path, a hyphen or a placeholder such as %1 is not seen as a topic.
    static const QRegularExpression topicLiteral(QStringLiteral("\"([A-Za-z0-9_]+\\.html?)\""));
    for (const char* area : {"app", "diagram", "panels"}) {
        QDirIterator it(QStringLiteral(QUILLON_SOURCE_DIR "/") + QLatin1String(area),
                        {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString text = QString::fromUtf8(readFile(source));
            auto match = topicLiteral.globalMatch(text);
            while (match.hasNext()) {
                const QString topic = match.next().captured(1);
                for (const HelpFolder& folder : kFolders) {
                    EXPECT_TRUE(QFileInfo(folderPath(folder) + QLatin1Char('/') + topic).isFile())
                        << qPrintable(source) << " names the help topic " << qPrintable(topic)
                        << ", which " << folder.name << " lacks";
                }
            }
        }
    }
}

TEST(HelpFolders, BothLanguagesHoldTheSamePagesInTheirOwnWords)
{
    // These lists hold every file, not just the pages, so an image present in only one language is
    // noticed too. Both are sorted by name, which lets the joined texts be compared and shows the
    // differing name in the failure.
    const QStringList english = QDir(folderPath(kFolders[0])).entryList(QDir::Files, QDir::Name);
    const QStringList german = QDir(folderPath(kFolders[1])).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(english.isEmpty()) << "no help pages beside the programs";
    EXPECT_EQ(english.join(QLatin1String(", ")).toStdString(),
              german.join(QLatin1String(", ")).toStdString());
    for (const QString& fileName : pagesOf(kFolders[0])) {
        // The comparison of the lists has already reported this page as missing.
        if (!german.contains(fileName))
            continue;
        const Page englishPage = loadPage(kFolders[0], fileName);
        const Page germanPage = loadPage(kFolders[1], fileName);
        // A different title serves as the sign that a page was translated and not merely copied.
        EXPECT_NE(englishPage.title(), germanPage.title())
            << qPrintable(fileName) << " has the same title in both languages";
    }
}

TEST(HelpPages, AreWellFormed)
{
    for (const HelpFolder& folder : kFolders) {
        for (const QString& fileName : pagesOf(folder)) {
            SCOPED_TRACE(std::string(folder.name) + "/" + fileName.toStdString());
            const Page page = loadPage(folder, fileName);
            // Both assertions guard what follows: front() needs at least one tag, and the nesting
            // check would report nonsense for a scan that broke off. They end the whole test, so
            // later pages are checked only once this one is right.
            ASSERT_TRUE(page.scanError.isEmpty()) << qPrintable(page.scanError);
            ASSERT_FALSE(page.tags.empty());

            const Tag& root = page.tags.front();
            EXPECT_EQ(root.name, QLatin1String("html")) << "the page does not start with <html>";
            EXPECT_EQ(root.attributes.value("lang"), QLatin1String(folder.language));
            EXPECT_FALSE(page.title().isEmpty()) << "no <title>";
            // This looks for the unquoted spelling, as in content="text/html; charset=utf-8". A
            // page with charset="utf-8" in quotes would not match.
            EXPECT_TRUE(page.text.contains(QLatin1String("charset=utf-8"), Qt::CaseInsensitive))
                << "the page does not declare its encoding";

            // Every element that has an end tag is closed in order: an unclosed <a> or <table>
            // would swallow the rest of the page.
            std::vector<const Tag*> open;
            bool mismatched = false;
            QSet<QString> seen;
            for (const Tag& tag : page.tags) {
                seen.insert(tag.name);
                EXPECT_NE(tag.name, QLatin1String("script")) << "line " << tag.line;
                // These never get an end tag, so putting them on the stack would make the next end
                // tag look wrong.
                if (kVoidElements.contains(tag.name))
                    continue;
                if (!tag.closing) {
                    open.push_back(&tag);
                    continue;
                }
                // An end tag must match the innermost open element. For <b><i></b> the stack holds
                // b and i, so </b> meets i and fails. This is stricter than HTML 4, which lets
                // </p> and </li> be left out: the help pages have to write them.
                if (open.empty() || open.back()->name != tag.name) {
                    ADD_FAILURE() << "</" << qPrintable(tag.name) << "> at line " << tag.line
                                  << " closes "
                                  << (open.empty()
                                          ? std::string("nothing")
                                          : "<" + open.back()->name.toStdString() + "> of line " +
                                                std::to_string(open.back()->line));
                    // After the first mismatch the stack no longer fits the page, so the loop
                    // stops and the flag keeps the same fault from being reported again as an
                    // unclosed element.
                    mismatched = true;
                    break;
                }
                open.pop_back();
            }
            if (!mismatched && !open.empty()) {
                ADD_FAILURE() << "<" << qPrintable(open.back()->name) << "> of line "
                              << open.back()->line << " is never closed";
            }
            for (const char* required : {"head", "title", "body"})
                EXPECT_TRUE(seen.contains(QLatin1String(required))) << "no <" << required << ">";
        }
    }
}

// A link may only name a file of the same folder (and an anchor that exists in it): the help
// window never leaves its folder and the pages need no network.
TEST(HelpPages, LinksResolveInsideTheirOwnFolder)
{
    for (const HelpFolder& folder : kFolders) {
        // The canonical path has symbolic links resolved, so it can be compared with the canonical
        // folder of each link's target.
        const QString root = QFileInfo(folderPath(folder)).canonicalFilePath();
        // All pages are loaded before any link is followed, because a link may name an anchor in a
        // page that comes later in the order.
        QMap<QString, Page> pages;
        for (const QString& fileName : pagesOf(folder))
            pages.insert(fileName, loadPage(folder, fileName));

        for (const Page& page : pages) {
            for (const auto& [reference, line] : page.references()) {
                const std::string where = std::string(folder.name) + "/" +
                                          page.fileName.toStdString() + ":" + std::to_string(line) +
                                          ": " + reference.toStdString();
                // "timelevel.htm#top" splits into the file and the anchor "top". "#top" leaves the
                // file empty, which below stands for the page itself.
                const int hash = reference.indexOf(QLatin1Char('#'));
                const QString file = hash < 0 ? reference : reference.left(hash);
                const QString anchor = hash < 0 ? QString() : reference.mid(hash + 1);
                // The text of the reference is judged before a path is built from it. A scheme
                // covers web and mail addresses, a leading slash also covers "//host", and ".." is
                // refused anywhere in the file part, even inside a name.
                if (reference.isEmpty() || !QUrl(reference).scheme().isEmpty() ||
                    file.startsWith(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) ||
                    file.contains(QLatin1String(".."))) {
                    ADD_FAILURE() << where << " leaves the help folder";
                    continue;
                }
                const QFileInfo target(file.isEmpty() ? folderPath(folder) + "/" + page.fileName
                                                      : folderPath(folder) + "/" + file);
                // The file's own folder must be the help folder itself, so a file in a subfolder
                // is refused just like one reached through a symbolic link that leads elsewhere.
                if (!target.isFile() || target.canonicalPath() != root) {
                    ADD_FAILURE() << where << " names no file of the folder";
                    continue;
                }
                if (anchor.isEmpty())
                    continue;
                // Only pages are in the map, so an anchor on an image or another file counts as
                // lacking.
                const auto linked = pages.constFind(target.fileName());
                if (linked == pages.constEnd() || !linked->anchors().contains(anchor))
                    ADD_FAILURE() << where << " names an anchor the page lacks";
            }
        }
    }
}

TEST(HelpPages, ContentsLinkEveryPageAndEveryPageLinksBack)
{
    for (const HelpFolder& folder : kFolders) {
        SCOPED_TRACE(folder.name);
        const auto fileOf = [](const QString& reference) {
            // Without a '#', indexOf gives -1, and left() with a negative length returns the whole
            // string. So "compare.htm" stays as it is and "compare.htm#top" becomes the same name.
            return reference.left(reference.indexOf(QLatin1Char('#')));
        };
        QSet<QString> linkedFromContents;
        // references() returns copies of the strings, so the temporary page may be gone by the
        // time the loop runs.
        for (const auto& reference : loadPage(folder, "index.html").references())
            linkedFromContents.insert(fileOf(reference.first));
        for (const QString& fileName : pagesOf(folder)) {
            if (fileName == QLatin1String("index.html"))
                continue;
            EXPECT_TRUE(linkedFromContents.contains(fileName))
                << "index.html does not link " << qPrintable(fileName);
            bool linksBack = false;
            for (const auto& reference : loadPage(folder, fileName).references())
                linksBack = linksBack || fileOf(reference.first) == QLatin1String("index.html");
            EXPECT_TRUE(linksBack) << qPrintable(fileName) << " has no way back to the contents";
        }
    }
}

// Decoded and parsed as QTextBrowser does: the encoding found from the page's own declaration,
// then Qt's HTML reader, which must find the title and a real page of text.
TEST(HelpPages, LoadInTheHelpWindowWithTitleAndText)
{
    for (const HelpFolder& folder : kFolders) {
        for (const QString& fileName : pagesOf(folder)) {
            SCOPED_TRACE(std::string(folder.name) + "/" + fileName.toStdString());
            const Page page = loadPage(folder, fileName);
            QStringDecoder decoder = QStringDecoder::decoderForHtml(page.bytes);
            ASSERT_TRUE(decoder.isValid());
            // Qt falls back to UTF-8 when a page declares nothing, so this catches a wrong
            // declaration but not a missing one; the well-formedness test looks for the
            // declaration itself.
            EXPECT_STREQ(decoder.name(), "UTF-8");
            const QString html = decoder(page.bytes);
            EXPECT_FALSE(decoder.hasError());

            QTextDocument document;
            document.setHtml(html);
            EXPECT_EQ(document.metaInformation(QTextDocument::DocumentTitle), page.title());
            const QString text = document.toPlainText();
            EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
            // Markup is gone from the plain text and runs of white space count as one character,
            // so the limit measures readable text and not the size of the file.
            EXPECT_GT(text.simplified().size(), 400) << "hardly any text on the page";
        }
    }
}

} // namespace
