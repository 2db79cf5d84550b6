/*
 * Drives CChoiceDialog as a list, as a number entry and as a masked entry, and checks how run()
 * ends and what value() then holds. Each test sets the dialog up, hands a lambda to
 * whenChoiceDialogOpens and only then calls run(), because the lambda presses the buttons while
 * run() waits. What the lambda sees goes into locals that are compared after run(): a failing
 * QCOMPARE inside it would leave only the lambda, with the dialog still open.
 */
#include "ControlTests.h"
#include "DialogDriver.h"

#include "panels/ChoiceDialog.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using Kind = CScriptedPrompts::Kind;

// Keys 0 to 16 make 17 items. QMap keeps its keys sorted, so the tests can expect key 5 at index
// 5.
QMap<quint16, QString> blockChoices()
{
    QMap<quint16, QString> choices;
    for (quint16 n = 0; n <= 16; ++n)
        choices.insert(n, QStringLiteral("Block %1").arg(n));
    return choices;
}

} // namespace

// Qt Test calls this before every test function and every data row, so each dialog gets a newly
// started application.
void CChoiceDialogTest::init()
{
    setUp();
    QVERIFY(start(CAppFixture::Settings()));
}

// The initial value 5 and the chosen item 0 differ on purpose: a value of 0 at the end can only
// come from the choice, not from the preselection.
void CChoiceDialogTest::listModePreselectsTheInitialValue()
{
    CChoiceDialog dialog(app().resources(), prompts());
    dialog.setCaptionString(ResourceId::SetBreakpoint);
    dialog.setPromptString(ResourceId::SelectBlock);
    dialog.setChoices(blockChoices());
    dialog.setInitialValue(5);
    int preselected = -1;
    QString prompt;
    whenChoiceDialogOpens([&](CChoiceDialog& open) {
        preselected = open.field()->currentIndex();
        prompt = open.control<QLabel>(CChoiceDialog::PromptId)->text();
        // Help must leave the dialog open, or the choice and the OK below would have nothing to
        // act on.
        clickButton(open, CTitledDialog::HelpId);
        chooseItem(open, 0);
        clickButton(open, CTitledDialog::OkId);
    });
    QCOMPARE(dialog.run(), int(QDialog::Accepted));
    QCOMPARE(preselected, 5);
    QCOMPARE(dialog.windowTitle(), text(ResourceId::SetBreakpoint));
    QCOMPARE(prompt, text(ResourceId::SelectBlock));
    QCOMPARE(dialog.field()->count(), 17);
    QCOMPARE(dialog.value(), quint16(0));
    QCOMPARE(prompts().helpTopics(), QStringList{QStringLiteral("Drive_SetBreakpoint.htm")});
}

// A breakpoint the drive reports outside the list: no item is selected and OK does nothing
// until one is picked.
void CChoiceDialogTest::listWithoutSelectionStaysOpen()
{
    CChoiceDialog dialog(app().resources(), prompts());
    dialog.setChoices(blockChoices());
    dialog.setInitialValue(40);
    bool openAfterOk = false;
    // Starts at a valid index, so the -1 expected below must have been read from the dialog.
    int selection = 0;
    whenChoiceDialogOpens([&](CChoiceDialog& open) {
        selection = open.field()->currentIndex();
        clickButton(open, CTitledDialog::OkId);
        // Read between the two OK clicks, the only moment that tells a refused OK from an accepted
        // one.
        openAfterOk = open.isVisible();
        chooseItem(open, 3);
        clickButton(open, CTitledDialog::OkId);
    });
    QCOMPARE(dialog.run(), int(QDialog::Accepted));
    QCOMPARE(selection, -1);
    QVERIFY(openAfterOk);
    QCOMPARE(dialog.value(), quint16(3));
}

// The value column counts only for accepted rows; the 0 in the refused rows is never compared.
void CChoiceDialogTest::entryTakesOnlyWholeSixteenBitNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << "4711" << true << 4711;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("largest") << "65535" << true << 65535;
    QTest::newRow("blanks around") << " 42 " << true << 42;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("leading zeros") << "000000042" << true << 42;
    // Not cut to its low 16 bits: that would send a code other than the one typed.
    QTest::newRow("beyond 16 bits") << "65536" << false << 0;
    QTest::newRow("far beyond") << "70000" << false << 0;
    // This is 2^32 + 1: a parser that wraps at 32 bits would take it for 1 and accept it.
    QTest::newRow("beyond 32 bits") << "4294967297" << false << 0;
    // Cut to 16 bits, -1 would become 65535, which is a valid entry.
    QTest::newRow("negative") << "-1" << false << 0;
    QTest::newRow("decimal") << "12.5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
}

void CChoiceDialogTest::entryTakesOnlyWholeSixteenBitNumbers()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(int, value);
    CChoiceDialog dialog(app().resources(), prompts());
    dialog.setCaptionString(ResourceId::ProtectProgram);
    dialog.setPromptString(ResourceId::WritePassCode);
    bool openAfterOk = false;
    whenChoiceDialogOpens([&](CChoiceDialog& open) {
        typeEntry(open, typed);
        clickButton(open, CTitledDialog::OkId);
        openAfterOk = open.isVisible();
        // A refused entry keeps the dialog open, so Cancel has to end run(); the result is then
        // Rejected, which the accepted column expects as false.
        if (openAfterOk)
            clickButton(open, CTitledDialog::CancelId);
    });
    const int result = dialog.run();
    QCOMPARE(result == QDialog::Accepted, accepted);
    QCOMPARE(openAfterOk, !accepted);
    if (accepted) {
        QCOMPARE(int(dialog.value()), value);
        QVERIFY(prompts().texts(Kind::Refusal).isEmpty());
    } else {
        QCOMPARE(prompts().texts(Kind::Refusal), QStringList{text(ResourceId::OnlyNumbers)});
    }
}

void CChoiceDialogTest::secretEntryIsMaskedAndEmptiedAfterOk()
{
    CChoiceDialog dialog(app().resources(), prompts());
    dialog.setSecretEntry(true);
    dialog.setInitialValue(1234); // never shown for a secret
    // Both locals start with values the checks below reject, so a lambda that never ran fails the
    // test.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString initial = QStringLiteral("unset");
    whenChoiceDialogOpens([&](CChoiceDialog& open) {
        echo = open.field()->lineEdit()->echoMode();
        initial = open.field()->lineEdit()->text();
        typeEntry(open, QStringLiteral("4711"));
        // Return in an editable combo box can add the typed text to its items, which would keep
        // the secret in the list.
        QTest::keyClick(open.field()->lineEdit(), Qt::Key_Return);
    });
    QCOMPARE(dialog.run(), int(QDialog::Accepted));
    QCOMPARE(echo, QLineEdit::Password);
    QCOMPARE(initial, QString());
    QCOMPARE(dialog.value(), quint16(4711));
    QVERIFY(dialog.isEntryMode());
    QCOMPARE(dialog.field()->lineEdit()->text(), QString());
    QCOMPARE(dialog.field()->count(), 0); // Return kept nothing as an item

    // The same dialog runs a second time: Cancel must empty the entry just as OK does.
    whenChoiceDialogOpens([](CChoiceDialog& open) {
        typeEntry(open, QStringLiteral("815"));
        clickButton(open, CTitledDialog::CancelId);
    });
    QCOMPARE(dialog.run(), int(QDialog::Rejected));
    QCOMPARE(dialog.field()->lineEdit()->text(), QString());
}
