#include "diagram/BlockCtrl.h"

#include "diagram/BlockEditValidation.h"
#include "diagram/BlockOutCtrl.h"

#include "drivelink/OperationValidation.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/ValueDisplayMap.h"
#include "model/ApModel.h"
#include "model/InputText.h"
#include "panels/DiagramLabel.h"
#include "panels/UserPrompts.h"
#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace {

constexpr int kOutputPinStem = 5;      // bitmap 158 is this much taller than a pin
constexpr int kSmallestFontHeight = 9; // the smallest cell a long name is fitted into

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

bool validInput(int k)
{
    return k >= 1 && k <= apmodel::kInputCount;
}

// Changes the local value only: what the drive (or the file) last held stays the actual value,
// so a later download still sees the change.
void setLocalValue(CParameter* parameter, quint16 word)
{
    const quint16 actual = parameter->GetActualValue();
    parameter->setDriveValue(word);
    parameter->setActualValue(actual);
}

// A text longer than its label ("COMPARE", "Baustein 16") takes a smaller cell rather than
// losing letters; a text that fits keeps the label's 12-pixel cell.
void fitToWidth(CDiagramLabel* label)
{
    int height = CDiagramLabel::kDefaultFontHeight;
    label->setFontHeight(height);
    while (height > kSmallestFontHeight &&
           label->fontMetrics().horizontalAdvance(label->text()) > label->width())
        label->setFontHeight(--height);
}

QString numberWithPoint(const QString& number)
{
    return number.size() > 2 ? number.left(2) + QLatin1Char('.') + number.mid(2) : number;
}

} // namespace

CBlockCtrl::CBlockCtrl(const CDiagramContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("CBlockCtrl"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    resize(DialogUnits::toPixels(QSize(85, 54)));
    buildLabels();
}

CBlockCtrl::~CBlockCtrl() = default;

void CBlockCtrl::buildLabels()
{
    if (!m_context.library)
        return;
    const DialogTemplate layout = m_context.library->dialogTemplate(ResourceId::BlockLayout);
    if (layout.isNull())
        return;
    resize(DialogUnits::toPixels(layout.size));
    const DialogControl* origin = layout.control(OriginId);
    const int originTop = origin ? DialogUnits::toPixels(origin->rect).top() : 0;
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
            label->setFontHeight(CDiagramLabel::kDefaultFontHeight - 1);
        if (role == CDiagramLabel::OnlineValue)
            rect.adjust(-1, 0, 1, 0);
        if (control.id == InputLineIds[2] || control.id == OutputLineId)
            rect.translate(0, -1);
        label->setGeometry(rect);
        label->setHitRect(rect.left(), rect.top(), rect.left() + rect.width(),
                          rect.top() + rect.height());
        if (control.kind == ControlKind::StaticBitmap && control.bitmapId != 0) {
            if (!m_bitmaps.contains(control.bitmapId))
                m_bitmaps.insert(control.bitmapId, m_context.library->bitmap(control.bitmapId));
            label->setPicture(m_bitmaps.value(control.bitmapId));
        }
        label->setVisible(control.id == BodyId);
        m_labels.insert(control.id, label);
    }
    for (int id :
         {int(ResourceId::PinConnected), int(ResourceId::PinOpen), int(ResourceId::OutputPinUsed),
          int(ResourceId::BodyNormal), int(ResourceId::BodyBreakpoint),
          int(ResourceId::BodyStepping), int(ResourceId::BodyEmpty)})
        if (!m_bitmaps.contains(id))
            m_bitmaps.insert(id, m_context.library->bitmap(id));
    for (int pin = 1; pin <= OutputPin; ++pin)
        m_pinImages[pin] = ResourceId::PinOpen;
}

CDiagramLabel* CBlockCtrl::label(int controlId) const
{
    return m_labels.value(controlId, nullptr);
}

void CBlockCtrl::setPosition(int number, int column, int row)
{
    m_number = number;
    m_column = column;
    m_row = row;
    if (CDiagramLabel* heading = label(HeadingId)) {
        const QString word = m_context.library && m_context.library->hasString(ResourceId::Block)
                                 ? m_context.library->string(ResourceId::Block)
                                 : QStringLiteral("Block");
        heading->setText(word + QStringLiteral(" %1").arg(number));
        fitToWidth(heading);
    }
}

// --- binding -------------------------------------------------------------------------------

void CBlockCtrl::bind(CTarget* target)
{
    m_target = target;
}

void CBlockCtrl::setParameterNumbers(const QStringList& numbers)
{
    m_numbers = numbers;
}

bool CBlockCtrl::resolveParameters()
{
    m_parameters.fill(nullptr);
    if (!m_target)
        return false;
    bool all = m_numbers.size() == apmodel::BlockRoleCount;
    for (int role = 0; role < apmodel::BlockRoleCount && role < m_numbers.size(); ++role) {
        CParameter* found = nullptr;
        if (!findDriveParameter(m_target, m_numbers.at(role), &found) || !found)
            all = false;
        m_parameters[role] = found;
    }
    return all;
}

bool CBlockCtrl::registerForPolling()
{
    if (!m_context.valueDisplay)
        return false;
    const std::array<int, 4> roles{apmodel::RoleInput1, apmodel::RoleInput2, apmodel::RoleInput3,
                                   apmodel::RoleOutput};
    for (int role : roles)
        if (!m_parameters[role])
            return false;
    bool ok = true;
    for (int role : roles)
        ok = m_context.valueDisplay->registerBlockValue(this, m_parameters[role], m_number) && ok;
    return ok;
}

CParameter* CBlockCtrl::parameter(int role) const
{
    return role >= 0 && role < apmodel::BlockRoleCount ? m_parameters[role] : nullptr;
}

// --- looks and texts -----------------------------------------------------------------------

void CBlockCtrl::showNormalLabels(bool shown)
{
    for (CDiagramLabel* label : std::as_const(m_labels)) {
        if (label->hasRole(CDiagramLabel::BlockOrigin) ||
            label->hasRole(CDiagramLabel::BlockBody) || label->hasRole(CDiagramLabel::OnlineValue))
            continue;
        label->setVisible(shown);
    }
}

bool CBlockCtrl::readStepBlock(int* block)
{
    CParameter* step =
        CParameterGroup::FindChildByRegister(rootGroup(m_target),
                                            QString::number(apmodel::kCurrentBlockRegister));
    if (!step)
        return false;
    if (!readValue(step, block)) {
        CUserPrompts::current().showErrorList(this);
        return false;
    }
    return true;
}

bool CBlockCtrl::refreshLook()
{
    CDiagramLabel* body = label(BodyId);
    const CParameter* type = m_parameters[apmodel::RoleType];
    if (!type || type->GetValue() == 0) {
        m_look = Look::Empty;
        if (body)
            body->setPicture(m_bitmaps.value(ResourceId::BodyEmpty));
        showNormalLabels(false);
        for (int pin = 1; pin <= OutputPin; ++pin)
            if (CDiagramLabel* value = label(valueLabelId(pin)))
                value->hide();
        if (m_context.valueDisplay)
            m_context.valueDisplay->setValueDisplay(m_number, false);
        return type != nullptr;
    }
    const bool online = isOnline();
    int stepBlock = 0;
    const bool stepping = online && m_context.host && m_context.host->stepRequested() &&
                          readStepBlock(&stepBlock) && stepBlock == m_number;
    m_look = Look::Normal;
    int bodyBitmap = ResourceId::BodyNormal;
    if (stepping) {
        m_look = Look::Stepping;
        bodyBitmap = ResourceId::BodyStepping;
    } else if (online) {
        const CParameter* breakpoint =
            CParameterGroup::FindChildByRegister(rootGroup(m_target),
                                                 QString::number(apmodel::kBreakpointRegister));
        if (breakpoint && breakpoint->GetValue() != 0 && breakpoint->GetValue() == m_number) {
            m_look = Look::Breakpoint;
            bodyBitmap = ResourceId::BodyBreakpoint;
        }
    }
    if (body)
        body->setPicture(m_bitmaps.value(bodyBitmap));
    for (CDiagramLabel* label : std::as_const(m_labels)) {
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
    return true;
}

bool CBlockCtrl::refreshTypeTexts()
{
    const CParameter* type = m_parameters[apmodel::RoleType];
    CDiagramLabel* number = label(TypeNumberId);
    CDiagramLabel* name = label(TypeNameId);
    if (number)
        number->setText(type ? numberWithPoint(m_numbers.value(apmodel::RoleType)) : QString());
    if (name) {
        name->setText(type ? type->GetStringValue() : QString());
        fitToWidth(name);
    }
    return type != nullptr;
}

bool CBlockCtrl::refreshPointerTexts()
{
    const bool inUse = isInUse();
    CParameterGroup* root = rootGroup(m_target);
    for (int k = 1; k <= apmodel::kInputCount; ++k) {
        CDiagramLabel* text = label(PointerTextIds[k - 1]);
        if (!text)
            continue;
        const QString shown =
            inUse ? inputPointerText(root, m_parameters[k], m_parameters[apmodel::RoleAttribute],
                                     m_parameters[apmodel::RoleType], k, m_context.description)
                  : QString();
        text->setText(shown);
        text->setVisible(!shown.isEmpty());
    }
    if (CDiagramLabel* number = label(OutputNumberId)) {
        const CParameter* output = m_parameters[apmodel::RoleOutput];
        const bool shown = inUse && output && output->GetParent();
        number->setText(
            shown ? apmodel::displayText(output->GetParent()->GetIndex(), output->GetIndex())
                  : QString());
        number->setVisible(shown);
    }
    return m_parameters[apmodel::RoleInput1] && m_parameters[apmodel::RoleInput2] &&
           m_parameters[apmodel::RoleInput3] && m_parameters[apmodel::RoleOutputSignal];
}

bool CBlockCtrl::refreshValue(int pin)
{
    CDiagramLabel* value = label(valueLabelId(pin));
    if (!value)
        return false;
    if (pin == OutputPin) {
        const CParameter* output = m_parameters[apmodel::RoleOutput];
        value->setText(QStringLiteral(" ") + (output ? output->GetStringValue() : QString()));
        return output != nullptr;
    }
    const int k = pin;
    const CParameter* input = m_parameters[k];
    const CParameter* attribute = m_parameters[apmodel::RoleAttribute];
    if (!input || !attribute) {
        value->hide();
        updateDisplayFlag();
        return false;
    }
    if (apmodel::constantFlag(attribute->GetValue(), k)) {
        value->hide();
        return true;
    }
    QString number = input->GetStringValue();
    if (number == QLatin1String("0")) {
        value->setText(QStringLiteral(" 0"));
        value->hide();
        return true;
    }
    number.remove(QLatin1Char('-'));
    const CParameter* pointed = CParameterGroup::FindChildByRegister(rootGroup(m_target), number);
    if (!pointed) {
        value->hide();
        updateDisplayFlag();
        return false;
    }
    const CParameter* type = m_parameters[apmodel::RoleType];
    const bool word = !type || isWordInput(m_context.description, type->GetValue(), k);
    const int bit = apmodel::bitNumber(attribute->GetValue(), k);
    const QString shown =
        word ? pointed->GetStringValue() : QString::number((pointed->GetValue() >> bit) & 1);
    value->setText(QStringLiteral(" ") + shown);
    return true;
}

bool CBlockCtrl::refreshValues()
{
    bool ok = true;
    for (int pin = 1; pin <= OutputPin; ++pin)
        ok = refreshValue(pin) && ok;
    return ok;
}

bool CBlockCtrl::isValueShown(int pin) const
{
    const CDiagramLabel* value = pin >= 1 && pin <= OutputPin ? label(valueLabelId(pin)) : nullptr;
    return value && !value->isHidden();
}

void CBlockCtrl::setValueShown(int pin, bool shown)
{
    if (CDiagramLabel* value = label(valueLabelId(pin)))
        value->setVisible(shown);
    updateDisplayFlag();
}

void CBlockCtrl::updateDisplayFlag()
{
    if (!m_context.valueDisplay)
        return;
    bool any = false;
    for (int pin = 1; pin <= OutputPin; ++pin)
        any = any || isValueShown(pin);
    m_context.valueDisplay->setValueDisplay(m_number, any);
}

// --- the model's answers -------------------------------------------------------------------

bool CBlockCtrl::isInUse() const
{
    const CParameter* type = m_parameters[apmodel::RoleType];
    return type && type->GetValue() != 0;
}

bool CBlockCtrl::inputInUse(int k) const
{
    if (!validInput(k) || !m_parameters[k])
        return false;
    const CParameter* attribute = m_parameters[apmodel::RoleAttribute];
    return apmodel::inputInUse(qint16(m_parameters[k]->GetValue()),
                               attribute ? attribute->GetValue() : 0, k);
}

int CBlockCtrl::inputSource(int k) const
{
    if (!validInput(k) || !m_parameters[k])
        return apmodel::kNoSourceBlock;
    const CParameter* attribute = m_parameters[apmodel::RoleAttribute];
    if (attribute && apmodel::constantFlag(attribute->GetValue(), k))
        return apmodel::kNoSourceBlock;
    return apmodel::sourceBlock(qint16(m_parameters[k]->GetValue()));
}

QPoint CBlockCtrl::pinPoint(int pin) const
{
    if (pin < 1 || pin > OutputPin)
        return QPoint();
    const CDiagramLabel* pinLabel = label(pinLabelId(pin));
    if (!pinLabel)
        return QPoint();
    const QRect hit = pinLabel->hitRect();
    const QPoint local =
        pin == OutputPin ? QPoint(hit.left() + hit.width(), hit.top()) : hit.topLeft();
    QWidget* form = m_context.host ? m_context.host->diagramForm() : nullptr;
    if (form && (form == parentWidget() || form->isAncestorOf(this)))
        return mapTo(form, local);
    return local + pos();
}

// --- pin images ----------------------------------------------------------------------------

QVector<CBlockCtrl*> CBlockCtrl::blocks() const
{
    QVector<CBlockCtrl*> all;
    if (m_context.host) {
        for (int n = 1; n <= apmodel::kBlockCount; ++n)
            if (CBlockCtrl* block = m_context.host->blockControl(n))
                all.append(block);
    }
    if (all.isEmpty())
        all.append(const_cast<CBlockCtrl*>(this));
    return all;
}

void CBlockCtrl::setPin(int pin, int bitmapId)
{
    CDiagramLabel* pinLabel = label(pinLabelId(pin));
    if (!pinLabel)
        return;
    m_pinImages[pin] = bitmapId;
    pinLabel->setPicture(m_bitmaps.value(bitmapId));
    if (pin == OutputPin) {
        const int height = pinLabel->hitRect().height();
        pinLabel->resize(pinLabel->width(),
                         bitmapId == ResourceId::OutputPinUsed ? height + kOutputPinStem : height);
    }
}

int CBlockCtrl::pinImage(int pin) const
{
    return pin >= 1 && pin <= OutputPin ? m_pinImages[pin] : 0;
}

void CBlockCtrl::refreshInputPins()
{
    const ConnectionPick* pick = m_context.pick;
    for (CBlockCtrl* block : blocks())
        for (int k = 1; k <= apmodel::kInputCount; ++k) {
            const CDiagramLabel* pinLabel = block->label(InputPinIds[k - 1]);
            if (!pinLabel || pinLabel->isHidden())
                continue;
            const bool picked =
                pick && pick->targetBlock == block->number() && pick->targetInput == k;
            block->setPin(k, block->inputInUse(k) || picked ? ResourceId::PinConnected
                                                            : ResourceId::PinOpen);
        }
}

void CBlockCtrl::refreshOutputPins()
{
    const QVector<CBlockCtrl*> all = blocks();
    const ConnectionPick* pick = m_context.pick;
    for (CBlockCtrl* source : all) {
        bool used = false;
        int consumers = 0;
        for (const CBlockCtrl* consumer : all) {
            bool feeds = false;
            for (int k = 1; k <= apmodel::kInputCount && !feeds; ++k)
                feeds = consumer->inputInUse(k) && consumer->inputSource(k) == source->number();
            used = used || feeds;
            if (feeds && consumer->isInUse())
                ++consumers;
        }
        int image = ResourceId::PinOpen;
        if (used)
            image = consumers > 0 ? ResourceId::OutputPinUsed : ResourceId::PinConnected;
        else if (pick && pick->sourceBlock == source->number())
            image = ResourceId::PinConnected;
        const CBlockOutCtrl* output =
            m_context.host ? m_context.host->outputControl(source->number()) : nullptr;
        if (output && output->isConnected())
            image = ResourceId::OutputPinUsed;
        source->setPin(OutputPin, image);
    }
}

// --- edits ---------------------------------------------------------------------------------

bool CBlockCtrl::connectInput(int k, CParameter* source)
{
    CParameter* attribute = m_parameters[apmodel::RoleAttribute];
    if (!validInput(k) || !m_parameters[k] || !attribute || !source)
        return false;
    bool ok = setValueText(m_parameters[k], QString::number(source->GetRegister()), true);
    ok = ok &&
         setValueText(attribute,
                      QString::number(apmodel::attributeAfterDisconnect(attribute->GetValue(), k)),
                      true);
    if (!ok)
        CUserPrompts::current().showErrorList(this);
    return ok;
}

bool CBlockCtrl::disconnectInput(int k)
{
    CParameter* attribute = m_parameters[apmodel::RoleAttribute];
    if (!validInput(k) || !m_parameters[k] || !attribute)
        return false;
    if (!setValueText(m_parameters[k], QStringLiteral("0"), true))
        return false;
    return setValueText(
        attribute, QString::number(apmodel::attributeAfterDisconnect(attribute->GetValue(), k)),
        true);
}

bool CBlockCtrl::setTypeText(const QString& text)
{
    return setValueText(m_parameters[apmodel::RoleType], text, false);
}

bool CBlockCtrl::copyFrom(const CBlockCtrl& other)
{
    bool ok = true;
    for (int role = 0; role < apmodel::BlockRoleCount; ++role) {
        if (!m_parameters[role] || !other.m_parameters[role]) {
            ok = false;
            continue;
        }
        setLocalValue(m_parameters[role], other.m_parameters[role]->GetValue());
    }
    return ok;
}

bool CBlockCtrl::clearAll()
{
    bool ok = true;
    for (CParameter* parameter : m_parameters) {
        if (parameter)
            setLocalValue(parameter, 0);
        else
            ok = false;
    }
    return ok;
}

bool CBlockCtrl::shiftPointers(const QList<int>& outputNumbers, Shift direction)
{
    const CParameter* attribute = m_parameters[apmodel::RoleAttribute];
    if (!attribute)
        return false;
    const int lastOutput = apmodel::outputRegister(apmodel::kBlockCount);
    bool ok = true;
    for (int k = 1; k <= apmodel::kInputCount; ++k) {
        CParameter* input = m_parameters[k];
        if (!input) {
            ok = false;
            continue;
        }
        if (apmodel::constantFlag(attribute->GetValue(), k))
            continue;
        const int value = qint16(input->GetValue());
        const int magnitude = value < 0 ? -value : value;
        if (!outputNumbers.contains(magnitude))
            continue;
        int moved = 0;
        if (direction == Shift::Down)
            moved = magnitude - apmodel::kBlockRegisterStride;
        else if (magnitude != lastOutput)
            moved = magnitude + apmodel::kBlockRegisterStride;
        setLocalValue(input, quint16(value < 0 ? -moved : moved));
    }
    return ok;
}

// --- actions -------------------------------------------------------------------------------

void CBlockCtrl::endPick()
{
    if (m_context.pick)
        m_context.pick->pickActive = 0;
}

bool CBlockCtrl::validate(int action)
{
    if (confirmBlockOperation(this, m_context.library, m_target, action))
        return true;
    endPick();
    // A refusal because 83.01 could not be read leaves the bus's reason in the error storage.
    CUserPrompts::current().showErrorList(this);
    return false;
}

bool CBlockCtrl::refreshAfterDisconnect()
{
    if (m_context.host)
        m_context.host->redraw();
    bool ok = refreshPointerTexts();
    ok = refreshValues() && ok;
    if (m_context.host) {
        ok = m_context.host->refreshDataStorage() && ok;
        ok = m_context.host->refreshOutputConnections() && ok;
    }
    return ok;
}

bool CBlockCtrl::perform(int action)
{
    ConnectionPick* pick = m_context.pick;
    const bool needsCheck = (action >= opcheck::PickOutput && action <= opcheck::PickInput1 + 2) ||
                            (action >= opcheck::ConnectInput1 && action <= opcheck::ConnectInput3);
    if (needsCheck && !validate(action))
        return false;
    bool ok = true;
    if (action == 6 || action == 10) {
        ok = refreshValue(OutputPin);
        if (action == 6 && ok)
            setValueShown(OutputPin, true);
        else if (action == 10)
            setValueShown(OutputPin, false);
    } else if (action >= 7 && action <= 9) {
        const int k = action - 6;
        const CParameter* attribute = m_parameters[apmodel::RoleAttribute];
        if (!attribute || apmodel::constantFlag(attribute->GetValue(), k))
            return true;
        ok = refreshValue(k);
        if (m_parameters[k] && m_parameters[k]->GetStringValue() == QLatin1String("0"))
            setValueShown(k, false);
        else if (ok)
            setValueShown(k, true);
    } else if (action >= 11 && action <= 13) {
        const int k = action - 10;
        ok = refreshValue(k);
        setValueShown(k, false);
    } else if (action == opcheck::PickOutput) {
        if (!pick)
            return false;
        pick->pickSourceBlock(m_number);
        if (m_context.host)
            ok = m_context.host->setPickSource(m_parameters[apmodel::RoleOutput]);
        refreshOutputPins();
    } else if (action >= opcheck::PickInput1 && action <= opcheck::PickInput1 + 2) {
        const int k = action - 2;
        bool disconnected = false;
        if (pick && pick->hasSource()) {
            pick->pickTarget(m_number, k);
        } else if (inputInUse(k)) {
            ok = disconnectInput(k);
            disconnected = true;
        }
        refreshInputPins();
        refreshOutputPins();
        if (disconnected)
            ok = refreshAfterDisconnect() && ok;
    } else if (action >= opcheck::ConnectInput1 && action <= opcheck::ConnectInput3) {
        const int k = action - 17;
        // A host without the connection dialog ends the gesture here.
        if (m_context.host && m_context.host->openInputConnectionDialog(*this, k) ==
                                  CDiagramHost::DialogResult::Accepted) {
            ok = m_context.host->refreshBlocks();
            ok = m_context.host->refreshDataStorage() && ok;
            ok = m_context.host->refreshOutputConnections() && ok;
        }
    } else {
        return false;
    }
    if (!ok)
        CUserPrompts::current().showErrorList(this);
    return ok;
}

// --- mouse, keyboard, tooltips -------------------------------------------------------------

bool CBlockCtrl::pinHit(int pin, const QPoint& point) const
{
    const CDiagramLabel* pinLabel = label(pinLabelId(pin));
    return pinLabel && !pinLabel->isHidden() && withEdges(pinLabel->hitRect()).contains(point);
}

bool CBlockCtrl::bodyHit(const QPoint& point) const
{
    const CDiagramLabel* body = label(BodyId);
    return body && body->hits(point);
}

bool CBlockCtrl::pickHeld(Qt::KeyboardModifiers modifiers) const
{
    return (m_context.pick && m_context.pick->pickActive) || (modifiers & Qt::AltModifier);
}

void CBlockCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const std::array<bool, ModifierCount> held{bool(modifiers & Qt::ShiftModifier),
                                               pickHeld(modifiers),
                                               bool(modifiers & Qt::ControlModifier)};
    if (!held[ShiftHeld] && !held[PickHeld] && !held[CtrlHeld])
        return;
    const QPoint point = event->position().toPoint();
    for (int element = BodyElement; element <= OutputPin; ++element) {
        const bool hit = element == BodyElement ? bodyHit(point) : pinHit(element, point);
        if (hit)
            m_pressed[element] = held;
    }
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
    const auto pressed = m_pressed;
    for (auto& flags : m_pressed)
        flags.fill(false);
    // A pin lies on the body's edge only for the output pin; a pin gesture wins over the body.
    for (int element = OutputPin; element >= BodyElement; --element) {
        const bool hit = element == BodyElement ? bodyHit(point) : pinHit(element, point);
        if (!hit)
            continue;
        for (int modifier = 0; modifier < ModifierCount; ++modifier)
            if (pressed[element][modifier] && held[modifier] && runPinAction(element, modifier))
                return;
    }
}

bool CBlockCtrl::runPinAction(int element, int modifier)
{
    if (element == BodyElement) {
        if (modifier != CtrlHeld || !m_target)
            return false;
        if (!validate(opcheck::ChangeType))
            return true;
        // A host without the block dialog ends the gesture here.
        if (m_context.host &&
            m_context.host->openBlockDialog(*this) != CDiagramHost::DialogResult::NotOpened) {
            update();
            refreshOutputPins();
            refreshInputPins();
            m_context.host->redraw();
        }
        return true;
    }
    const int pin = element;
    switch (modifier) {
    case ShiftHeld:
        if (pin == OutputPin)
            perform(isValueShown(OutputPin) ? 10 : 6);
        else
            perform(isValueShown(pin) ? 10 + pin : 6 + pin);
        return true;
    case PickHeld:
        perform(pin == OutputPin ? opcheck::PickOutput : 2 + pin);
        return true;
    case CtrlHeld:
        if (pin == OutputPin)
            return false;
        perform(17 + pin);
        return true;
    default:
        return false;
    }
}

void CBlockCtrl::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_context.pick)
            m_context.pick->reset();
        refreshInputPins();
        refreshOutputPins();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

QString CBlockCtrl::tooltipText(const QPoint& point) const
{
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
        if (!refreshValues())
            CUserPrompts::current().showErrorList(this);
        return true;
    }
    return QWidget::event(event);
}
