/*
 * Draws one function block of the diagram as a set of labels built from a dialog template, and
 * turns clicks and keys on its body and pins into actions. The decoded block handed to show() is
 * kept as a copy, and the look, texts, values and pins are all set from that copy, so
 * setPosition() has to give the block its number first. Mouse and keyboard gestures both end in
 * runPinAction(), which picks an action for perform(); that one validates, runs it and reports
 * errors. Actions reach the program and the other blocks through the host, the pick and the value
 * display held in the context, each of which may be absent.
 */
#include "diagram/BlockCtrl.h"

#include "diagram/BlockEditValidation.h"

#include "drivelink/ParameterAccess.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ValueDisplayMap.h"
#include "model/ApModel.h"
#include "model/ProgramChange.h"
#include "panels/DiagramLabel.h"
#include "panels/ElementFocus.h"
#include "panels/UserPrompts.h"
#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"
#include "texts/Texts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace {

constexpr int kOutputPinStem = 5;      // bitmap 158 is this much taller than a pin
constexpr int kSmallestFontHeight = 9; // the smallest cell a long name is fitted into

// Ids without a case of their own, such as the type number, the pointer texts and the output
// number, end as PlainText, which buildLabels() gives the smaller font.
int roleOf(int id)
{
    switch (id) {
    case CBlockCtrl::OriginId:
        return CDiagramLabel::BlockOrigin;
    case CBlockCtrl::BodyId:
        return CDiagramLabel::BlockBody;
    case CBlockCtrl::HeadingId:
        return CDiagramLabel::BlockHeading;
    case CBlockCtrl::TypeNameId:
        return CDiagramLabel::BlockTypeName;
    case CBlockCtrl::OutputCaptionId:
        return CDiagramLabel::PinCaption;
    case CBlockCtrl::OutputLineId:
        return CDiagramLabel::LineBitmap;
    case CBlockCtrl::OutputPinId:
        return CDiagramLabel::PinBitmap;
    case CBlockCtrl::OutputValueId:
        return CDiagramLabel::OnlineValue;
    default:
        break;
    }
    for (int k = 0; k < 3; ++k) {
        if (id == CBlockCtrl::InputCaptionIds[k])
            return CDiagramLabel::PinCaption;
        if (id == CBlockCtrl::InputLineIds[k])
            return CDiagramLabel::LineBitmap;
        if (id == CBlockCtrl::InputPinIds[k])
            return CDiagramLabel::PinBitmap;
        if (id == CBlockCtrl::InputValueIds[k])
            return CDiagramLabel::OnlineValue;
    }
    return CDiagramLabel::PlainText;
}

// Pins count from 1 and the id tables from 0, so input 2 reads index 1. A pin of 0 is outside the
// tables: callers check the range or loop from 1.
int pinLabelId(int pin)
{
    return pin == CBlockCtrl::OutputPin ? CBlockCtrl::OutputPinId
                                        : CBlockCtrl::InputPinIds.at(pin - 1);
}

int valueLabelId(int pin)
{
    return pin == CBlockCtrl::OutputPin ? CBlockCtrl::OutputValueId
                                        : CBlockCtrl::InputValueIds.at(pin - 1);
}

// A text longer than its label ("COMPARE", "Baustein 16") takes a smaller cell rather than
// losing letters; a text that fits keeps the label's 12-pixel cell.
void fitToWidth(CDiagramLabel* label)
{
    // Measured before it is set: the label changes its font at most once.
    int height = CDiagramLabel::kDefaultFontHeight;
    QFont font = CDiagramLabel::fontOfHeight(height);
    // The candidate takes what it leaves unset from the label's own font, so the width measured is
    // that of the font the label will draw with.
    const auto wider = [label](const QFont& candidate) {
        return QFontMetrics(candidate.resolve(label->font())).horizontalAdvance(label->text()) >
               label->width();
    };
    // A text too wide at 12 and 11 pixels that fits at 10 stops there. At 9 the loop ends without
    // measuring, so a very long text may still be cut.
    while (height > kSmallestFontHeight && wider(font))
        font = CDiagramLabel::fontOfHeight(--height);
    label->setFontHeight(height, font);
}

// Open shares the return after the switch, so a value outside the enumeration also gives the open
// pin.
int bitmapOf(CPinImage image)
{
    switch (image) {
    case CPinImage::Connected:
        return ResourceId::PinConnected;
    case CPinImage::Used:
        return ResourceId::OutputPinUsed;
    case CPinImage::Open:
        break;
    }
    return ResourceId::PinOpen;
}

} // namespace

CBlockCtrl::CBlockCtrl(const CDiagramContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("CBlockCtrl"));
    setAutoFillBackground(true);
    CDiagramLabel::giveNormalLook(this);
    // Move events then arrive without a button held, which the tooltips in mouseMoveEvent() depend
    // on.
    setMouseTracking(true);
    // This size stays when there is no library or no layout; otherwise buildLabels() replaces it
    // with the template's.
    resize(DialogUnits::toPixels(QSize(85, 54)));
    buildLabels();
    // One part more than the last pin number, because the body is a part beside the pins. The
    // callbacks read the labels, so these are built before.
    m_focus = new CElementFocus(
        this, OutputPin + 1, [this](int part) { return partRect(part); },
        [this](int part) { return spokenName(part); });
}

CBlockCtrl::~CBlockCtrl() = default;

void CBlockCtrl::buildLabels()
{
    // Without a library or a layout no label is made and label() answers null for each id, which
    // is why the methods below test the labels they use.
    if (!m_context.library)
        return;
    const DialogTemplate layout = m_context.library->dialogTemplate(ResourceId::BlockLayout);
    if (layout.isNull())
        return;
    resize(DialogUnits::toPixels(layout.size));
    const DialogControl* origin = layout.control(OriginId);
    // Everything moves up by the origin's top, so that the origin lies at 0: with the origin at 10
    // pixels, a control at 25 comes to 15.
    const int originTop = origin ? DialogUnits::toPixels(origin->rect).top() : 0;
    const QFont smaller = CDiagramLabel::fontOfHeight(CDiagramLabel::kDefaultFontHeight - 1);
    for (const DialogControl& control : layout.controls) {
        auto* label = new CDiagramLabel(this);
        const int role = roleOf(control.id);
        label->setRole(role);
        label->createFrom(control);
        QRect rect = DialogUnits::toPixels(control.rect).translated(0, -originTop);
        if (role == CDiagramLabel::PlainText || role == CDiagramLabel::BlockHeading ||
            role == CDiagramLabel::OnlineValue) {
            rect.setHeight(rect.height() - 4);
            // The shorter label keeps the font's cell: centred, the cell's blank leading and
            // descent are cut instead of the bottom of the letters.
            const Qt::Alignment across = label->alignment() & Qt::AlignHorizontal_Mask;
            label->setAlignment(across | Qt::AlignVCenter);
        }
        // Numbers in the narrow labels (pointer texts such as "-84.09.5", the type and output
        // numbers, five-digit values) take the next smaller cell to fit their label's width.
        if (role == CDiagramLabel::PlainText || role == CDiagramLabel::OnlineValue)
            label->setFontHeight(CDiagramLabel::kDefaultFontHeight - 1, smaller);
        // One pixel more on each side, so a value label 30 wide becomes 32. The hit rectangle
        // below is taken from the widened one.
        if (role == CDiagramLabel::OnlineValue)
            rect.adjust(-1, 0, 1, 0);
        if (control.id == InputLineIds[2] || control.id == OutputLineId)
            rect.translate(0, -1);
        label->setGeometry(rect);
        // The far edges are left + width and top + height, one more than QRect's right() and
        // bottom(): a label at 10 that is 20 wide gives 30, where right() would give 29.
        label->setHitRect(rect.left(), rect.top(), rect.left() + rect.width(),
                          rect.top() + rect.height());
        // Labels that share a bitmap id share one loaded picture.
        if (control.kind == ControlKind::StaticBitmap && control.bitmapId != 0) {
            if (!m_bitmaps.contains(control.bitmapId))
                m_bitmaps.insert(control.bitmapId, m_context.library->bitmap(control.bitmapId));
            label->setPicture(m_bitmaps.value(control.bitmapId), control.bitmapId);
        } else if (role != CDiagramLabel::OnlineValue) {
            // A text on the body's picture leaves its dividers whole on a scaled screen; a
            // value keeps its background, which hides the line under it.
            label->setAutoFillBackground(false);
        }
        // Only the body shows until a block is bound; showLook() brings out the normal labels and
        // setValueShown() the values.
        label->setVisible(control.id == BodyId);
        m_labels.insert(control.id, label);
    }
    // The output line and value reach a pixel into the body's right frame: under the body
    // (the value still over the line), they give way to the frame instead of cutting it.
    CDiagramLabel* body = label(BodyId);
    CDiagramLabel* value = label(OutputValueId);
    CDiagramLabel* line = label(OutputLineId);
    if (body && value && line) {
        value->stackUnder(body);
        line->stackUnder(value);
    }
    // showLook() and setPin() take their pictures from m_bitmaps alone, so each one they may
    // switch to is loaded here, even if the template does not use it.
    for (int id :
         {int(ResourceId::PinConnected), int(ResourceId::PinOpen), int(ResourceId::OutputPinUsed),
          int(ResourceId::BodyNormal), int(ResourceId::BodyBreakpoint),
          int(ResourceId::BodyStepping), int(ResourceId::BodyEmpty)})
        if (!m_bitmaps.contains(id))
            m_bitmaps.insert(id, m_context.library->bitmap(id));
    // pinImage() reads these, so they hold a valid image before the first showPins().
    for (int pin = 1; pin <= OutputPin; ++pin)
        m_pinImages[pin] = ResourceId::PinOpen;
    // Until a program shows in it (none may ever be bound) the block is an empty slot, not
    // one in use.
    if (body)
        body->setPicture(m_bitmaps.value(ResourceId::BodyEmpty), ResourceId::BodyEmpty);
}

CDiagramLabel* CBlockCtrl::label(int controlId) const
{
    return m_labels.value(controlId, nullptr);
}

// The number is more than a caption: registers, display flag and host calls are all derived from
// it, so it must be set before show().
void CBlockCtrl::setPosition(int number, int column, int row)
{
    m_number = number;
    m_column = column;
    m_row = row;
    if (CDiagramLabel* heading = label(HeadingId)) {
        // The library's word is used when it has one, so block 16 reads "Block 16" or the same in
        // the library's language.
        const QString word = m_context.library && m_context.library->hasString(ResourceId::Block)
                                 ? m_context.library->string(ResourceId::Block)
                                 : QStringLiteral("Block");
        heading->setText(word + QStringLiteral(" %1").arg(number));
        fitToWidth(heading);
    }
    m_focus->refresh();
}

// --- what the block shows ------------------------------------------------------------------

void CBlockCtrl::showNormalLabels(bool shown)
{
    // The origin is never shown, the body always stays, and each value label is switched on its
    // own, so these three are left alone.
    for (CDiagramLabel* label : std::as_const(m_labels)) {
        if (label->hasRole(CDiagramLabel::BlockOrigin) ||
            label->hasRole(CDiagramLabel::BlockBody) || label->hasRole(CDiagramLabel::OnlineValue))
            continue;
        label->setVisible(shown);
    }
}

bool CBlockCtrl::show(const CDecodedBlock& block, const CBlockPins& pins, CBlockMark mark)
{
    // The copy comes first because the steps after it read m_block. showTexts() must follow
    // showLook(), which shows all normal labels: the texts then hide the empty pointer and number
    // labels again.
    m_block = block;
    m_mark = mark;
    showLook(mark);
    showTexts();
    const bool values = showValues(block);
    showPins(pins);
    m_focus->refresh();
    // False tells the caller that the block is missing from the program or that a value was not
    // found; the block has been drawn as far as possible all the same.
    return block.present && values;
}

bool CBlockCtrl::shows(const CDecodedBlock& block, const CBlockPins& pins, CBlockMark mark) const
{
    // True means that show() with the same arguments would change nothing, so it can be left out.
    // After clearValues() the answer is false even for an equal block, because its value texts are
    // gone.
    return m_look != Look::Unbound && m_valuesShown && mark == m_mark && pins == m_pins &&
           block == m_block;
}

void CBlockCtrl::showLook(CBlockMark mark)
{
    CDiagramLabel* body = label(BodyId);
    // A block not in use hides all but its body and is done; the mark is not looked at.
    if (!m_block.inUse) {
        m_look = Look::Empty;
        if (body)
            body->setPicture(m_bitmaps.value(ResourceId::BodyEmpty), ResourceId::BodyEmpty);
        showNormalLabels(false);
        for (int pin = 1; pin <= OutputPin; ++pin)
            if (CDiagramLabel* value = label(valueLabelId(pin)))
                value->hide();
        // All the value labels were hidden just above, so the flag is false without asking them.
        if (m_context.valueDisplay)
            m_context.valueDisplay->setValueDisplay(m_number, false);
        return;
    }
    const bool stepping = mark == CBlockMark::Stepping;
    m_look = stepping                         ? Look::Stepping
             : mark == CBlockMark::Breakpoint ? Look::Breakpoint
                                              : Look::Normal;
    const int bodyBitmap = stepping                         ? ResourceId::BodyStepping
                           : mark == CBlockMark::Breakpoint ? ResourceId::BodyBreakpoint
                                                            : ResourceId::BodyNormal;
    if (body)
        body->setPicture(m_bitmaps.value(bodyBitmap), bodyBitmap);
    // Only captions, heading, type name and type number are inverted while stepping. The normal
    // branch is needed as well, or a block left by the stepping would stay inverted.
    for (CDiagramLabel* label : std::as_const(m_labels)) {
        // The type number shares its role with the pointer texts, so it is told apart by its
        // label. The loop variable hides the method of the same name, hence this->.
        if (!label->hasRole(CDiagramLabel::PinCaption) &&
            !label->hasRole(CDiagramLabel::BlockHeading) &&
            !label->hasRole(CDiagramLabel::BlockTypeName) && label != this->label(TypeNumberId))
            continue;
        if (stepping)
            label->setInverted();
        else
            label->setNormal();
    }
    showNormalLabels(true);
}

void CBlockCtrl::showTexts()
{
    // Indexed by role; value() gives 0 for a role the list does not have instead of failing.
    const QList<int> registers = apmodel::blockRegisters(m_number);
    if (CDiagramLabel* number = label(TypeNumberId))
        number->setText(m_block.present
                            ? apmodel::displayTextOfRegister(registers.value(apmodel::RoleType))
                            : QString());
    if (CDiagramLabel* name = label(TypeNameId)) {
        name->setText(m_block.typeName);
        fitToWidth(name);
    }
    for (int k = 1; k <= apmodel::kInputCount; ++k) {
        CDiagramLabel* text = label(PointerTextIds[k - 1]);
        if (!text)
            continue;
        // An input past the end of the decoded list, or any input of an unused block, gets an
        // empty text, and its label is hidden.
        const QString shown =
            m_block.inUse && k <= m_block.inputs.size() ? m_block.inputs.at(k - 1).text : QString();
        text->setText(shown);
        text->setVisible(!shown.isEmpty());
    }
    if (CDiagramLabel* number = label(OutputNumberId)) {
        const bool shown = m_block.inUse && m_block.present;
        number->setText(shown ? apmodel::displayTextOfRegister(registers.value(apmodel::RoleOutput))
                              : QString());
        number->setVisible(shown);
    }
}

bool CBlockCtrl::showValue(int pin)
{
    // Sets the text and may hide the label, but never shows it: whether a value is displayed is
    // the user's choice, made through setValueShown(). The result says whether the value was
    // found.
    CDiagramLabel* value = label(valueLabelId(pin));
    if (!value)
        return false;
    if (pin == OutputPin) {
        // The blank in front keeps the number off the label's edge; spokenName() trims it away.
        value->setText(QStringLiteral(" ") + m_block.outputText);
        return m_block.present;
    }
    if (pin > m_block.inputs.size()) {
        value->hide();
        return false;
    }
    const CDecodedInput& in = m_block.inputs.at(pin - 1);
    if (in.valueFound && !in.constant)
        value->setText(QStringLiteral(" ") + in.valueText);
    // A constant, a pointer 0 and a pointer to nothing show no value.
    if (!in.valueFound || in.constant || in.valueText == QLatin1String("0"))
        value->hide();
    // The label just hidden may have been the last one shown, so the block's flag is worked out
    // again.
    if (!in.valueFound)
        updateDisplayFlag();
    return in.valueFound;
}

bool CBlockCtrl::showValues(const CDecodedBlock& block)
{
    // Only the value fields are taken over; type, pointers and pins stay as show() left them.
    // Inputs are copied as far as both lists reach. The argument may be m_block itself, as in
    // refreshOwnValues().
    m_block.outputText = block.outputText;
    for (int k = 0; k < m_block.inputs.size() && k < block.inputs.size(); ++k) {
        m_block.inputs[k].valueText = block.inputs[k].valueText;
        m_block.inputs[k].valueFound = block.inputs[k].valueFound;
    }
    bool ok = true;
    // The call stands before "&& ok" so that every pin is updated even after one has failed; the
    // other way round, the first failure would leave the later pins with old values.
    for (int pin = 1; pin <= OutputPin; ++pin)
        ok = showValue(pin) && ok;
    m_valuesFound = ok;
    m_valuesShown = true;
    m_focus->refresh();
    return ok;
}

bool CBlockCtrl::isValueShown(int pin) const
{
    const CDiagramLabel* value = pin >= 1 && pin <= OutputPin ? label(valueLabelId(pin)) : nullptr;
    // isHidden() asks for the label's own state. isVisible() would also be false while the window
    // around it is hidden, and the value would count as switched off.
    return value && !value->isHidden();
}

void CBlockCtrl::clearValues()
{
    // Makes shows() answer false, so the next show() fills the values in again even when the block
    // is unchanged.
    m_valuesShown = false;
    for (int pin = 1; pin <= OutputPin; ++pin) {
        if (CDiagramLabel* value = label(valueLabelId(pin))) {
            value->setText(QString());
            value->hide();
        }
    }
    updateDisplayFlag();
    m_focus->refresh();
}

void CBlockCtrl::setValueShown(int pin, bool shown)
{
    if (CDiagramLabel* value = label(valueLabelId(pin)))
        value->setVisible(shown);
    updateDisplayFlag();
    m_focus->refresh();
}

void CBlockCtrl::updateDisplayFlag()
{
    if (!m_context.valueDisplay)
        return;
    // One flag stands for the whole block: hiding the output value leaves it set while the value
    // of input 2 is still shown.
    bool any = false;
    for (int pin = 1; pin <= OutputPin; ++pin)
        any = any || isValueShown(pin);
    m_context.valueDisplay->setValueDisplay(m_number, any);
}

QPoint CBlockCtrl::pinPoint(int pin) const
{
    // A pin out of range or without a label gives the null point.
    if (pin < 1 || pin > OutputPin)
        return QPoint();
    const CDiagramLabel* pinLabel = label(pinLabelId(pin));
    if (!pinLabel)
        return QPoint();
    const QRect hit = pinLabel->hitRect();
    // The upper right corner for the output, the upper left for an input: an output pin at 100
    // that is 8 wide gives x = 108.
    const QPoint local =
        pin == OutputPin ? QPoint(hit.left() + hit.width(), hit.top()) : hit.topLeft();
    QWidget* form = m_context.host ? m_context.host->diagramForm() : nullptr;
    // mapTo() requires the form to be an ancestor, so this is tested first. Otherwise the point is
    // in the parent's coordinates, as pos() is.
    if (form && (form == parentWidget() || form->isAncestorOf(this)))
        return mapTo(form, local);
    return local + pos();
}

// --- pin images ----------------------------------------------------------------------------

void CBlockCtrl::setPin(int pin, int bitmapId)
{
    CDiagramLabel* pinLabel = label(pinLabelId(pin));
    if (!pinLabel)
        return;
    m_pinImages[pin] = bitmapId;
    pinLabel->setPicture(m_bitmaps.value(bitmapId), bitmapId);
    // The used output pin has a taller picture. The height comes from the hit rectangle, which
    // stays as built: a pin of 8 becomes 13 and goes back to 8, while adding to the label's
    // current height would make it grow with each call.
    if (pin == OutputPin) {
        const int height = pinLabel->hitRect().height();
        pinLabel->resize(pinLabel->width(),
                         bitmapId == ResourceId::OutputPinUsed ? height + kOutputPinStem : height);
    }
}

void CBlockCtrl::showPins(const CBlockPins& pins)
{
    m_pins = pins;
    for (int k = 1; k <= apmodel::kInputCount; ++k)
        setPin(k, bitmapOf(pins.inputs[k - 1]));
    setPin(OutputPin, bitmapOf(pins.output));
}

int CBlockCtrl::pinImage(int pin) const
{
    return pin >= 1 && pin <= OutputPin ? m_pinImages[pin] : 0;
}

// --- actions -------------------------------------------------------------------------------

void CBlockCtrl::endPick()
{
    // Clears the active flag only; Escape drops the whole pick with reset().
    if (m_context.pick)
        m_context.pick->pickActive = 0;
}

bool CBlockCtrl::validate(CBlockAction action)
{
    if (confirmBlockOperation(m_context.userPrompts(), this, m_context.library, m_context.access(),
                              m_target, int(action)))
        return true;
    // pickHeld() reads this flag: left set after a refusal, it would turn the next plain click
    // into another pick.
    endPick();
    // A refusal because 83.01 could not be read leaves the bus's reason in the error storage.
    m_context.userPrompts().showErrorList(this);
    return false;
}

bool CBlockCtrl::refreshOwnValues()
{
    // With a host the values are refreshed through it; without one the values last decoded are set
    // once more.
    return m_context.host ? m_context.host->refreshBlockValues(m_number) : showValues(m_block);
}

bool CBlockCtrl::showValueAction(int pin, bool show)
{
    if (pin == OutputPin) {
        // Hiding is carried out even when the refresh fails, showing only when it succeeds. The
        // failure is returned in both cases, and perform() then shows the errors.
        const bool ok = refreshOwnValues() && m_block.present;
        if (!show || ok)
            setValueShown(OutputPin, show);
        return ok;
    }
    if (pin > m_block.inputs.size())
        return false;
    // A constant has no value to show.
    if (show && m_block.inputs.at(pin - 1).constant)
        return true;
    // The result is ignored because it covers all pins; only this input's own valueFound counts
    // below.
    refreshOwnValues();
    // Taken after the refresh, which can replace m_block and leave an earlier reference dangling.
    const CDecodedInput& in = m_block.inputs.at(pin - 1);
    // A "0" stays hidden even when asked for. A value that was not found changes nothing here, but
    // the false returned brings up the error list.
    if (!show || in.valueText == QLatin1String("0"))
        setValueShown(pin, false);
    else if (in.valueFound)
        setValueShown(pin, true);
    return in.valueFound;
}

bool CBlockCtrl::pickInput(int k)
{
    ConnectionPick* pick = m_context.pick;
    CDiagramHost* host = m_context.host;
    // With a source picked, this input becomes its target. Without one, a connected input is
    // disconnected, and an unconnected one only has the pins refreshed.
    if (pick && pick->hasSource()) {
        pick->pickTarget(m_number, k);
    } else if (k <= m_block.inputs.size() && m_block.inputs.at(k - 1).inUse) {
        // The document's change notification refreshes the diagram.
        CProgramDocument* document = host ? host->document() : nullptr;
        return document && document->disconnectInput(m_number, k);
    }
    if (host)
        host->refreshPins();
    return true;
}

bool CBlockCtrl::openInputDialog(int k)
{
    CDiagramHost* host = m_context.host;
    // A cancelled dialog counts as success, since false would make perform() show the error list.
    if (!host || host->openInputConnectionDialog(*this, k) != CDiagramHost::DialogResult::Accepted)
        return true;
    return host->refreshAfterEdit(CProgramChange::of(
        CProgramChange::Blocks | CProgramChange::DataStorage | CProgramChange::Outputs));
}

void CBlockCtrl::openBlockDialog()
{
    CDiagramHost* host = m_context.host;
    // Any result but NotOpened leads to a refresh, not just Accepted as for the input dialog.
    if (!host || host->openBlockDialog(*this) == CDiagramHost::DialogResult::NotOpened)
        return;
    update();
    host->refreshAfterEdit(CProgramChange::block(m_number));
}

bool CBlockCtrl::perform(CBlockAction action)
{
    using A = CBlockAction;
    // validate() has already shown the reason for a refusal, so this returns without passing the
    // error list at the end.
    if (actionIsValidated(action) && !validate(action))
        return false;
    const int k = inputOfAction(action);
    bool ok = true;
    switch (action) {
    case A::ShowOutputValue:
    case A::HideOutputValue:
        ok = showValueAction(OutputPin, action == A::ShowOutputValue);
        break;
    case A::ShowInput1Value:
    case A::ShowInput2Value:
    case A::ShowInput3Value:
    case A::HideInput1Value:
    case A::HideInput2Value:
    case A::HideInput3Value:
        // Relies on the order of the enumeration, where the Show actions stand before the Hide
        // actions: ShowInput2Value gives true, HideInput1Value false.
        ok = showValueAction(k, action <= A::ShowInput3Value);
        break;
    case A::PickOutput:
        if (!m_context.pick)
            return false;
        // The source is set before the pins are refreshed, so that the refresh already sees the
        // new pick.
        m_context.pick->pickSourceBlock(m_number);
        if (m_context.host) {
            CParameter* output = m_context.access().findParameter(
                rootGroup(m_target), QString::number(apmodel::outputRegister(m_number)));
            ok = m_context.host->setPickSource(output);
            m_context.host->refreshPins();
        }
        break;
    case A::PickInput1:
    case A::PickInput2:
    case A::PickInput3:
        ok = pickInput(k);
        break;
    case A::ConnectInput1:
    case A::ConnectInput2:
    case A::ConnectInput3:
        ok = openInputDialog(k);
        break;
    case A::EditBlock:
        openBlockDialog();
        break;
    }
    // The one place where a failed action is reported; the helpers above only return false.
    if (!ok)
        m_context.userPrompts().showErrorList(this);
    return ok;
}

// --- mouse, keyboard, tooltips -------------------------------------------------------------

bool CBlockCtrl::pinHit(int pin, const QPoint& point) const
{
    const CDiagramLabel* pinLabel = label(pinLabelId(pin));
    // A hidden pin takes no gesture, so on an empty block just the body can be hit.
    return pinLabel && !pinLabel->isHidden() && withEdges(pinLabel->hitRect()).contains(point);
}

bool CBlockCtrl::bodyHit(const QPoint& point) const
{
    const CDiagramLabel* body = label(BodyId);
    return body && body->hits(point);
}

bool CBlockCtrl::pickHeld(Qt::KeyboardModifiers modifiers) const
{
    // While a pick is active each click counts as if Alt were held, so the key may be released
    // between source and target.
    return (m_context.pick && m_context.pick->pickActive) || (modifiers & Qt::AltModifier);
}
void CBlockCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The keyboard goes on from the part clicked.
    if (const int part = m_focus->partAt(event->position().toPoint()); part >= 0)
        m_focus->setCurrent(part);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Indexed by ShiftHeld, PickHeld and CtrlHeld, so the entries must keep the order of those
    // constants, here and in mouseReleaseEvent().
    const std::array<bool, ModifierCount> held{bool(modifiers & Qt::ShiftModifier),
                                               pickHeld(modifiers),
                                               bool(modifiers & Qt::ControlModifier)};
    if (!held[ShiftHeld] && !held[PickHeld] && !held[CtrlHeld])
        return;
    const QPoint point = event->position().toPoint();
    // Nothing runs yet: the modifiers are noted for each element under the pointer, as the output
    // pin and the body can overlap, and the release decides.
    for (int element = BodyElement; element <= OutputPin; ++element) {
        const bool hit = element == BodyElement ? bodyHit(point) : pinHit(element, point);
        if (hit)
            m_pressed[element] = held;
    }
}

// --- the keyboard ----------------------------------------------------------------------------

QRect CBlockCtrl::partRect(int part) const
{
    const CDiagramLabel* shown = part == BodyElement ? label(BodyId) : label(pinLabelId(part));
    // A hidden or missing part gives an empty rectangle.
    return shown && !shown->isHidden() ? shown->geometry() : QRect();
}

int CBlockCtrl::focusedPart() const
{
    return m_focus->current();
}

void CBlockCtrl::setFocusedPart(int part)
{
    m_focus->setCurrent(part);
}

QString CBlockCtrl::spokenName(int part) const
{
    const CDiagramLabel* heading = label(HeadingId);
    const QString block = heading ? heading->text() : QString::number(m_number);
    // A shown value is spoken after its register: "84.21 = 1".
    const auto withValue = [this](const QString& what, int pin) {
        const CDiagramLabel* value = label(valueLabelId(pin));
        // A hidden or blank value is left out, and the register is spoken alone.
        return value && !value->isHidden() && !value->text().trimmed().isEmpty()
                   ? CTexts::text("spoken.value").arg(what, value->text().trimmed())
                   : what;
    };
    const CDiagramLabel* outputNumber = label(OutputNumberId);
    const QString output =
        withValue(outputNumber ? outputNumber->text() : QString(), OutputPin);
    // An empty or unbound block has no type or registers to name, so all its parts get the same
    // text.
    if (m_look == Look::Empty || m_look == Look::Unbound)
        return CTexts::text("spoken.blockEmpty").arg(block);
    if (part == BodyElement)
        return CTexts::text("spoken.block").arg(block, m_block.typeName, output);
    if (part == OutputPin)
        return CTexts::text("spoken.blockOutput").arg(block, output);
    const CDiagramLabel* pointer = label(PointerTextIds.at(part - 1));
    return CTexts::text("spoken.blockInput")
        .arg(block, QString::number(part),
             withValue(pointer ? pointer->text() : QString(), part));
}

bool CBlockCtrl::takesSpace() const
{
    // Space is a Shift-click, which does nothing on the body, so the key is claimed only while a
    // pin has the focus.
    return hasFocus() && m_focus->current() != BodyElement;
}

void CBlockCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Auto-repeat is passed on, since a held Space would otherwise switch the value on and off
    // again and again.
    if ((!enter && key != Qt::Key_Space) || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Enter is a Ctrl-click, Alt+Enter an Alt-click, Space a Shift-click on the focused part.
    const int modifier = key == Qt::Key_Space                       ? ShiftHeld
                         : event->modifiers() & Qt::AltModifier ? PickHeld
                                                                : CtrlHeld;
    runPinAction(m_focus->current(), modifier);
    event->accept();
}

bool CBlockCtrl::focusNextPrevChild(bool next)
{
    // Tab goes through the parts of the block first and leaves for the next widget when there is
    // no further part.
    return m_focus->step(next) || QWidget::focusNextPrevChild(next);
}

void CBlockCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const std::array<bool, ModifierCount> held{bool(modifiers & Qt::ShiftModifier),
                                               pickHeld(modifiers),
                                               bool(modifiers & Qt::ControlModifier)};
    const QPoint point = event->position().toPoint();
    // Copied and cleared before any action runs, so that a press counts once, even if the action
    // opens a dialog and further events arrive meanwhile.
    const auto pressed = m_pressed;
    for (auto& flags : m_pressed)
        flags.fill(false);
    // A pin lies on the body's edge only for the output pin; a pin gesture wins over the body.
    for (int element = OutputPin; element >= BodyElement; --element) {
        const bool hit = element == BodyElement ? bodyHit(point) : pinHit(element, point);
        if (!hit)
            continue;
        // The modifier must have been held on the same element at press and at release. Where an
        // action is not defined the search goes on: Ctrl on the output pin gives false, so the
        // body under it can still open the block dialog.
        for (int modifier = 0; modifier < ModifierCount; ++modifier)
            if (pressed[element][modifier] && held[modifier] && runPinAction(element, modifier))
                return;
    }
}

// The mouse table: which action a gesture on an element runs.
bool CBlockCtrl::runPinAction(int element, int modifier)
{
    using A = CBlockAction;
    // The result says whether the gesture has a meaning here, not whether its action succeeded, so
    // a refused action does not fall through to another element.
    if (element == BodyElement) {
        if (modifier != CtrlHeld || !m_target)
            return false;
        perform(A::EditBlock);
        return true;
    }
    const int pin = element;
    const bool output = pin == OutputPin;
    switch (modifier) {
    case ShiftHeld:
        // Shift toggles by what the label shows now: with the value of input 2 hidden, the input
        // branch gives ShowInput2Value, otherwise HideInput2Value.
        if (output)
            perform(isValueShown(pin) ? A::HideOutputValue : A::ShowOutputValue);
        else
            perform(inputAction(isValueShown(pin) ? A::HideInput1Value : A::ShowInput1Value, pin));
        return true;
    case PickHeld:
        perform(output ? A::PickOutput : inputAction(A::PickInput1, pin));
        return true;
    case CtrlHeld:
        if (output)
            return false;
        perform(inputAction(A::ConnectInput1, pin));
        return true;
    default:
        return false;
    }
}

void CBlockCtrl::keyReleaseEvent(QKeyEvent* event)
{
    // Escape gives up the whole pick, source included, and the pins are refreshed to drop its
    // traces.
    if (event->key() == Qt::Key_Escape) {
        if (m_context.pick)
            m_context.pick->reset();
        if (m_context.host)
            m_context.host->refreshPins();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

QString CBlockCtrl::tooltipText(const QPoint& point) const
{
    // The last match wins, so the order is a ranking: a value goes before the pointer text or
    // caption it overlaps, and the type name and number go before all others.
    QVector<int> order{HeadingId};
    order << InputCaptionIds[0] << InputCaptionIds[1] << InputCaptionIds[2] << OutputCaptionId;
    order << PointerTextIds[0] << PointerTextIds[1] << PointerTextIds[2] << OutputNumberId;
    order << InputValueIds[0] << InputValueIds[1] << InputValueIds[2] << OutputValueId;
    order << TypeNameId << TypeNumberId;
    QString text;
    for (int id : order) {
        const CDiagramLabel* candidate = label(id);
        if (candidate && !candidate->isHidden() && withEdges(candidate->hitRect()).contains(point))
            text = candidate->text();
    }
    return text;
}

void CBlockCtrl::mouseMoveEvent(QMouseEvent* event)
{
    setToolTip(tooltipText(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

bool CBlockCtrl::event(QEvent* event)
{
    if (event->type() == RefreshEvent) {
        // This refresh does not come through perform(), so it has to show its errors itself.
        if (!refreshOwnValues())
            m_context.userPrompts().showErrorList(this);
        return true;
    }
    return QWidget::event(event);
}
