/*
 * Works the editor's edit dialogs as a user would and checks what they write. Mostly a test arms
 * onNextDialog with an action and makes the gesture that opens the dialog; the action clicks and
 * types in it while the gesture is still being handled. Then the test reads registers, numbered
 * group * 100 + index, and the texts the view shows. Offline the edits land in a copy of the
 * sample program, online in a simulated drive whose values are read back. Steps within a test
 * build on the values left by earlier ones, so their order matters.
 */
#include "DialogGestures.h"
#include "ViewHelpers.h"
#include "ViewTests.h"

#include "support/SimProcess.h"

#include "diagram/BlockCtrl.h"
#include "diagram/BlockEditDialog.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/ConnectionDialog.h"
#include "diagram/DiagramEditing.h"
#include "diagram/ParameterValueDialog.h"
#include "model/ApModel.h"
#include "panels/ConstantDialog.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DiagramLabel.h"
#include "panels/HeaderDataCtrl.h"
#include "panels/TimeLevelDialog.h"
#include "resources/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

using Kind = CScriptedPrompts::Kind;
using Answer = CUserPrompts::Answer;

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Clicks a row at its centre, after scrolling it into view so that the point lies inside the
// viewport. A row of -1 finds no item: QVERIFY then marks the test failed but leaves only this
// helper, so the caller goes on.
void clickItem(QListWidget* list, int row, bool twice = false)
{
    QListWidgetItem* item = list->item(row);
    QVERIFY(item);
    list->scrollToItem(item);
    const QPoint point = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

// Replaces a line edit's text as a user does: select everything, type.
void typeInto(QLineEdit* edit, const QString& text)
{
    // Delete comes before the typing so that an empty text clears the edit as well; keyClicks
    // sends one key for each character, so the edit's own input handling takes part.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The answer of an input connection dialog that makes the input the constant value.
std::function<void(QDialog*)> answerConstant(const QString& value)
{
    // The value is captured by copy because the action runs later, from the hook. Constant is
    // chosen before typing, so the text is entered in that mode. The cast is unchecked: arm this
    // only ahead of a gesture on an input pin.
    return [value](QDialog* d) {
        auto* dialog = static_cast<ConnectionDialog*>(d);
        click(dialog->radio(ConnectionDialog::ConstantId));
        typeInto(dialog->edit(), value);
        click(dialog->control<QPushButton>(CTitledDialog::OkId));
    };
}

// Finds the list row by the register behind it, not by its text, so the language does not matter;
// -1 when the list offers no such register.
int rowOfRegister(const ConnectionDialog* dialog, int reg)
{
    for (int row = 0; row < dialog->list()->count(); ++row)
        if (dialog->rowRegister(row) == reg)
            return row;
    return -1;
}

// Gives the type name the block control shows, not the register behind it, so a check with it also
// proves that the view was refreshed.
QString typeName(int n)
{
    return view()->blockControl(n)->shown().typeName;
}

} // namespace

// brake-release: block 1 feeds input 1 of block 2, block 2 feeds input 1 of block 3 (AND),
// whose input 3 is the inverted pointer -14.01 bit 4 and whose output goes to 19.01; blocks
// 4 … 16 are empty.
void CEditDialogsTest::blockDialogInsertsChangesAndRemoves()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    // Block n keeps its type at 8404 + 6 * (n - 1), its three inputs in the next three registers,
    // then the attribute word and the output: block 2 has 8410, 8411 to 8413, 8414 and 8415. The
    // checks below rest on this layout.
    const int type2 = valueOf(8410);
    const int type3 = valueOf(8416);
    bool opened = false;

    // Change with the type already selected writes nothing.
    onNextDialog([](QDialog* d) { click(static_cast<BlockEditDialog*>(d)->button(
                                      BlockEditDialog::ChangeId)); },
                 &opened);
    // Needs the hook armed first; the gesture returns once the dialog is closed, so the results
    // can be checked right away.
    ctrlClickBody(2);
    QVERIFY(opened);
    QVERIFY(!app().document()->IsModified());

    // Insert before block 2, typed TON: the blocks move up and the pointers follow them.
    onNextDialog(
        [this](QDialog* d) {
            auto* dialog = static_cast<BlockEditDialog*>(d);
            QCOMPARE(dialog->windowTitle(), text(ResourceId::BlockDialogCaption));
            QCOMPARE(dialog->button(BlockEditDialog::InsertBeforeId)->text(),
                     QStringLiteral("Insert Before Block 2"));
            QCOMPARE(dialog->button(BlockEditDialog::RemoveId)->text(),
                     QStringLiteral("Remove Block 2"));
            QListWidget* list = dialog->typeList();
            QCOMPARE(list->currentItem()->text(), typeName(2));
            const QList<QListWidgetItem*> ton = list->findItems("TON", Qt::MatchExactly);
            QCOMPARE(ton.size(), 1);
            clickItem(list, list->row(ton.first()));
            click(dialog->button(BlockEditDialog::InsertBeforeId));
            QVERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
        },
        &opened);
    ctrlClickBody(2);
    QVERIFY(opened);
    // The old blocks 2 and 3 have moved by one place, six registers: their types went from 8410 to
    // 8416 and from 8416 to 8422. A pointer to a moved output grows by the same six, 8415 to 8421,
    // while one to block 1's output 8409 stays.
    QCOMPARE(valueOf(8410), 12); // TON
    QCOMPARE(valueOf(8416), type2);
    QCOMPARE(valueOf(8422), type3);
    QCOMPARE(valueOf(8417), 8409); // block 3 (the old block 2) still reads block 1
    QCOMPARE(valueOf(8423), 8421); // the AND block's pointer followed its source to block 3
    QCOMPARE(valueOf(8604), 1901); // the output signal moved with its block
    QVERIFY(app().document()->IsModified());
    QCOMPARE(typeName(2), QStringLiteral("TON")); // the view shows the new program
    QCOMPARE(typeName(4), QStringLiteral("AND"));

    // Remove block 2 gives the program back.
    onNextDialog([](QDialog* d) { click(static_cast<BlockEditDialog*>(d)->button(
                                      BlockEditDialog::RemoveId)); },
                 &opened);
    ctrlClickBody(2);
    QVERIFY(opened);
    QCOMPARE(valueOf(8410), type2);
    QCOMPARE(valueOf(8417), 8415);
    QCOMPARE(valueOf(8603), 1901);
    QCOMPARE(typeName(3), QStringLiteral("AND"));

    // Block 16 offers no insert after it; a double click on a type changes the block.
    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<BlockEditDialog*>(d);
            QVERIFY(!dialog->button(BlockEditDialog::InsertAfterId)->isEnabled());
            QCOMPARE(dialog->button(BlockEditDialog::InsertAfterId)->text(),
                     QStringLiteral("Insert After Block 16"));
            QListWidget* list = dialog->typeList();
            // The double click picks the type and carries out the change in one go, so no button
            // is pressed; block 16's type lies at 8404 + 6 * 15 = 8494.
            clickItem(list, list->row(list->findItems("ADD", Qt::MatchExactly).first()), true);
            QVERIFY(!dialog->isVisible());
        },
        &opened);
    ctrlClickBody(16);
    QVERIFY(opened);
    QCOMPARE(valueOf(8494), 1); // ADD
    QCOMPARE(typeName(16), QStringLiteral("ADD"));
}

// Inserting ahead of a block pushes the last one off the end, so with block 16 in use the dialog
// asks first. No must leave the program alone; Yes loses what block 16 held.
void CEditDialogsTest::blockDialogAsksBeforeErasingBlock16()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    // The value is set on the parameter itself, which does not mark the document modified; the
    // check after No depends on that.
    QVERIFY(parameterOf(8494)->SetValue(1, false)); // block 16 in use
    const int type1 = valueOf(8404);
    bool opened = false;
    const auto insertBefore1 = [](QDialog* d) {
        click(static_cast<BlockEditDialog*>(d)->button(BlockEditDialog::InsertBeforeId));
    };
    prompts().answer(Answer::No);
    onNextDialog(insertBefore1, &opened);
    ctrlClickBody(1);
    QVERIFY(opened);
    QCOMPARE(prompts().texts(Kind::Question), QStringList{text(ResourceId::InsertErasesBlock16)});
    QCOMPARE(valueOf(8494), 1);
    QCOMPARE(valueOf(8404), type1);
    QVERIFY(!app().document()->IsModified());

    prompts().answer(Answer::Yes);
    onNextDialog(insertBefore1, &opened);
    ctrlClickBody(1);
    QCOMPARE(valueOf(8494), 0); // block 15 (empty) moved onto block 16
    QCOMPARE(valueOf(8404), type1); // the new block 1 got the selected type
    QCOMPARE(valueOf(8410), type1);
}

// Takes the input pins of block 3 through the dialog's modes: Parameter, Constant, Advanced and
// Undefined. An input is spread over two registers, its own with the pointer or constant and the
// block's attribute word 8420 with bit numbers and constant flags, so both are checked.
void CEditDialogsTest::inputConnectionDialogWritesEachKind()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    bool opened = false;
    // Kept from before the first edit as the base for the expected word further down. The cast
    // turns the signed reading back into the 16 bit pattern, as a word with the top bit set reads
    // negative.
    const quint16 attribute = quint16(valueOf(8420));

    // The inverted bit pointer -14.01.4 opens as a parameter, its row chosen, inverted.
    onNextDialog(
        [this](QDialog* d) {
            auto* dialog = static_cast<ConnectionDialog*>(d);
            QCOMPARE(dialog->windowTitle(),
                     text(ResourceId::SetPointerParameter) + QStringLiteral(" (84.19)"));
            QVERIFY(dialog->radio(ConnectionDialog::ParameterId)->isChecked());
            // The register holds -1401: the sign stands for the inversion, and the row is found by
            // the number without it.
            QCOMPARE(dialog->rowRegister(dialog->list()->currentRow()), 1401);
            QVERIFY(dialog->inverted()->isChecked());
            QCOMPARE(dialog->bitEdit()->text(), QStringLiteral("4"));
            QVERIFY(dialog->radio(ConnectionDialog::ConstantId)->isVisible());
        },
        &opened);
    ctrlClickInput(3, 3);
    QVERIFY(opened);

    // Input 1 to block 1's output with bit 3; a bit of 16 is refused first.
    onNextDialog(
        [this](QDialog* d) {
            auto* dialog = static_cast<ConnectionDialog*>(d);
            QCOMPARE(dialog->rowRegister(dialog->list()->currentRow()), 8415);
            clickItem(dialog->list(), rowOfRegister(dialog, 8409));
            QVERIFY(dialog->edit()->text().contains(QStringLiteral("84.09")));
            // Bits run from 0 to 15, so 16 is the first number above the range; the refusal must
            // keep the dialog open for the correction.
            typeInto(dialog->bitEdit(), QStringLiteral("16"));
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
            QVERIFY(dialog->isVisible());
            QCOMPARE(prompts().texts(Kind::InvalidInput).value(0), text(ResourceId::InvalidBit));
            typeInto(dialog->bitEdit(), QStringLiteral("3"));
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
            QVERIFY(!dialog->isVisible());
        },
        &opened);
    ctrlClickInput(3, 1);
    QVERIFY(opened);
    QCOMPARE(valueOf(8417), 8409);
    // The expected word is worked out from the saved one for input 1 with bit 3, so the parts
    // belonging to inputs 2 and 3 are compared too.
    QCOMPARE(valueOf(8420), int(apmodel::attributeAfterPointer(attribute, 1, 3)));

    // Input 2 a constant; a text that is no number is refused and the dialog stays.
    onNextDialog(
        [this](QDialog* d) {
            auto* dialog = static_cast<ConnectionDialog*>(d);
            click(dialog->radio(ConnectionDialog::ConstantId));
            QVERIFY(!dialog->list()->isVisible());
            QVERIFY(!dialog->bitEdit()->isVisible());
            typeInto(dialog->edit(), QStringLiteral("abc"));
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
            QVERIFY(dialog->isVisible());
            // The last one counts here, because the refused bit number is still the first entry of
            // the same record.
            QCOMPARE(prompts().texts(Kind::InvalidInput).last(), text(ResourceId::InvalidValue));
            typeInto(dialog->edit(), QStringLiteral("-5"));
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
            QVERIFY(!dialog->isVisible());
        },
        &opened);
    ctrlClickInput(3, 2);
    QCOMPARE(valueOf(8418), -5);
    // Only the flag tells the constant -5 from an inverted pointer to register 5, so the number
    // and the flag have to change together.
    QVERIFY(apmodel::constantFlag(quint16(valueOf(8420)), 2));
    // The AND block's input 2 takes a bit: bit 2 of -5 is 0.
    QCOMPARE(view()->blockControl(3)->shown().inputs[1].text, QStringLiteral("C0.2"));

    // Reopened, the constant shows in Constant mode; Advanced with Inverted on input 3.
    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<ConnectionDialog*>(d);
            QVERIFY(dialog->radio(ConnectionDialog::ConstantId)->isChecked());
            QCOMPARE(dialog->edit()->text(), QStringLiteral("-5"));
        },
        &opened);
    ctrlClickInput(3, 2);
    QVERIFY(opened);
    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<ConnectionDialog*>(d);
            // Advanced shows the free number the input holds, its sign as Inverted.
            click(dialog->radio(ConnectionDialog::AdvancedId));
            QCOMPARE(dialog->edit()->text(), QStringLiteral("1401"));
            QVERIFY(dialog->inverted()->isChecked());
            // Inverted stays checked while the number is replaced, so 1234 is stored as -1234.
            typeInto(dialog->edit(), QStringLiteral("1234"));
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
            QVERIFY(!dialog->isVisible());
        },
        &opened);
    ctrlClickInput(3, 3);
    QCOMPARE(valueOf(8419), -1234);

    // Undefined: the pointer 0, the constant flag cleared, the red-cross pin.
    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<ConnectionDialog*>(d);
            click(dialog->radio(ConnectionDialog::UndefinedId));
            QVERIFY(!dialog->edit()->isVisible());
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
        },
        &opened);
    ctrlClickInput(3, 2);
    QCOMPARE(valueOf(8418), 0);
    QVERIFY(!apmodel::constantFlag(quint16(valueOf(8420)), 2));
    QVERIFY(!view()->blockControl(3)->shown().inputs[1].inUse);

    // Cancel writes nothing.
    const int before = valueOf(8417);
    onNextDialog([](QDialog* d) {
        auto* dialog = static_cast<ConnectionDialog*>(d);
        click(dialog->radio(ConnectionDialog::UndefinedId));
        click(dialog->control<QPushButton>(CTitledDialog::CancelId));
    }, &opened);
    ctrlClickInput(3, 1);
    QCOMPARE(valueOf(8417), before);
}

// The same dialog in output mode, for the destination of block 3 at 86.03. A destination is a
// whole register with an optional inversion, so neither the constant button nor the bit edit
// shows.
void CEditDialogsTest::outputConnectionDialogSetsTheDestination()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    bool opened = false;
    onNextDialog(
        [this](QDialog* d) {
            auto* dialog = static_cast<ConnectionDialog*>(d);
            QVERIFY(!dialog->isInputMode());
            QCOMPARE(dialog->windowTitle(),
                     text(ResourceId::SetPointerParameter) + QStringLiteral(" (86.03)"));
            QVERIFY(!dialog->radio(ConnectionDialog::ConstantId)->isVisible());
            QVERIFY(!dialog->bitEdit()->isVisible());
            QVERIFY(dialog->radio(ConnectionDialog::ParameterId)->isChecked());
            QCOMPARE(dialog->rowRegister(dialog->list()->currentRow()), 1901);
            QVERIFY(dialog->control<QLabel>(ConnectionDialog::CaptionId)
                        ->text()
                        .startsWith(text(ResourceId::ValueOf)));
            clickItem(dialog->list(), rowOfRegister(dialog, 1203));
            click(dialog->inverted());
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
            QVERIFY(!dialog->isVisible());
        },
        &opened);
    ctrlClickOutputRow(3);
    QVERIFY(opened);
    QCOMPARE(valueOf(8603), -1203);
    QCOMPARE(view()->outputControl(3)->connectionValueText(), QStringLiteral("-1203"));

    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<ConnectionDialog*>(d);
            QVERIFY(dialog->inverted()->isChecked());
            click(dialog->radio(ConnectionDialog::UndefinedId));
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
        },
        &opened);
    ctrlClickOutputRow(3);
    QCOMPARE(valueOf(8603), 0);
}

// Ctrl+click on a row opens a dialog whose chooser depends on the parameter: editable for a plain
// number, disabled for a read-only value, a fixed choice for a value list.
void CEditDialogsTest::parameterValueDialogFromTheList()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    QTreeWidget* list = view()->parameterList();
    // Turns a register into a row number, which works because the list's top-level rows follow the
    // order of the panel's parameters; -1 when the panel does not hold the register.
    const auto rowOf = [](int reg) {
        const std::vector<CParameter*>& parameters = view()->parameterListPanel().parameters();
        for (std::size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i]->GetRegister() == reg)
                return int(i);
        return -1;
    };
    // The rectangle is taken after scrolling, as it is relative to the viewport. The selection is
    // cleared first so that the Ctrl+click does not meet a row still selected from an earlier
    // click.
    const auto ctrlClickRow = [list](int row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        list->scrollToItem(item);
        list->clearSelection();
        ctrlClick(list->viewport(), list->visualItemRect(item).center());
    };
    bool opened = false;

    // A plain click opens nothing.
    QObject::connect(&view()->editing(), &CDiagramEditing::dialogOpening, this,
                     [&opened] { opened = true; }, Qt::SingleShotConnection);
    QTreeWidgetItem* speed = list->topLevelItem(rowOf(1201));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(speed).center());
    // The single-shot connection is still waiting, as no dialog came. It fires along with the hook
    // at the next one and sets the same flag to the same value.
    QVERIFY(!opened);

    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<ParameterValueDialog*>(d);
            QVERIFY(dialog->windowTitle().endsWith(QStringLiteral(" rpm")));
            QVERIFY(dialog->chooser()->isEditable());
            QCOMPARE(dialog->minimumLabel()->text(), QStringLiteral("-6000"));
            QCOMPARE(dialog->maximumLabel()->text(), QStringLiteral("6000"));
            QCOMPARE(dialog->currentLabel()->text(), QStringLiteral("0 rpm"));
            typeInto(dialog->chooser()->lineEdit(), QStringLiteral("1500"));
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
            QVERIFY(!dialog->isVisible());
        },
        &opened);
    ctrlClickRow(rowOf(1201));
    QVERIFY(opened);
    QCOMPARE(valueOf(1201), 1500);
    // The item was looked up before the edit, so the list has to update its rows in place;
    // rebuilding them would leave this pointer dangling.
    QCOMPARE(speed->text(1), QStringLiteral("1500"));

    // Read-only: only Cancel closes it.
    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<ParameterValueDialog*>(d);
            // The action leaves the dialog open; the hook cancels it afterwards, standing in for
            // the Cancel button.
            QVERIFY(!dialog->chooser()->isEnabled());
            QVERIFY(!dialog->control<QPushButton>(CTitledDialog::OkId)->isEnabled());
        },
        &opened);
    ctrlClickRow(rowOf(1103));
    QVERIFY(opened);

    // A value list: the entries to choose from, the current one selected.
    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<ParameterValueDialog*>(d);
            QComboBox* chooser = dialog->chooser();
            QVERIFY(!chooser->isEditable());
            QVERIFY(chooser->count() >= 3);
            chooser->setFocus();
            // Home and two steps down reach index 2 from whatever entry was current, which needs
            // the three entries checked above. Return on the dialog then works like OK.
            QTest::keyClick(chooser, Qt::Key_Home);
            QTest::keyClick(chooser, Qt::Key_Down);
            QTest::keyClick(chooser, Qt::Key_Down);
            QCOMPARE(chooser->currentIndex(), 2);
            QTest::keyClick(dialog, Qt::Key_Return);
            QVERIFY(!dialog->isVisible());
        },
        &opened);
    ctrlClickRow(rowOf(8301));
    QVERIFY(opened);
    QCOMPARE(valueOf(8301), 2);
}

// Values are typed in the parameter's unit and stored as whole numbers, with one decimal place ten
// times as large: 12.5 is stored as 125.
void CEditDialogsTest::parameterValueDialogTakesValuesInTheirUnit()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CParameter* torque = parameterOf(1203); // one decimal, -3000 … 3000
    struct
    {
        const char* typed;
        // What the parameter holds after OK. A refused text leaves the value of the case before:
        // 12.55 still shows 125, and 300.1, which would be 3001 and above the limit of 3000, still
        // shows -3000. So the order of the cases matters.
        int stored;
        bool refused;
    } const cases[] = {{"12,5", 125, false}, {"12.55", 125, true}, {"-300.0", -3000, false},
                       {"300.1", -3000, true}};
    for (const auto& c : cases) {
        ParameterValueDialog dialog(app().resources(), prompts(), app().document()->program(),
                                    torque, QStringLiteral("Torque reference %"));
        QCOMPARE(dialog.minimumLabel()->text(), QStringLiteral("-300.0"));
        QCOMPARE(dialog.maximumLabel()->text(), QStringLiteral("300.0"));
        dialog.show();
        typeInto(dialog.chooser()->lineEdit(), QString::fromLatin1(c.typed));
        // Prompts pile up over the cases, so the count before OK is the base. Both kinds are added
        // up, which leaves open by which of them a refusal is told.
        const int refusals = prompts().texts(Kind::InvalidInput).size() +
                             prompts().texts(Kind::Message).size();
        click(dialog.control<QPushButton>(CTitledDialog::OkId));
        QCOMPARE(torque->GetSignedValue(), c.stored);
        QCOMPARE(prompts().texts(Kind::InvalidInput).size() + prompts().texts(Kind::Message).size(),
                 refusals + (c.refused ? 1 : 0));
        // A decimal comma is accepted but read back as a point: 12,5 becomes 12.5.
        if (!c.refused)
            QCOMPARE(dialog.chosenValueText(), QString::fromLatin1(c.typed).replace(',', '.'));
    }
}

// Ctrl+click on the diagram's caption opens the list of time levels; the number of the chosen row
// is what 83.04 stores, so row 3 gives 3, shown as 50 ms.
void CEditDialogsTest::timeLevelDialogFromTheCaption()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    QWidget* form = view()->form();
    // The click goes to the form, so the point must be in the form's coordinates; geometry() gives
    // it relative to the label's parent.
    const QPoint caption = view()->label(CQuillonView::CaptionBarId)->geometry().center();
    bool opened = false;

    // OK on the current level writes nothing.
    onNextDialog(
        [this](QDialog* d) {
            auto* dialog = static_cast<CTimeLevelDialog*>(d);
            QCOMPARE(dialog->windowTitle(), text(ResourceId::TimeLevelsCaption));
            QCOMPARE(dialog->list()->count(), 5);
            QCOMPARE(dialog->list()->currentItem()->text(), QStringLiteral("10 ms"));
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
        },
        &opened);
    ctrlClick(form, caption);
    QVERIFY(opened);
    QVERIFY(!app().document()->IsModified());

    // A double click writes the level and the caption shows it.
    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<CTimeLevelDialog*>(d);
            clickItem(dialog->list(), 3, true);
            QVERIFY(!dialog->isVisible());
        },
        &opened);
    ctrlClick(form, caption);
    QCOMPARE(valueOf(8304), 3);
    QCOMPARE(view()->label(CQuillonView::TimeLevelValueId)->text(), QStringLiteral("= 50 ms"));
    QVERIFY(app().document()->IsModified());
}

namespace {

// The drive's value of a register, read from the drive through the editor's online target.
int driveValue(int reg)
{
    // Read fetches the value afresh. The number for a missing parameter or a failed read lies
    // outside the signed 16 bit range, -32768 to 32767, so it cannot equal an expected register
    // value.
    CParameter* parameter = parameterOf(reg);
    return parameter && parameter->Read() ? parameter->GetSignedValue() : -99999;
}

} // namespace

// Follows edits to the drive itself: refused until 83.01 is 2, the edit state, then carried out
// there and read back. The steps share one drive: the block inserted first is wired next and
// removed last.
void CEditDialogsTest::onlineEditsReachTheDrive()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(startWithDrive(sim, 1, &error), qPrintable(error));
    QCOMPARE(app().document()->onlineFlag(), 1);
    bool opened = false;

    // Outside the edit state a gesture is refused and opens nothing.
    QVERIFY(driveValue(8301) != 2);
    QObject::connect(&view()->editing(), &CDiagramEditing::dialogOpening, this,
                     [&opened] { opened = true; }, Qt::SingleShotConnection);
    ctrlClickBody(2);
    ctrlClickInput(3, 1);
    QVERIFY(!opened);
    QCOMPARE(prompts().texts(Kind::Refusal).size(), 2);
    QCOMPARE(prompts().texts(Kind::Refusal).first(), text(ResourceId::NotInEditState));

    // In the edit state the drive moves its blocks on the command.
    CParameter* mode = parameterOf(8301);
    QVERIFY(mode->SetValue(2, false) && mode->Write());
    const int type2 = driveValue(8410);
    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<BlockEditDialog*>(d);
            QListWidget* list = dialog->typeList();
            clickItem(list, list->row(list->findItems("TON", Qt::MatchExactly).first()));
            click(dialog->button(BlockEditDialog::InsertBeforeId));
        },
        &opened);
    ctrlClickBody(2);
    QVERIFY(opened);
    QCOMPARE(driveValue(8410), 12);
    QCOMPARE(driveValue(8416), type2);
    QCOMPARE(driveValue(8423), 8421);
    QCOMPARE(driveValue(8302), 0); // the drive carried out the command
    QCOMPARE(typeName(2), QStringLiteral("TON"));
    // The drive moved block 3's output signal with its block: the output column shows it at
    // block 4, and nothing at block 3.
    QCOMPARE(driveValue(8604), 1901);
    QCOMPARE(valueOf(8604), 1901);
    QCOMPARE(valueOf(8603), 0);
    QCOMPARE(view()->outputControl(4)->connectionValueText(), QStringLiteral("1901"));
    QCOMPARE(view()->outputControl(3)->connectionValueText(), QStringLiteral("0"));

    // A connection and an output destination are written at once.
    onNextDialog(
        answerConstant(QStringLiteral("77")),
        &opened);
    ctrlClickInput(2, 1);
    QCOMPARE(driveValue(8411), 77);
    // 8414 is the attribute word of block 2; without its flag 77 would be a pointer to register
    // 77.
    QVERIFY(apmodel::constantFlag(quint16(driveValue(8414)), 1));
    onNextDialog(
        [](QDialog* d) {
            auto* dialog = static_cast<ConnectionDialog*>(d);
            // The inserted block has no destination yet, so the dialog opens on Undefined and
            // Parameter has to be chosen ahead of the row.
            QVERIFY(dialog->radio(ConnectionDialog::UndefinedId)->isChecked());
            click(dialog->radio(ConnectionDialog::ParameterId));
            clickItem(dialog->list(), rowOfRegister(dialog, 1203));
            click(dialog->control<QPushButton>(CTitledDialog::OkId));
        },
        &opened);
    ctrlClickOutputRow(2);
    QCOMPARE(driveValue(8602), 1203);

    // Removing the new block moves the drive's blocks back.
    onNextDialog([](QDialog* d) { click(static_cast<BlockEditDialog*>(d)->button(
                                      BlockEditDialog::RemoveId)); },
                 &opened);
    ctrlClickBody(2);
    QCOMPARE(driveValue(8410), type2);
    QCOMPARE(driveValue(8417), 8415);
    QVERIFY(!app().document()->IsModified()); // online edits leave the document unmodified
}

// The drive in edit but protected refuses every edit: each refusal is in the error list once.
void CEditDialogsTest::refusedOnlineEditsListEachErrorOnce()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(startWithDrive(sim, 1, &error), qPrintable(error));
    CParameter* mode = parameterOf(8301);
    QVERIFY(mode->SetValue(2, false) && mode->Write());
    CParameter* code = parameterOf(8305);
    CParameter* command = parameterOf(8302);
    // The code is written before command 3; after both, bit 4 (16) of 84.01 reports the
    // protection. The code is then set to 0 without a Write of its own.
    QVERIFY(code->SetValue(4711, false) && code->Write());
    QVERIFY(command->SetValue(3, false) && command->Write());
    code->SetValue(0, false);
    QVERIFY(driveValue(8401) & 16); // protected
    prompts().clear();

    bool opened = false;
    onNextDialog(
        answerConstant(QStringLiteral("77")),
        &opened);
    ctrlClickInput(2, 1);
    // The type must differ from the present one, since Change with the same type writes nothing
    // and would bring no error.
    const QString other = typeName(2) == QLatin1String("TON") ? "ADD" : "TON";
    onNextDialog(
        [other](QDialog* d) {
            auto* dialog = static_cast<BlockEditDialog*>(d);
            QListWidget* list = dialog->typeList();
            clickItem(list, list->row(list->findItems(other, Qt::MatchExactly).first()));
            click(dialog->button(BlockEditDialog::ChangeId));
        },
        &opened);
    ctrlClickBody(2);
    QVERIFY(opened);
    const QVector<QStringList> lists = prompts().shownErrorLists();
    QCOMPARE(lists.size(), 2);
    for (const QStringList& list : lists) {
        QVERIFY(!list.isEmpty());
        // A text occurring twice in its list would give a count of 2 and fail here; the same text
        // in both lists is allowed.
        for (const QString& text : list)
            QVERIFY2(!text.isEmpty() && list.count(text) == 1, qPrintable(list.join(" | ")));
    }
    // The lists come in the order of the edits, and each begins with the register that was
    // refused: 84.11 is input 1 of block 2, 84.10 its type.
    QVERIFY(lists.at(0).first().startsWith(QStringLiteral("84.11")));
    QVERIFY(lists.at(1).first().startsWith(QStringLiteral("84.10")));
    QVERIFY(!apmodel::constantFlag(quint16(driveValue(8414)), 1)); // nothing was taken
}

void CEditDialogsTest::constantsPanelEditsTheDocument_data()
{
    QTest::addColumn<bool>("online");
    QTest::newRow("offline") << false;
    QTest::newRow("online") << true;
}

// Ctrl+click on a constant row and OK in its dialog: offline the document is modified (and
// the edit is a step to undo), online the drive takes the value at once.
void CEditDialogsTest::constantsPanelEditsTheDocument()
{
    QFETCH(bool, online);
    CSimProcess sim;
    if (online) {
        QString error;
        QVERIFY2(startWithDrive(sim, 1, &error), qPrintable(error));
        QCOMPARE(app().document()->onlineFlag(), 1);
    } else {
        QVERIFY(start({}));
        QVERIFY(app().openFile(fixture().copySample()));
        QVERIFY(!app().document()->IsModified());
    }
    app().mainFrame()->show(); // the panels take clicks on the rows they show
    QVERIFY(QTest::qWaitForWindowExposed(app().mainFrame()));
    CConstantsCtrl* panel = view()->constantsPanel();
    bool opened = false;
    // The panel announces its dialogs by its own signal, which onNextDialog does not listen to, so
    // the hook is built here. It has to be in place before the click.
    QObject::connect(
        panel, &CConstantsCtrl::dialogOpening, this,
        [&opened](QDialog* d) {
            opened = true;
            QTimer::singleShot(0, d, [d] {
                auto* dialog = static_cast<CConstantDialog*>(d);
                typeInto(dialog->valueEdit(), QStringLiteral("42"));
                click(dialog->control<QPushButton>(CTitledDialog::OkId));
                // A refused value would leave the dialog open; cancelling it lets the test go on
                // to its checks.
                if (dialog->isVisible())
                    dialog->reject();
            });
        },
        Qt::SingleShotConnection);
    // Row 4 is register 85.04.
    ctrlClick(panel, centre(panel->rowBackground(4)));
    QVERIFY(opened);
    QCOMPARE(panel->valueLabel(4)->text(), QStringLiteral("42"));
    QVERIFY(prompts().shownErrorLists().isEmpty());
    if (online) {
        QCOMPARE(driveValue(8504), 42);
        QVERIFY(!app().document()->IsModified());
    } else {
        QVERIFY(app().document()->IsModified());
        // Retried for a while, because the action may be enabled only after further events have
        // been handled.
        QTRY_VERIFY(app().mainFrame()->action(CMainFrame::EditUndo)->isEnabled());
    }
}

void CEditDialogsTest::headerShowsItsCaptions_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("firstCaption");
    // The German bundle is named in capitals here and in lower case by other tests, so either
    // spelling has to work.
    const QList<QPair<QString, QString>> languages = {{"zdreng.dll", "Based on"},
                                                      {"ZDRGER.DLL", "Basiert auf"}};
    // Two languages with four routes give eight rows. The test takes its steps from how the
    // route's text begins and ends, so these strings are not mere labels. An empty caption is
    // expected only after New.
    for (const auto& [language, caption] : languages)
        for (const char* route : {"online", "open", "online then offline", "open then new"})
            QTest::addRow("%s, %s", qPrintable(language), route)
                << language << QString::fromLatin1(route)
                << (qstrcmp(route, "open then new") == 0 ? QString() : caption);
}

// Online the drive knows no header: going online creates it. A file brings its own; going
// offline keeps the one the drive's upload got; New leaves no program and no captions.
void CEditDialogsTest::headerShowsItsCaptions()
{
    QFETCH(QString, language);
    QFETCH(QString, route);
    QFETCH(QString, firstCaption);
    CAppFixture::Settings settings;
    settings.startOnline = route.startsWith(QLatin1String("online")) ? 1 : 0;
    settings.language = language;
    QVERIFY(start(settings));
    QCOMPARE(app().document()->onlineFlag(), settings.startOnline);
    if (route.startsWith(QLatin1String("open")))
        QVERIFY(app().openFile(fixture().copySample()));
    if (route.endsWith(QLatin1String("offline"))) {
        prompts().answer(Answer::No);
        app().mainFrame()->runCommand(CMainFrame::DriveOffline);
        QCOMPARE(app().document()->onlineFlag(), 0);
    }
    if (route.endsWith(QLatin1String("new")))
        app().mainFrame()->runCommand(CMainFrame::FileNew);
    const CHeaderDataCtrl* header = view()->headerPanel();
    // Only the first caption is compared word for word; the loop asks of every field, counted from
    // 1, just whether it is empty, in step with the first.
    QCOMPARE(header->captionLabel(1)->text(), firstCaption);
    for (int field = 1; field <= CHeaderDataCtrl::kFields; ++field)
        QVERIFY2(header->captionLabel(field)->text().isEmpty() == firstCaption.isEmpty(),
                 qPrintable(QString::number(field)));
    // 60011 is 600.11, in the header's group: its parameter exists exactly when the captions do.
    QCOMPARE(parameterOf(60011) != nullptr, !firstCaption.isEmpty());
}
