/*
 * Lets the user point one block input or a block's output signal at another register, and writes
 * the choice on OK. The constructor looks up the parameters, then build() binds the template's
 * controls and open() fills the list and turns on the radio button that fits the stored word. From
 * there a radio click goes through choose(), which shows the matching fields and has reload() fill
 * them from the parameter. List rows and m_registers run in parallel, so a row index leads to its
 * register. accept() gathers the fields into a request, has it checked and turned into words, and
 * only then writes.
 */
#include "diagram/ConnectionDialog.h"

#include "drivelink/LinkContext.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ProgramEdit.h"
#include "model/ApModel.h"
#include "model/DescriptionFile.h"
#include "model/ProgramChange.h"
#include "panels/UserPrompts.h"
#include "panels/WaitCursor.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>


namespace {

using connectionedit::Kind;
using connectionedit::Refusal;

constexpr unsigned kConnectionParts =
    CProgramChange::Blocks | CProgramChange::Outputs | CProgramChange::DataStorage;

QString numberOf(const CParameter* parameter)
{
    return parameter && parameter->GetParent()
               ? apmodel::displayText(parameter->GetParent()->GetIndex(), parameter->GetIndex())
               : QString();
}

// The pointer word as the parameter reads it (the S16 pointers are signed).
int pointerOf(const CParameter* parameter)
{
    // The sign carries the inversion: a raw word of 56935 reads as -8601, register 8601 inverted.
    // A null parameter gives 0, the same as a pointer to nothing.
    return parameter ? int(qint16(parameter->GetValue())) : 0;
}

} // namespace

// An input number out of range becomes 1, so m_input is never 0 here and isInputMode() holds. The
// body relies on it: input 3 is looked up at Input1 + 2.
ConnectionDialog::ConnectionDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                                   CProgramDocument& document, int block, int input,
                                   bool inputInUse, QWidget* parent)
    : CTitledDialog(prompts, parent), m_library(library), m_document(document), m_block(block),
      m_input(input >= 1 && input <= apmodel::kInputCount ? input : 1), m_inputInUse(inputInUse)
{
    m_connection = programedit::blockParameter(document, block, CBlockShift::Input1 + m_input - 1);
    m_attribute = programedit::blockParameter(document, block, CBlockShift::Attribute);
    build();
}

// m_input keeps its default 0, which is what makes this output mode, and m_attribute stays null.
ConnectionDialog::ConnectionDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                                   CProgramDocument& document, int block, QWidget* parent)
    : CTitledDialog(prompts, parent), m_library(library), m_document(document), m_block(block)
{
    m_connection = programedit::blockParameter(document, block, CBlockShift::OutputSignal);
    build();
}

QRadioButton* ConnectionDialog::radio(int id) const
{
    return control<QRadioButton>(id);
}

int ConnectionDialog::rowRegister(int row) const
{
    return row >= 0 && row < m_registers.size() ? m_registers.at(row) : 0;
}

void ConnectionDialog::build()
{
    setObjectName(QStringLiteral("ConnectionDialog"));
    m_description = m_document.context().descriptionFile();
    QString error;
    if (!buildFromTemplate(m_library, ResourceId::ConnectionDialog, &error))
        qWarning().noquote() << error;
    setHelpTopic(isInputMode() ? QStringLiteral("EditBlocks_EditInputParameters.htm")
                               : QStringLiteral("EditBlocks_EditOutputParameters.htm"));
    setCaption(m_library.string(ResourceId::SetPointerParameter) + QStringLiteral(" (") +
               numberOf(m_connection) + QStringLiteral(")"));
    m_edit = control<QLineEdit>(EditId);
    m_list = control<QListWidget>(ListId);
    m_bit = control<QLineEdit>(BitId);
    m_inverted = control<QCheckBox>(InvertedId);
    m_bitLabel = control<QLabel>(BitLabelId);
    // choose(), reload() and open() use these five controls without checking them, so nothing is
    // connected or opened unless all were found.
    if (!m_edit || !m_list || !m_bit || !m_inverted || !m_bitLabel)
        return;
    const struct
    {
        int id;
        Kind kind;
    } radios[] = {{ParameterId, Kind::Parameter},
                  {ConstantId, Kind::Constant},
                  {AdvancedId, Kind::Advanced},
                  {UndefinedId, Kind::Undefined}};
    for (const auto& entry : radios) {
        if (QRadioButton* button = radio(entry.id)) {
            // A longer translation ("Konstante") takes the free room up to the edit column.
            const int room = m_edit->geometry().left() - button->geometry().left() - 4;
            // With the button at 10 and the edit field at 100, room is 86: a wanted width of 95 is
            // cut to 86, which keeps a gap of 4 pixels.
            if (button->sizeHint().width() > button->width())
                button->resize(qMin(button->sizeHint().width(), room), button->height());
            const Kind kind = entry.kind;
            // clicked comes from the user only, not from setChecked(), so turnOn() has to call
            // choose() itself.
            connect(button, &QRadioButton::clicked, this, [this, kind] { choose(kind); });
        }
    }
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            rowSelected();
    });
    open();
}

void ConnectionDialog::fillCandidates()
{
    m_list->clear();
    const CParameterAccess access = m_document.access();
    const programedit::Candidates candidates =
        isInputMode() ? programedit::inputCandidates(access, m_document.target(), m_description)
                      : programedit::outputCandidates(access, m_document.target(), m_description);
    // Registers and rows must come from the same candidates, in the same order, because
    // rowRegister() and rowOf() translate by index alone.
    m_registers = candidates.registers;
    m_list->addItems(candidates.rows);
    // An incomplete list is still offered; the error list appears only when an error was recorded.
    if (!candidates.complete && CErrorStorage::IsError())
        prompts().showErrorList(this);
}

void ConnectionDialog::open()
{
    CWaitCursor wait(prompts());
    // Must come before the radio button is chosen: rowOf() searches the registers filled here.
    fillCandidates();
    setOkEnabled(false);
    const auto valueOfCaption = [this] {
        QString name = shownName(m_description, m_connection);
        name.remove(QLatin1Char(' '));
        if (auto* caption = control<QLabel>(CaptionId))
            caption->setText(m_library.string(ResourceId::ValueOf) + QLatin1Char(' ') + name +
                             QLatin1Char(':'));
    };
    if (!isInputMode()) {
        m_bitLabel->hide();
        m_bit->hide();
        if (QRadioButton* constant = radio(ConstantId))
            constant->hide();
        // The number read is not used itself. What follows goes by the parameter's own word, also
        // after a failed read.
        int value = 0;
        if (m_connection && !m_document.access().readValue(m_connection, &value))
            prompts().showErrorList(this);
        const int pointer = pointerOf(m_connection);
        // 0 is undefined, a register in the list selects its row, and any other number is shown as
        // a free pointer.
        turnOn(pointer == 0 ? UndefinedId : rowOf(pointer) >= 0 ? ParameterId : AdvancedId);
        valueOfCaption();
        return;
    }
    m_bit->setMaxLength(2);
    const quint16 attribute = m_attribute ? m_attribute->GetValue() : 0;
    const int pointer = pointerOf(m_connection);
    // Tested before the pointer, since the same word holds either: with the flag set, 8409 is a
    // plain value and not a register.
    if (apmodel::constantFlag(attribute, m_input)) {
        turnOn(ConstantId);
    } else if (pointer != 0) {
        valueOfCaption();
        turnOn(rowOf(pointer) >= 0 ? ParameterId : AdvancedId);
    } else {
        turnOn(UndefinedId);
    }
}

void ConnectionDialog::turnOn(int radioId)
{
    QRadioButton* button = radio(radioId);
    if (!button)
        return;
    button->setChecked(true);
    choose(chosenKind());
}

Kind ConnectionDialog::chosenKind() const
{
    const auto on = [this](int id) { return radio(id) && radio(id)->isChecked(); };
    if (on(ParameterId))
        return Kind::Parameter;
    if (on(ConstantId))
        return Kind::Constant;
    if (on(AdvancedId))
        return Kind::Advanced;
    return Kind::Undefined;
}

void ConnectionDialog::choose(Kind kind)
{
    const bool bitShown = isInputMode() && (kind == Kind::Parameter || kind == Kind::Advanced);
    m_list->setVisible(kind == Kind::Parameter);
    m_edit->setVisible(kind != Kind::Undefined);
    m_inverted->setVisible(kind == Kind::Parameter || kind == Kind::Advanced);
    m_bitLabel->setVisible(bitShown);
    m_bit->setVisible(bitShown);
    // Bit and inversion belong to a pointer. For Advanced they are cleared as well, then filled
    // again below from the stored words.
    if (kind != Kind::Parameter) {
        m_bit->clear();
        m_inverted->setChecked(false);
    }
    switch (kind) {
    case Kind::Parameter:
        m_list->setFocus();
        reload();
        // Runs after reload(), because it works from the row that reload() selects.
        showBitNumber();
        break;
    case Kind::Constant:
        m_edit->clear();
        reload();
        break;
    case Kind::Advanced:
        m_edit->clear();
        reload();
        showBitNumber();
        // reload() leaves OK off when the input is now a constant, yet a free number may be typed
        // in its place.
        setOkEnabled(true);
        break;
    case Kind::Undefined:
        // This drops the highlight but not the current row, so the accept functions use the row
        // for Kind::Parameter only.
        m_list->clearSelection();
        setOkEnabled(true);
        break;
    }
}

int ConnectionDialog::rowOf(int pointer) const
{
    const int magnitude = pointer < 0 ? -pointer : pointer;
    // Both 8409 and -8409 find the row of 8409. Zero is answered with -1 without a search.
    return magnitude == 0 ? -1 : int(m_registers.indexOf(quint16(magnitude)));
}

void ConnectionDialog::reload()
{
    // OK starts off, and each branch that leaves an acceptable state turns it on again.
    setOkEnabled(false);
    const Kind kind = chosenKind();
    const int pointer = pointerOf(m_connection);
    const bool constant =
        isInputMode() && m_attribute && apmodel::constantFlag(m_attribute->GetValue(), m_input);
    if (kind == Kind::Constant) {
        // A pointer word is not shown as a constant: the field stays empty unless the input is a
        // constant already.
        m_edit->setText(constant && m_connection ? m_connection->GetStringValue() : QString());
        m_edit->setFocus();
        m_edit->selectAll();
        setOkEnabled(true);
        return;
    }
    if (kind == Kind::Undefined) {
        setOkEnabled(true);
        return;
    }
    if (constant)
        return; // a constant input points nowhere: a row or a number is to be chosen
    // Without the blocker, selecting the stored row would run rowSelected() and set
    // m_selectionChanged, and the bit would then come from the description file instead of the
    // block.
    const QSignalBlocker blocker(m_list);
    const int row = rowOf(pointer);
    if (kind == Kind::Parameter && row >= 0) {
        m_list->setCurrentRow(row);
        m_edit->setText(m_list->item(row)->text());
        m_inverted->setChecked(pointer < 0);
        setOkEnabled(true);
        return;
    }
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    if (kind == Kind::Advanced) {
        // The free number as it is typed: its magnitude, the sign shown by Inverted.
        m_edit->setText(pointer == 0 ? QString() : QString::number(pointer < 0 ? -pointer : pointer));
        m_inverted->setChecked(pointer < 0);
        setOkEnabled(true);
        return;
    }
    // A pointer outside the list is shown with its sign and OK stays off until a row is picked.
    // For -8409 this shows "-8409", while Advanced shows "8409" with Inverted checked.
    m_edit->setText(pointer == 0 ? QString() : QString::number(pointer));
    m_bit->clear();
    m_inverted->setChecked(false);
    setOkEnabled(false);
}

void ConnectionDialog::rowSelected()
{
    const int row = m_list->currentRow();
    if (row < 0 || !m_list->item(row))
        return;
    m_edit->setText(m_list->item(row)->text());
    if (isInputMode()) {
        // Set before showBitNumber(), which reads it, and never reset: from the first picked row
        // on, the bit follows the description file.
        m_selectionChanged = true;
        showBitNumber();
    }
    setOkEnabled(true);
}

void ConnectionDialog::showBitNumber()
{
    if (!isInputMode())
        return;
    const quint16 attribute = m_attribute ? m_attribute->GetValue() : 0;
    const bool pointerInUse = m_inputInUse && !apmodel::constantFlag(attribute, m_input);
    const int row = m_list->currentRow();
    if (chosenKind() == Kind::Parameter && row >= 0) {
        // An input not yet in use, or a newly picked row, takes the bit the description file gives
        // for that register. An untouched connection keeps the bit in its attribute word.
        const bool fromFile = !m_inputInUse || m_selectionChanged;
        const int bit = fromFile && m_description
                            ? m_description->GetInputSignalBit(quint16(rowRegister(row)))
                            : apmodel::bitNumber(attribute, m_input);
        // Without a description file, bit holds the old connection's number, which does not belong
        // to a new row, so 0 is shown.
        m_bit->setText(QString::number(fromFile && !m_description ? 0 : bit));
    } else if (chosenKind() == Kind::Advanced && pointerInUse) {
        // A free pointer keeps the bit it has unless another is typed.
        m_bit->setText(QString::number(apmodel::bitNumber(attribute, m_input)));
    }
}

void ConnectionDialog::setOkEnabled(bool enabled)
{
    if (auto* ok = control<QPushButton>(OkId))
        ok->setEnabled(enabled);
}

void ConnectionDialog::refuse(int messageId)
{
    prompts().invalidInput(this, m_library.string(messageId));
}

void ConnectionDialog::accept()
{
    // Without its parameters there is nothing to write to, so OK closes the dialog as Cancel
    // would.
    if (!m_connection || (isInputMode() && !m_attribute)) {
        CTitledDialog::reject();
        return;
    }
    if (isInputMode() ? acceptInput() : acceptOutput())
        CTitledDialog::accept();
}

bool ConnectionDialog::acceptInput()
{
    connectionedit::Request request;
    request.kind = chosenKind();
    request.valueText = m_edit->text();
    request.bitText = m_bit->text();
    request.inverted = m_inverted->isChecked();
    const int row = m_list->currentRow();
    if (request.kind == Kind::Parameter) {
        int bit = 0;
        // The bit is checked before the row, so a bad bit is refused even when no row is chosen.
        // showBitNumber() then puts a number back for retyping.
        if (!connectionedit::parseBit(request.bitText, &bit)) {
            refuse(ResourceId::InvalidBit);
            showBitNumber();
            m_bit->setFocus();
            m_bit->selectAll();
            return false;
        }
        if (row < 0)
            return true; // nothing chosen, nothing written
        request.registerNumber = rowRegister(row);
    }
    connectionedit::InputWrite write;
    // The present attribute word is passed in because it holds the flags and bits of the block's
    // other inputs too.
    const Refusal refusal =
        connectionedit::inputWrite(request, m_attribute->GetValue(), m_input, m_registers, &write);
    if (refusal == Refusal::InvalidBit) {
        refuse(ResourceId::InvalidBit);
        m_bit->setFocus();
        m_bit->selectAll();
        return false;
    }
    if (refusal != Refusal::None) {
        refuse(ResourceId::InvalidValue);
        m_edit->setFocus();
        reload();
        // reload() may have turned OK off, which would block a second try.
        setOkEnabled(true);
        return false;
    }
    bool inputStored = false;
    if (programedit::writeInput(m_document, m_block, m_input, write, &inputStored))
        return true;
    prompts().showErrorList(this);
    // A failed write of Undefined closes the dialog after the error list, since there is no typed
    // value to correct.
    if (request.kind == Kind::Undefined)
        return true;
    m_edit->setFocus();
    // The stored values are shown again for a listed parameter, or when the input word was not
    // written. If a constant or free number did reach the input word, the field is emptied
    // instead.
    if (request.kind == Kind::Parameter || inputStored == false) {
        reload();
        setOkEnabled(true);
    } else {
        m_edit->clear();
    }
    return false;
}

bool ConnectionDialog::acceptOutput()
{
    connectionedit::Request request;
    request.kind = chosenKind();
    request.valueText = m_edit->text();
    request.inverted = m_inverted->isChecked();
    if (request.kind == Kind::Parameter) {
        const int row = m_list->currentRow();
        if (row < 0)
            return true;
        request.registerNumber = rowRegister(row);
    }
    QString text;
    // Unlike input mode, the refused text is left in the field for correction.
    if (connectionedit::outputWrite(request, m_registers, &text) != Refusal::None) {
        refuse(ResourceId::InvalidValue);
        m_edit->setFocus();
        return false;
    }
    const bool stored = programedit::storeOutputSignal(m_document.access(), m_document.target(),
                                                       m_block, text);
    // Sent whether or not the write succeeded, and before the error list is shown.
    m_document.notifyChanged(CProgramChange::of(kConnectionParts));
    if (!stored)
        prompts().showErrorList(this);
    // A failed write closes the dialog too; only a refused value keeps output mode open.
    return true;
}
