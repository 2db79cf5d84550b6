/*
 * Drives the real message boxes, error list, file dialogs and help window behind the prompts
 * interface. These calls block in a modal event loop, so a test first arms whenModal() with what
 * to do, then makes the call; the timer fires inside that loop, inspects the window and closes it,
 * and the call returns its answer. CErrorStorage is static and shared by the tests, which is why
 * init() empties it before each one.
 */
#include "WidgetTestSupport.h"

#include "app/HelpTopic.h"
#include "app/HelpWindow.h"
#include "app/QtUserPrompts.h"
#include "panels/ErrorListDialog.h"
#include "panels/TitledDialog.h"
#include "resources/ResourceIds.h"

#include <zdrbo32/ErrorStorage.h>

#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <thread>

namespace {

// Runs act on the modal window once it is up (the code under test blocks in exec()). The
// watcher ends after acting; the caller may delete it before.
QTimer* whenModal(std::function<void(QWidget*)> act)
{
    // The timer has no parent. It deletes itself after acting, so a caller may delete it only
    // while it has not fired yet.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The pointer and act are captured by value because whenModal() has returned long before the
    // first tick.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before act runs, since act may process events itself, and another tick would
            // then call it a second time on the same window.
            timer->stop();
            // deleteLater() and not delete: this code runs inside the timer's own signal, and
            // deleting it now would destroy the running lambda with its copy of act.
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
    return timer;
}

class CQtUserPromptsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { CErrorStorage::ClearErrorArray(); }

    // Yes/No and Yes/No/Cancel questions: each button, and Esc, which changes nothing.
    void questionsAnswerWithTheButtonPressed_data()
    {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<int>("press"); // a QMessageBox button, or 0 for Esc
        QTest::addColumn<int>("answer");
        // The answers travel as int, so the enum need not be declared to Qt's meta-type system for
        // the table.
        const int yes = int(CUserPrompts::Answer::Yes);
        const int no = int(CUserPrompts::Answer::No);
        const int cancel = int(CUserPrompts::Answer::Cancel);
        QTest::newRow("Yes") << false << int(QMessageBox::Yes) << yes;
        QTest::newRow("No") << false << int(QMessageBox::No) << no;
        QTest::newRow("Esc") << false << 0 << no;
        QTest::newRow("3: Yes") << true << int(QMessageBox::Yes) << yes;
        QTest::newRow("3: No") << true << int(QMessageBox::No) << no;
        QTest::newRow("3: Cancel") << true << int(QMessageBox::Cancel) << cancel;
        QTest::newRow("3: Esc") << true << 0 << cancel;
    }
    void questionsAnswerWithTheButtonPressed()
    {
        QFETCH(bool, withCancel);
        QFETCH(int, press);
        QFETCH(int, answer);
        CQtUserPrompts prompts(WidgetTest::bundle(0));
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        int buttons = 0;
        // Capturing the locals by reference works because the question below does not return until
        // the box is closed, so they are still alive when the lambda runs.
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            icon = box->icon();
            text = box->text();
            buttons = box->buttons().size();
            // 0 is QMessageBox::NoButton, so it can stand for Esc without clashing with a real
            // button.
            if (press == 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->button(QMessageBox::StandardButton(press)), Qt::LeftButton);
        });
        const QString asked = QStringLiteral("Save changes?");
        const auto given = withCancel ? prompts.questionWithCancel(nullptr, asked)
                                      : prompts.question(nullptr, asked);
        QCOMPARE(int(given), answer);
        QCOMPARE(title, QStringLiteral("TaldorQuillon"));
        QCOMPARE(icon, QMessageBox::Question);
        QCOMPARE(text, asked);
        QCOMPARE(buttons, withCancel ? 3 : 2);
    }

    void messagesCarryTheirIcon_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::newRow("refusal") << 0 << int(QMessageBox::Critical);
        QTest::newRow("invalid input") << 1 << int(QMessageBox::Warning);
        QTest::newRow("information") << 2 << int(QMessageBox::Information);
    }
    void messagesCarryTheirIcon()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        CQtUserPrompts prompts(WidgetTest::bundle(1));
        // -1 is no QMessageBox icon, so the comparison fails if the lambda never ran.
        int shownIcon = -1;
        int buttons = 0;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            shownIcon = box->icon();
            buttons = box->buttons().size();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        const QString text = QStringLiteral("Only numeric values are accepted.");
        if (kind == 0)
            prompts.refusal(nullptr, text);
        else if (kind == 1)
            prompts.invalidInput(nullptr, text);
        else
            prompts.information(nullptr, text);
        QCOMPARE(shownIcon, icon);
        QCOMPARE(buttons, 1);
    }

    // The real error list: shown modally with the texts, closed with OK, storage emptied.
    void errorListRunsModallyAndEmptiesTheStorage()
    {
        CQtUserPrompts prompts(WidgetTest::bundle(0));
        bool shown = false;
        // This watcher is expected never to fire. If a list did open it would close it, so the
        // test fails instead of hanging.
        QTimer* watcher = whenModal([&](QWidget* modal) {
            shown = true;
            modal->close();
        });
        prompts.showErrorList(nullptr); // no errors: returns at once, nothing modal
        QVERIFY(!shown);
        // Left running, it would catch the next list, close it and take the place of the watcher
        // meant for it.
        delete watcher;
        CErrorStorage::AddError(QStringLiteral("A"));
        CErrorStorage::AddError(QStringLiteral("B"));
        QString text;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CErrorListDialog*>(modal);
            QVERIFY(dialog);
            // Read before C is added, so the text holds just the errors the list was opened with:
            // "- A", a blank line, "- B" and a blank line.
            text = dialog->text();
            // An action ending while the list is up adds no second list; its error waits.
            CErrorStorage::AddError(QStringLiteral("C"));
            prompts.showErrorList(nullptr);
            // The nested call must return without a window of its own, which leaves this list as
            // the active one.
            QCOMPARE(QApplication::activeModalWidget(), dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>("control1062"), Qt::LeftButton);
        });
        prompts.showErrorList(nullptr);
        QCOMPARE(text, QStringLiteral("- A\n\n- B\n\n"));
        // C came in while the list was up, so it has to survive the emptying that removed A and B.
        QCOMPARE(CErrorStorage::GetErrorArray(), QStringList{"C"});
        // The second list shows the waiting C. It is closed with Esc this time, which must empty
        // the storage just as OK does.
        whenModal([&](QWidget* modal) {
            text = static_cast<CErrorListDialog*>(modal)->text();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        prompts.showErrorList(nullptr);
        QCOMPARE(text, QStringLiteral("- C\n\n"));
        QVERIFY(!CErrorStorage::IsError());
    }

    // F1 in a titled dialog opens its page in the program's help window, in the language's
    // folder; a topic outside the folder opens nothing.
    void helpOpensThePageOfTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("German") << 1;
    }
    void helpOpensThePageOfTheLanguage()
    {
        QFETCH(int, language);
        CQtUserPrompts prompts(WidgetTest::bundle(language));
        const QString folder = HelpTopic::helpFolder(QStringLiteral(QUILLON_BIN_DIR), language);
        // The dialog below reaches help only through prompts, so the folder has to be set before
        // F1 is pressed.
        prompts.setHelpFile(folder);
        CTitledDialog dialog(prompts);
        QVERIFY(
            dialog.buildFromTemplate(WidgetTest::bundle(language), ResourceId::TimeLevelDialog));
        dialog.setHelpTopic(QStringLiteral("timelevel.htm"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_F1);
        QVERIFY(prompts.helpWindow());
        QVERIFY(prompts.helpWindow()->isVisible());
        // canonicalFilePath() resolves ".." and symbolic links, so the comparison is between real
        // files and not between spellings of a path.
        QCOMPARE(prompts.helpWindow()->currentPage(),
                 QFileInfo(folder + QStringLiteral("/timelevel.htm")).canonicalFilePath());
        // This topic climbs out of the language's folder. The call must return false and leave the
        // page shown before.
        QVERIFY(!prompts.showHelpTopic(nullptr, QStringLiteral("../data/README.md")));
        QCOMPARE(prompts.helpWindow()->currentPage(),
                 QFileInfo(folder + QStringLiteral("/timelevel.htm")).canonicalFilePath());
        // An empty topic stands for the start page, index.html in the same folder.
        QVERIFY(prompts.showHelpTopic(nullptr, QString()));
        QCOMPARE(prompts.helpWindow()->currentPage(),
                 QFileInfo(folder + QStringLiteral("/index.html")).canonicalFilePath());
    }

    // Asked from another thread, nothing is shown (no crash) and nothing changes.
    void promptsFromAnotherThreadShowNothing()
    {
        CQtUserPrompts prompts(WidgetTest::bundle(0));
        CErrorStorage::AddError(QStringLiteral("from the polling thread"));
        // The start values are the opposite of what is expected, so a result that was never
        // assigned fails the checks below.
        CUserPrompts::Answer yesNo = CUserPrompts::Answer::Yes;
        CUserPrompts::Answer threeWay = CUserPrompts::Answer::Yes;
        QString file = QStringLiteral("unchanged");
        bool help = true;
        std::thread other([&] {
            yesNo = prompts.question(nullptr, QStringLiteral("Delete?"));
            threeWay = prompts.questionWithCancel(nullptr, QStringLiteral("Upload?"));
            prompts.refusal(nullptr, QStringLiteral("refused"));
            file = prompts.openFileName(nullptr, "Open", QString(), "*.ap");
            prompts.setWaitCursor(true);
            prompts.showErrorList(nullptr);
            help = prompts.showHelpTopic(nullptr, QString());
        });
        // The main thread handles no events while it waits here, so a prompt that passed its work
        // to this thread and waited for it would hang. After join() the results can be read
        // without a lock.
        other.join();
        QCOMPARE(yesNo, CUserPrompts::Answer::No);
        QCOMPARE(threeWay, CUserPrompts::Answer::Cancel);
        QVERIFY(file.isEmpty());
        QVERIFY(!help);
        QVERIFY(!QApplication::overrideCursor());
        // showErrorList() on the wrong thread must not empty the storage either, or the error
        // would be lost unseen.
        QCOMPARE(CErrorStorage::GetErrorArray(), QStringList{"from the polling thread"});
        QVERIFY(!prompts.helpWindow());
        CErrorStorage::ClearErrorArray();
    }

    // A file dialog titled by a command's menu text shows it without the mnemonic mark.
    void fileDialogTitlesShowNoMnemonic()
    {
        CQtUserPrompts prompts(WidgetTest::bundle(0));
        for (bool save : {true, false}) {
            QString title;
            whenModal([&title](QWidget* modal) {
                title = modal->windowTitle();
                static_cast<QDialog*>(modal)->reject();
            });
            // A single "&" marks the mnemonic and disappears, while "&&" stands for a real
            // ampersand: "Save P&icture && more" becomes "Save Picture & more". Rejecting the
            // dialog gives an empty name.
            const QString chosen =
                save ? prompts.saveFileName(nullptr, "Export &CSV...", "trend.csv", "*.csv")
                     : prompts.openFileName(nullptr, "Save P&icture && more", QString(), "*.png");
            QVERIFY(chosen.isEmpty());
            QCOMPARE(title, save ? QStringLiteral("Export CSV...")
                                 : QStringLiteral("Save Picture & more"));
        }
    }

    void waitCursorNests()
    {
        CQtUserPrompts prompts(WidgetTest::bundle(0));
        QVERIFY(!QApplication::overrideCursor());
        prompts.setWaitCursor(true);
        prompts.setWaitCursor(true);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        prompts.setWaitCursor(false);
        // Two calls on and one off leave one outstanding, so the wait cursor stays; only the
        // second off restores the normal one.
        QVERIFY(QApplication::overrideCursor());
        prompts.setWaitCursor(false);
        QVERIFY(!QApplication::overrideCursor());
        prompts.setWaitCursor(false); // one off too many does no harm
        QVERIFY(!QApplication::overrideCursor());
    }
};

const bool s_registered = WidgetTest::add<CQtUserPromptsTest>();

} // namespace

#include "QtUserPromptsTest.moc"
