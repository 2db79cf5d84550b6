/*
 * Checks the wait window from both sides: through the CWaitWindow object that owns it and through
 * the dialogs Qt really has on the screen. The helpers search the top-level widgets for the label
 * control1046, so a window left behind or shown twice is found even when the object no longer
 * knows it. Plain shows, job windows with a cancel callback, replacement, and the busy cursor tied
 * to the object's lifetime each have a test. Several tests count the windows on the screen, so a
 * test must not leave one open for the next.
 */
#include "WidgetTestSupport.h"

#include "panels/ScriptedPrompts.h"
#include "panels/WaitWindow.h"
#include "resources/ResourceIds.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The wait windows on the screen, whatever created them.
QList<QDialog*> shownWaitWindows()
{
    // Hidden dialogs are skipped, because a closed window may still exist as a widget for a while.
    QList<QDialog*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->findChild<QLabel*>("control1046"))
            shown.append(dialog);
    return shown;
}

QString shownText(QDialog* window)
{
    // The label must exist, since the result of the search is used unchecked; windows from
    // shownWaitWindows() have it.
    return window->findChild<QLabel*>(QStringLiteral("control1046"))->text();
}

class CWaitWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void longTextsAreCutAt150Characters_data()
    {
        // The rows surround the limit: 149 and 150 characters stay whole, 151 loses its last one.
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown");
        QTest::newRow("149") << 149 << 149;
        QTest::newRow("150") << 150 << 150;
        QTest::newRow("151") << 151 << 150;
        QTest::newRow("400") << 400 << 150;
    }
    void longTextsAreCutAt150Characters()
    {
        QFETCH(int, length);
        QFETCH(int, shown);
        QString text;
        // The running alphabet tells which part was kept: of 400 characters the first 150 begin
        // with 'a', while the last 150 would begin with 'q' (250 % 26 = 16).
        for (int i = 0; i < length; ++i)
            text.append(QLatin1Char('a' + i % 26));
        CWaitWindow wait(WidgetTest::bundle(0), promptsOrSilent(nullptr));
        wait.show(text);
        // The object reports the cut text as well, not just the label.
        QCOMPARE(wait.text(), text.left(shown));
        QCOMPARE(shownWaitWindows().size(), 1);
        QCOMPARE(shownText(shownWaitWindows().first()), text.left(shown));
    }

    void showsTheTemplateWindowModelessOverTheMainWindow_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("German") << 1;
    }
    void showsTheTemplateWindowModelessOverTheMainWindow()
    {
        QFETCH(int, language);
        QWidget main;
        main.setGeometry(100, 80, 900, 700);
        main.show();
        // The main window must be on the screen before the wait window is placed, since the frame
        // positions of both are compared below.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        CWaitWindow wait(WidgetTest::bundle(language), promptsOrSilent(nullptr), &main);
        QVERIFY(!wait.isShown());
        wait.show(ResourceId::UploadingConstants);
        QVERIFY(wait.isShown());
        QDialog* window = wait.window();
        QCOMPARE(window->windowTitle(), WidgetTest::bundle(language).dialogTemplate(138).caption);
        // The show by resource id must give the text of string 21499 in the chosen language.
        QCOMPARE(shownText(window), WidgetTest::bundle(language).string(21499));
        // The main window passed in serves for placing only and does not become the parent.
        QCOMPARE(window->parentWidget(), nullptr);
        QVERIFY(!window->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // With a dialog font averaging 6 pixels wide and 13 high, the width is 186 * 6 / 4 = 279
        // and the height 58 * 13 / 8 = 94.25, cut to 94. Another font would give another size.
        QCOMPARE(window->size(), QSize(279, 94)); // 186 x 58 dialog units
        const QPoint offset = window->frameGeometry().center() - main.frameGeometry().center();
        // Centres are whole pixels, so rounding can move them slightly; 2 pixels either way are
        // allowed.
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        // The main window still takes input while the wait window shows.
        QVERIFY(main.isEnabled());
    }

    void jobWindowTellsWhereItIsAndCancelsByButtonOrEscape()
    {
        QWidget main;
        main.show();
        CScriptedPrompts prompts;
        CWaitWindow wait(WidgetTest::bundle(0), prompts, &main);
        int cancels = 0;
        wait.showJob(QStringLiteral("Scanning with current settings"), [&cancels] { ++cancels; });
        QDialog* window = wait.window();
        // Unlike a plain show(), a job window is modal: the rest of the program is blocked while
        // Cancel stays within reach.
        QVERIFY(window->isModal());
        QCOMPARE(shownText(window), QStringLiteral("Scanning with current settings"));
        wait.setProgress(QStringLiteral("Node 4 of 10"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("WaitProgress"))->text(),
                 QStringLiteral("Node 4 of 10"));
        QPushButton* cancel = window->findChild<QPushButton*>(QStringLiteral("WaitCancel"));
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), WidgetTest::bundle(0).string(ResourceId::JobCancel));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(cancels, 1);
        // Escape is Cancel too, and the window stays until its job has ended.
        QTest::keyClick(window, Qt::Key_Escape);
        // The second count also proves that the click before neither closed the window nor used up
        // the callback.
        QCOMPARE(cancels, 2);
        QVERIFY(wait.isShown());
        wait.close();
        QVERIFY(!wait.isShown());
    }

    void oneWindowAtATime()
    {
        CWaitWindow wait(WidgetTest::bundle(0), promptsOrSilent(nullptr));
        QVERIFY(!wait.waitUntilShown()); // nothing to wait for before a show
        wait.show(QStringLiteral("Uploading Constants..."));
        wait.close();
        QVERIFY(shownWaitWindows().isEmpty());
        // After close() the pointer is null, so a caller must fetch window() again after the next
        // show.
        QVERIFY(!wait.window());
        wait.show(QStringLiteral("Uploading Data Storage..."));
        QCOMPARE(shownWaitWindows().size(), 1);
        QCOMPARE(shownText(shownWaitWindows().first()),
                 QStringLiteral("Uploading Data Storage..."));
        // A show without a close between replaces the window rather than adding one.
        wait.show(QStringLiteral("Uploading AP Program..."));
        QCOMPARE(shownWaitWindows().size(), 1);
        QCOMPARE(shownText(shownWaitWindows().first()), QStringLiteral("Uploading AP Program..."));
        wait.setText(QStringLiteral("Uploading parameter list..."));
        QCOMPARE(shownText(wait.window()), QStringLiteral("Uploading parameter list..."));
    }

    void destroyingRemovesTheWindowAndTheBusyCursor()
    {
        CScriptedPrompts prompts;
        {
            CWaitWindow wait(WidgetTest::bundle(0), prompts);
            QCOMPARE(prompts.waitCursorDepth(), 1); // busy from construction, before any show
            wait.show(QStringLiteral("Scanning with current settings"));
            wait.close();
            wait.show(QStringLiteral("again"));
            // The cursor belongs to the object and not to the window: close() does not lower the
            // depth and a second show does not raise it.
            QCOMPARE(prompts.waitCursorDepth(), 1);
            QCOMPARE(shownWaitWindows().size(), 1);
        }
        QVERIFY(shownWaitWindows().isEmpty());
        QCOMPARE(prompts.waitCursorDepth(), 0);
        // One use in total means that the cursor was not switched off and on again between the two
        // shows.
        QCOMPARE(prompts.waitCursorUses(), 1);
    }

    void longTextPicture()
    {
        CWaitWindow wait(WidgetTest::bundle(0), promptsOrSilent(nullptr));
        // The text is longer than 150 characters, so the picture should end after "the rest".
        wait.show(QStringLiteral("Creating parameters for group 86 (AP block parameters) with "
                                 "every value list of the drive database. This takes a few "
                                 "seconds on a slow line; the rest is cut off here and never "
                                 "shown"));
        QVERIFY(wait.waitUntilShown());
        // An empty name means that the picture could not be written.
        QVERIFY(!WidgetTest::savePicture(wait.window(), QStringLiteral("wait-window")).isEmpty());
    }
};

const bool s_registered = WidgetTest::add<CWaitWindowTest>();

} // namespace

#include "WaitWindowTest.moc"
