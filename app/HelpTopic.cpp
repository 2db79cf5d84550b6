/*
 * Maps help topics and clicked links to page files that lie directly in one help folder. resolve()
 * and resolveLink() each reduce their input to a bare file name and a fragment, check the name
 * with isPageName(), and leave the file system checks to findPage(). Folders and files are
 * compared by canonical path, so symbolic links are followed before the decision. isInsideFolder()
 * is the looser test: it also accepts files in subfolders.
 */
#include "app/HelpTopic.h"

#include "texts/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace HelpTopic {

namespace {

void fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
}

// The canonical help folder, or empty when it does not exist.
QString canonicalFolder(const QString& helpFolder)
{
    // The result has its links resolved and no trailing slash, the form that the comparisons in
    // findPage() and isInsideFolder() depend on.
    const QFileInfo folder(helpFolder);
    if (helpFolder.isEmpty() || !folder.isDir())
        return QString();
    return folder.canonicalFilePath();
}

bool isPageName(const QString& name)
{
    // The pattern allows no slash, backslash or colon, so a name cannot carry a folder, drive or
    // scheme. \A and \z bind it to the whole string; a "$" at the end would let a trailing newline
    // through. "a..b.htm" fits the pattern and is refused by the separate test for "..".
    static const QRegularExpression pageName(
        QStringLiteral("\\A[A-Za-z0-9_][A-Za-z0-9_.-]*\\.html?\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return pageName.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

// The page file fileName of the folder; fileName is already a plain page name.
bool findPage(const QString& helpFolder, const QString& fileName, const QString& fragment,
              Page* page, QString* errorText)
{
    const QString folder = canonicalFolder(helpFolder);
    if (folder.isEmpty()) {
        fail(errorText, CTexts::text("help.noFolder").arg(helpFolder));
        return false;
    }
    const QFileInfo file(folder + QLatin1Char('/') + fileName);
    // canonicalFilePath() is empty for a missing file, which is reported as a missing page.
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile()) {
        fail(errorText,
             CTexts::text("help.noPage").arg(fileName, helpFolder));
        return false;
    }
    // Checked on the resolved path: a link in the folder that points to /tmp/x.htm has /tmp as its
    // folder and is refused. A link to another page of the same folder passes, and the target's
    // path is returned.
    if (QFileInfo(canonical).absolutePath() != folder) {
        fail(errorText, CTexts::text("help.pageOutside")
                            .arg(fileName, helpFolder));
        return false;
    }
    // page may be null when the caller just wants the check; on a refusal it is left unchanged.
    if (page)
        *page = Page{canonical, fragment};
    return true;
}

} // namespace

QString folderName(int languageIndex)
{
    // An index other than 1 selects English, so an unknown language still gets a folder name.
    return languageIndex == 1 ? QStringLiteral("TaldorQuillonHelpGerman")
                              : QStringLiteral("TaldorQuillonHelpEnglish");
}

QString helpFolder(const QString& programsDir, int languageIndex)
{
    return programsDir + QLatin1Char('/') + folderName(languageIndex);
}

bool resolve(const QString& helpFolder, const QString& topic, Page* page, QString* errorText)
{
    if (topic.isEmpty())
        return findPage(helpFolder, QLatin1String(kContentsPage), QString(), page, errorText);
    // The first "#" splits the topic: "drive.html#online" gives "drive.html" and "online".
    // "#online" alone leaves an empty file name, which isPageName() refuses; a bare fragment works
    // only in resolveLink(), which knows the current page.
    const int hash = topic.indexOf(QLatin1Char('#'));
    const QString fileName = hash < 0 ? topic : topic.left(hash);
    const QString fragment = hash < 0 ? QString() : topic.mid(hash + 1);
    if (!isPageName(fileName)) {
        fail(errorText,
             CTexts::text("help.topicNotAPage").arg(topic));
        return false;
    }
    return findPage(helpFolder, fileName, fragment, page, errorText);
}

bool resolveLink(const QString& helpFolder, const QUrl& link, const QString& currentPage,
                 Page* page, QString* errorText)
{
    const QString shown = link.toString();
    if (!link.isValid()) {
        fail(errorText, CTexts::text("help.linkInvalid").arg(shown));
        return false;
    }
    QString fileName;
    // The host must be empty too: "//host/x.htm" has no scheme but names another machine, and ends
    // in the final refusal.
    if (link.scheme().isEmpty() && link.host().isEmpty()) {
        const QString path = link.path();
        if (path.isEmpty()) {
            // A fragment of the page shown.
            if (currentPage.isEmpty() || !isInsideFolder(helpFolder, currentPage)) {
                fail(errorText, CTexts::text("help.linkNoPage").arg(shown));
                return false;
            }
            fileName = QFileInfo(currentPage).fileName();
        } else {
            fileName = path;
        }
    } else if (link.isLocalFile() && link.host().isEmpty()) {
        const QFileInfo file(link.toLocalFile());
        const QString folder = canonicalFolder(helpFolder);
        // Only the folder part is resolved here. The file name stays as written, and findPage()
        // then checks where the file itself leads.
        if (folder.isEmpty() || QFileInfo(file.absolutePath()).canonicalFilePath() != folder) {
            fail(errorText,
                 CTexts::text("help.linkOutside").arg(shown));
            return false;
        }
        fileName = file.fileName();
    } else {
        fail(errorText,
             CTexts::text("help.linkNotAPage").arg(shown));
        return false;
    }
    if (!isPageName(fileName)) {
        fail(errorText,
             CTexts::text("help.linkNotAPage").arg(shown));
        return false;
    }
    return findPage(helpFolder, fileName, link.fragment(), page, errorText);
}

bool isInsideFolder(const QString& helpFolder, const QString& filePath)
{
    const QString folder = canonicalFolder(helpFolder);
    const QString canonical = QFileInfo(filePath).canonicalFilePath();
    if (folder.isEmpty() || canonical.isEmpty())
        return false;
    // The added slash keeps a sibling out: with the folder /help, the file /help2/x.png begins
    // with "/help" but not with "/help/".
    return canonical.startsWith(folder + QLatin1Char('/'));
}

} // namespace HelpTopic
