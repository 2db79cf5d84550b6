/*
 * Checks the dialog that lists stored errors, from the text it forms to its layout and the ways it
 * closes. CErrorStorage is the shared state: a test adds errors or warnings, then opens
 * CErrorListDialog or calls the prompts' showErrorList(), and looks at what was shown and what is
 * left in the storage. Opening in the error mode takes the errors out, so they have to be added
 * before show(). The storage is static, and it is emptied before and after each test so that no
 * test sees another's entries.
 */
#include "WidgetTestSupport.h"

#include "panels/ErrorListDialog.h"
#include "panels/ScriptedPrompts.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"

#include <zdrbo32/ErrorStorage.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

void resetStorage()
{
    CErrorStorage::ClearErrorArray();
    CErrorStorage::ClearWarningArray();
}

class CErrorListDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function, and for data-driven ones
    // around each row. cleanup() also runs after a failed check, so a failure leaves nothing
    // behind.
    void init() { resetStorage(); }
    void cleanup() { resetStorage(); }

    void editTextFormsOneEntryPerError_data()
    {
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("text");
        // No errors give an empty text, without even a dash.
        QTest::newRow("none") << QStringList() << QString();
        // An entry is "- ", the error and two line breaks, so a blank line follows each one, the
        // last included.
        QTest::newRow("two") << QStringList{"A", "B"} << QStringLiteral("- A\r\n\r\n- B\r\n\r\n");
        // A bare line feed inside an error becomes CR LF; the next row shows that an existing CR
        // LF is not doubled.
        QTest::newRow("line break inside")
            << QStringList{"one\ntwo"} << QStringLiteral("- one\r\ntwo\r\n\r\n");
        QTest::newRow("break already CR LF")
            << QStringList{"one\r\ntwo"} << QStringLiteral("- one\r\ntwo\r\n\r\n");
        // Entries that are empty or only white space get no dash of their own. "B\n" loses its
        // trailing break, so it ends like any other entry.
        QTest::newRow("empty entries of failed list reads")
            << QStringList{"", "A", " \n", "B\n"} << QStringLiteral("- A\r\n\r\n- B\r\n\r\n");
    }
    void editTextFormsOneEntryPerError()
    {
        QFETCH(QStringList, errors);
        QFETCH(QString, text);
        QCOMPARE(CErrorListDialog::editText(errors), text);
    }

    // Opening in the error mode shows the texts, the picture and the heading, and empties the
    // errors while the warnings stay.
    void openingShowsAndClearsTheErrors_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::newRow("English") << 0 << QStringLiteral("Following errors occurred");
        // The German heading is read from the bundle, so this row follows the resource text
        // instead of repeating it.
        QTest::newRow("German") << 1 << WidgetTest::bundle(1).string(ResourceId::ErrorsOccurred);
    }
    void openingShowsAndClearsTheErrors()
    {
        QFETCH(int, language);
        QFETCH(QString, caption);
        CErrorStorage::AddError(QStringLiteral("Parameter 84.05 not found from drive."));
        CErrorStorage::AddError(QStringLiteral("Write of 85.01 failed:\nout of range"));
        CErrorStorage::AddWarning(QStringLiteral("a library warning"));
        CErrorListDialog dialog(WidgetTest::bundle(language), CErrorListDialog::ErrorMode);
        QVERIFY(CErrorStorage::IsError()); // nothing taken before it opens
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), caption);
        // Guards the comparison above: if the expected heading were the template's own caption, it
        // would pass even when the dialog never set a title.
        QVERIFY(caption != QLatin1String("WARNINGS REPORTED"));
        // Read back from the dialog, line breaks are a single "\n", although editText() forms them
        // as CR LF.
        QCOMPARE(dialog.text(), QStringLiteral("- Parameter 84.05 not found from drive.\n\n"
                                               "- Write of 85.01 failed:\nout of range\n\n"));
        QVERIFY(!CErrorStorage::IsError());
        QCOMPARE(CErrorStorage::GetWarningArray(), QStringList{"a library warning"});
        // The dialog's widgets are found by object name, "control" followed by the control's id.
        auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("control1060"));
        QVERIFY(edit);
        // The list opens at its start with nothing selected.
        QVERIFY(!edit->textCursor().hasSelection());
        QCOMPARE(edit->textCursor().position(), 0);
        auto* picture = dialog.findChild<QLabel*>(QStringLiteral("control1068"));
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().size(), QSize(30, 30));
        if (language == 0)
            QVERIFY(!WidgetTest::savePicture(&dialog, QStringLiteral("error-list")).isEmpty());
    }

    // 7 stands for a mode other than ErrorMode. The dialog still opens, but with no title and no
    // text, and the stored error is left for a later list.
    void otherModesShowNothingAndKeepTheErrors()
    {
        CErrorStorage::AddError(QStringLiteral("kept"));
        CErrorListDialog dialog(WidgetTest::bundle(0), 7);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.windowTitle().isEmpty());
        QVERIFY(dialog.text().isEmpty());
        QCOMPARE(CErrorStorage::GetErrorArray(), QStringList{"kept"});
    }

    // The layout follows the size: edit at x 60 from the top, OK centred at the bottom, the
    // picture in the top-left corner; never smaller than 100 x 100.
    void resizingPlacesTheControls_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(500, 300) << QSize(500, 300);
        QTest::newRow("too small") << QSize(40, 30) << QSize(100, 100);
        // The minimum applies to width and height separately: 60 grows to 100 while 250 stays.
        QTest::newRow("too narrow") << QSize(60, 250) << QSize(100, 250);
    }
    void resizingPlacesTheControls()
    {
        QFETCH(QSize, asked);
        QFETCH(QSize, size);
        CErrorStorage::AddError(QStringLiteral("E"));
        CErrorListDialog dialog(WidgetTest::bundle(0), CErrorListDialog::ErrorMode);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(asked);
        // The window system may apply a resize later, so the size is polled before the geometry is
        // read.
        QTRY_COMPARE(dialog.size(), size);
        const int w = size.width();
        const int h = size.height();
        // For 500 x 300 the edit is 440 x 265 at (60, 0), and OK is at (213, 277), since 500 / 2 -
        // 37 is 213 and 300 - 23 is 277. That leaves 12 pixels between them. At the minimum of 100
        // x 100 the edit is still 40 x 65.
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("control1060"))->geometry(),
                 QRect(60, 0, w - 60, h - 35));
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("control1062"))->geometry(),
                 QRect(w / 2 - 37, h - 23, 75, 23));
        // The picture's widget is 35 x 35 at each size, larger than its 30 x 30 pixmap.
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("control1068"))->geometry(),
                 QRect(0, 0, 35, 35));
        QCOMPARE(dialog.minimumSize(), QSize(100, 100));
    }

    void okAndEscapeClose_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("result");
        QTest::newRow("OK clicked") << false << int(QDialog::Accepted);
        QTest::newRow("Esc") << true << int(QDialog::Rejected);
    }
    void okAndEscapeClose()
    {
        QFETCH(bool, byKey);
        QFETCH(int, result);
        // No error is stored here, so this also shows that the dialog itself opens with an empty
        // list; leaving it out is up to showErrorList().
        CErrorListDialog dialog(WidgetTest::bundle(0), CErrorListDialog::ErrorMode);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (byKey)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("control1062")),
                              Qt::LeftButton);
        // Exactly one signal: closing must not finish the dialog twice.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        QVERIFY(!dialog.isVisible());
    }

    // No close box and no system menu: the flags ask for a title bar only.
    void hasACaptionButNoCloseBox()
    {
        CErrorListDialog dialog(WidgetTest::bundle(0), CErrorListDialog::ErrorMode);
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    }

    // The prompts' error list: nothing with an empty storage; with
    // errors, one list of them and an empty error array afterwards.
    void showErrorListShowsOnlyWhenThereAreErrors()
    {
        CScriptedPrompts prompts;
        prompts.showErrorList(nullptr);
        QVERIFY(prompts.shownErrorLists().isEmpty());
        CErrorStorage::AddWarning(QStringLiteral("only a warning"));
        prompts.showErrorList(nullptr);
        QVERIFY(prompts.shownErrorLists().isEmpty());
        CErrorStorage::AddError(QStringLiteral("A"));
        CErrorStorage::AddError(QStringLiteral("B"));
        prompts.showErrorList(nullptr);
        // One inner list per call that showed something, with the errors in the order they were
        // added.
        QCOMPARE(prompts.shownErrorLists(), (QVector<QStringList>{{"A", "B"}}));
        QVERIFY(!CErrorStorage::IsError());
        QVERIFY(CErrorStorage::IsWarning());
        // The call before emptied the errors, so this one shows nothing and the count stays at 1.
        prompts.showErrorList(nullptr);
        QCOMPARE(prompts.shownErrorLists().size(), 1);
    }
};

// Registers the class during static initialisation.
const bool s_registered = WidgetTest::add<CErrorListDialogTest>();

} // namespace

#include "ErrorListDialogTest.moc"
