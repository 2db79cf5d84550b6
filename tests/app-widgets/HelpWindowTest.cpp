/*
 * Drives a real help window over the English help pages on disk and checks which page it ends up
 * showing. Every case makes its own window, gives it the help folder and only then asks for a
 * topic, since the folder is what topics are looked up in. Page checks compare the window's
 * current page with a canonical path built by a helper. The folder's boundary is tried from three
 * sides: topics, clicked links and the browser's own resource loading.
 */
#include "WidgetTestSupport.h"

#include "app/HelpBrowser.h"
#include "app/HelpTopic.h"
#include "app/HelpWindow.h"

#include <QFileInfo>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

namespace {

QString englishFolder()
{
    // Index 0 selects the English pages; the prompts test uses 1 for the German ones.
    return HelpTopic::helpFolder(QStringLiteral(QUILLON_BIN_DIR), 0);
}

QString canonicalPage(const QString& name)
{
    // canonicalFilePath() resolves links and dot segments, so both sides of a comparison have one
    // spelling. It gives an empty string for a file that does not exist, so a missing page cannot
    // match a window that shows one.
    return QFileInfo(englishFolder() + QLatin1Char('/') + name).canonicalFilePath();
}

class CHelpWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void topicsOpenTheirPage_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("page");
        // An empty topic stands for the contents page, here index.html.
        QTest::newRow("contents") << QString() << "index.html";
        QTest::newRow("parameter list") << "ParameterList.htm"
                                        << "ParameterList.htm";
        QTest::newRow("breakpoint") << "Drive_SetBreakpoint.htm"
                                    << "Drive_SetBreakpoint.htm";
    }
    void topicsOpenTheirPage()
    {
        QFETCH(QString, topic);
        QFETCH(QString, page);
        CHelpWindow window;
        window.setHelpFolder(englishFolder());
        QVERIFY(window.showTopic(topic));
        // Nothing here calls show(): opening a topic must bring the window up by itself.
        QVERIFY(window.isVisible());
        QCOMPARE(window.currentPage(), canonicalPage(page));
        QVERIFY(!window.browser()->toPlainText().trimmed().isEmpty());
        QVERIFY(!window.windowTitle().isEmpty());
        QCOMPARE(window.windowTitle(), window.browser()->documentTitle());
        QVERIFY(!window.testAttribute(Qt::WA_QuitOnClose)); // never keeps the program running
        // One row is enough for the picture, and the fixed size keeps its dimensions the same from
        // run to run.
        if (page == QLatin1String("ParameterList.htm")) {
            window.resize(760, 600);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(!WidgetTest::savePicture(&window, QStringLiteral("help-window")).isEmpty());
        }
    }

    // The help window opens inside the free area of its owner's screen, frame included, even
    // when its owner lies at the screen's far corner.
    void opensInsideTheScreen()
    {
        QWidget owner;
        const QRect free = owner.screen()->availableGeometry();
        // QRect::bottomRight() is the last pixel inside. With a free area of 1920x1080 at 0,0 it
        // is 1919,1079, so the owner starts at 1819,999 and ends one pixel short of the corner. A
        // window placed at or beside such an owner without correction would run off the screen.
        owner.setGeometry(QRect(free.bottomRight() - QPoint(100, 80), QSize(100, 80)));
        owner.show();
        CHelpWindow window(&owner);
        window.setHelpFolder(englishFolder());
        QVERIFY(window.showTopic(QString()));
        // For a top-level window pos() counts the frame but size() does not, so 16 and 40 are
        // added as room for borders and title bar. A 700x500 window thus has to fit as 716x540.
        const QRect frame(window.pos(), window.size() + QSize(16, 40));
        QVERIFY2(free.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(free.width())
                                                      .arg(free.height())));
    }

    // A refused topic opens nothing and leaves the page shown before.
    void refusedTopicsChangeNothing()
    {
        CHelpWindow window;
        window.setHelpFolder(englishFolder());
        QString error;
        const QString outside = QStringLiteral("../TaldorQuillonHelpGerman/index.html");
        // Refused before any page was shown: the window must stay hidden and have no current page,
        // not even the contents page.
        QVERIFY(!window.showTopic(outside, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!window.isVisible());
        QVERIFY(window.currentPage().isEmpty());
        QVERIFY(window.showTopic(QStringLiteral("constants.htm")));
        // The rendered text is kept as well as the path, because a refused topic could leave the
        // path alone and still blank the page.
        const QString shown = window.browser()->toHtml();
        QVERIFY(!window.showTopic(QStringLiteral("/etc/passwd")));
        QCOMPARE(window.currentPage(), canonicalPage("constants.htm"));
        QCOMPARE(window.browser()->toHtml(), shown);
    }

    // Links go through the resolver: pages of the folder open, anything else is ignored.
    void linksStayInsideTheFolder()
    {
        CHelpWindow window;
        window.setHelpFolder(englishFolder());
        QVERIFY(window.showTopic(QString()));
        // Emitting the browser's signal runs the link handling without needing such a link in a
        // page. The result is read on the next line, so the handling has to be done when the emit
        // returns.
        emit window.browser()->anchorClicked(QUrl(QStringLiteral("http://example.com/")));
        QCOMPARE(window.currentPage(), canonicalPage("index.html"));
        emit window.browser()->anchorClicked(QUrl(QStringLiteral("../../etc/passwd")));
        QCOMPARE(window.currentPage(), canonicalPage("index.html"));
        emit window.browser()->anchorClicked(QUrl(QStringLiteral("timelevel.htm")));
        QCOMPARE(window.currentPage(), canonicalPage("timelevel.htm"));
        // Alt+Left goes back, Alt+Right forward again, through pages resolved before.
        QTest::keyClick(window.browser(), Qt::Key_Left, Qt::AltModifier);
        // One step back must reach index.html. The two ignored links were tried between these
        // pages, so an entry left by either in the history would show up here.
        QCOMPARE(window.currentPage(), canonicalPage("index.html"));
        QTest::keyClick(window.browser(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(window.currentPage(), canonicalPage("timelevel.htm"));
    }

    // Pictures and style sheets load from the folder only.
    void resourcesLoadFromTheFolderOnly()
    {
        CHelpWindow window;
        window.setHelpFolder(englishFolder());
        QVERIFY(window.showTopic(QString()));
        CHelpBrowser* browser = window.browser();
        // The resource is asked for directly, as the document does while it lays out a page. A
        // page is opened first so that the relative name has something to be relative to.
        QVERIFY(!browser->loadResource(QTextDocument::StyleSheetResource, QUrl("help.css"))
                     .toByteArray()
                     .isEmpty());
        // An invalid QVariant means that nothing was loaded. The three refusals cover an absolute
        // local file, a relative path into the neighbouring folder and a network address.
        QVERIFY(!browser
                     ->loadResource(QTextDocument::ImageResource,
                                    QUrl::fromLocalFile(QStringLiteral("/etc/hostname")))
                     .isValid());
        QVERIFY(!browser
                     ->loadResource(QTextDocument::HtmlResource,
                                    QUrl(QStringLiteral("../TaldorQuillonHelpGerman/index.html")))
                     .isValid());
        QVERIFY(!browser
                     ->loadResource(QTextDocument::ImageResource,
                                    QUrl(QStringLiteral("http://example.com/a.png")))
                     .isValid());
    }

    // A real click on a link in the shown page follows it (the first link of the contents).
    void clickingALinkFollowsIt()
    {
        CHelpWindow window;
        window.setHelpFolder(englishFolder());
        window.resize(700, 500);
        QVERIFY(window.showTopic(QString()));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CHelpBrowser* browser = window.browser();
        QTextCursor cursor(browser->document());
        QString target;
        while (!cursor.atEnd()) {
            // charFormat() describes the character before the cursor, so the cursor moves first
            // and is tested afterwards. The loop stops just behind the first letter of the link.
            cursor.movePosition(QTextCursor::NextCharacter);
            const QString href = cursor.charFormat().anchorHref();
            // Links that start with # stay on the same page, so following one would not change the
            // current page and would prove nothing.
            if (!href.isEmpty() && !href.startsWith(QLatin1Char('#'))) {
                target = href;
                break;
            }
        }
        QVERIFY2(!target.isEmpty(), "the contents page has no link");
        browser->setTextCursor(cursor);
        // Scrolling comes before cursorRect(), which gives viewport coordinates; a rectangle taken
        // earlier would be wrong after the scroll.
        browser->ensureCursorVisible();
        const QRect at = browser->cursorRect(cursor);
        // The cursor stands at the right edge of the link's first letter, so the click goes two
        // pixels to the left to land on it: a centre at x 50 is clicked at x 48.
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at.center() - QPoint(2, 0));
        // path() drops a fragment, so a target like a.htm#b is compared as a.htm.
        const QString page = QUrl(target).path();
        QTRY_COMPARE(window.currentPage(), canonicalPage(page));
    }
};

// The initializer runs as the program starts and adds the class to the tests. The unnamed
// namespace lets each test file use this same name.
const bool s_registered = WidgetTest::add<CHelpWindowTest>();

} // namespace

#include "HelpWindowTest.moc"
