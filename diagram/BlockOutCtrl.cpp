/*
 * Shows one output of the diagram as two rows, the destination with its value and the number of
 * users, and opens the matching edit on a Ctrl-click or Enter. The caller binds a target and sets
 * two parameter numbers, then resolveOutput() looks up the signal and output parameters that the
 * refresh methods and gestures rely on. Label texts pass through setLabel(), which keeps them in
 * full for the tooltip, the spoken names and the connection test. After an edit the host refreshes
 * the other parts of the diagram that may show the changed parameters.
 */
#include "diagram/BlockOutCtrl.h"

#include "diagram/BlockEditValidation.h"
#include "diagram/OutputUsersDialog.h"

#include "drivelink/OutputUsers.h"
#include "drivelink/ParameterAccess.h"
#include "model/ApModel.h"
#include "model/DescriptionFile.h"
#include "panels/DiagramLabel.h"
#include "panels/ElementFocus.h"
#include "panels/UserPrompts.h"
#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"
#include "texts/Texts.h"

#include "zdrbo32/NumberText.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

#include <QKeyEvent>
#include <QMouseEvent>

CBlockOutCtrl::CBlockOutCtrl(const CDiagramContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("CBlockOutCtrl"));
    setAutoFillBackground(true);
    CDiagramLabel::giveNormalLook(this);
    // Without tracking, moves would arrive only while a button is held and the tooltip would not
    // follow the pointer.
    setMouseTracking(true);
    resize(DialogUnits::toPixels(QSize(99, 19)));
    buildLabels();
    // Focus parts 0 and 1 stand for rows 1 and 2. A missing or hidden row yields an empty
    // rectangle.
    m_focus = new CElementFocus(
        this, 2,
        [this](int part) {
            const CDiagramLabel* row = label(part == 0 ? Row1Id : Row2Id);
            return row && !row->isHidden() ? row->geometry() : QRect();
        },
        [this](int part) { return spokenName(part + 1); });
}

CBlockOutCtrl::~CBlockOutCtrl() = default;

// Without a library or layout the control keeps its default size and has no labels; setLabel()
// then returns false and rowAt() finds no row.
void CBlockOutCtrl::buildLabels()
{
    if (!m_context.library)
        return;
    const DialogTemplate layout = m_context.library->dialogTemplate(ResourceId::OutputLayout);
    if (layout.isNull())
        return;
    resize(DialogUnits::toPixels(layout.size));
    const DialogControl* origin = layout.control(Row1Id);
    // Everything moves up by row 1's top, so that row starts at y 0: with row 1 at pixel 6, a
    // control at 20 lands at 14.
    const int originTop = origin ? DialogUnits::toPixels(origin->rect).top() : 0;
    for (const DialogControl& control : layout.controls) {
        auto* label = new CDiagramLabel(this);
        int role = CDiagramLabel::PlainText;
        if (control.id == Row1Id)
            role = CDiagramLabel::PanelBackground;
        else if (control.id == Row2Id)
            role = CDiagramLabel::RowBackground;
        else if (control.id == NameId)
            role = CDiagramLabel::OutputLabel;
        else if (control.id == CaptionId)
            role = CDiagramLabel::OutputLabel2;
        label->setRole(role);
        label->createFrom(control);
        QRect rect = DialogUnits::toPixels(control.rect).translated(0, -originTop);
        if (role == CDiagramLabel::PlainText)
            rect.setHeight(rect.height() - 1);
        label->setGeometry(rect);
        // The right and bottom edges passed here lie one pixel beyond QRect::right() and bottom():
        // left 10 and width 20 give 30, not 29.
        label->setHitRect(rect.left(), rect.top(), rect.left() + rect.width(),
                          rect.top() + rect.height());
        if (control.kind == ControlKind::StaticBitmap && control.bitmapId != 0)
            label->setPicture(m_context.library->bitmap(control.bitmapId), control.bitmapId);
        else
            label->setAutoFillBackground(false); // on its row's picture: the frame stays whole
        label->show();
        m_labels.insert(control.id, label);
    }
}

// Null for an id the layout does not have, so callers check the result.
CDiagramLabel* CBlockOutCtrl::label(int controlId) const
{
    return m_labels.value(controlId, nullptr);
}

void CBlockOutCtrl::bindOutput(CTarget* target)
{
    m_target = target;
}

void CBlockOutCtrl::setOutputNumbers(const QString& signal, const QString& output)
{
    m_signalNumber = signal;
    m_outputNumber = output;
}

// Must run again after bindOutput() or setOutputNumbers(), which only store their arguments. Both
// pointers are cleared first, so a failed lookup cannot leave a parameter of the previous target
// behind.
bool CBlockOutCtrl::resolveOutput()
{
    m_signal = nullptr;
    m_output = nullptr;
    if (!m_target)
        return false;
    const bool signalFound =
        m_context.access().findDriveParameter(m_target, m_signalNumber, &m_signal) && m_signal;
    // Looked up even when the signal is missing, so the user count can still be shown without a
    // destination.
    const bool outputFound =
        m_context.access().findDriveParameter(m_target, m_outputNumber, &m_output) && m_output;
    return signalFound && outputFound;
}

// With ok false the label is blanked whatever the text, and the result is false. That lets the
// refresh methods pass on their own success and have the display follow it.
bool CBlockOutCtrl::setLabel(int id, const QString& text, bool ok)
{
    CDiagramLabel* target = label(id);
    if (!target)
        return false;
    const QString full = ok ? text : QString();
    m_texts.insert(id, full);
    // A name longer than its label ends in an ellipsis; the tooltip shows all of it.
    const bool name = id == NameId || id == CaptionId;
    target->setText(name ? target->fontMetrics().elidedText(full, Qt::ElideRight, target->width())
                         : full);
    // The spoken names are made from these texts, so the focus helper is refreshed after each
    // change.
    if (m_focus)
        m_focus->refresh();
    return ok;
}

int CBlockOutCtrl::focusedRow() const
{
    return m_focus->current() + 1;
}

// One arg() call fills all the places at once, so a "%1" inside a name is not replaced in turn.
// The texts come from labelText(), so a name shortened on screen is spoken in full.
QString CBlockOutCtrl::spokenName(int row) const
{
    const QString number = QString::number(m_number);
    if (row == 1)
        return CTexts::text("spoken.outputDestination")
            .arg(number, labelText(NameId).simplified(), labelText(ValueId).simplified());
    return CTexts::text("spoken.outputUsers").arg(number, labelText(UserCountId).simplified());
}

void CBlockOutCtrl::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Auto-repeat goes to the base class, so holding Enter does not start one edit after another.
    if (!enter || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Enter is a Ctrl-click on the row with the focus.
    if (focusedRow() == 1)
        editDestination();
    else
        editConnectionList();
    event->accept();
}

bool CBlockOutCtrl::focusNextPrevChild(bool next)
{
    // Tab first moves between the two rows; only when there is no further step does the focus
    // leave the control.
    return m_focus->step(next) || QWidget::focusNextPrevChild(next);
}

QString CBlockOutCtrl::numberText(const CParameter* parameter) const
{
    // The group index comes from the parent, so a parameter without one has no number to show.
    if (!parameter || !parameter->GetParent())
        return QString();
    return apmodel::displayText(parameter->GetParent()->GetIndex(), parameter->GetIndex());
}

bool CBlockOutCtrl::refreshName()
{
    return setLabel(NameId, shownName(m_context.description, m_signal), m_signal != nullptr);
}

bool CBlockOutCtrl::refreshNumber()
{
    return setLabel(NumberId, numberText(m_signal), m_signal != nullptr);
}

bool CBlockOutCtrl::refreshValue()
{
    if (!m_signal)
        return setLabel(ValueId, QString(), false);
    // Reads the parameter before showing it. A failed read blanks the label, so an outdated value
    // does not pass for the current one.
    if (!m_context.access().readParameter(m_signal, 0)) {
        m_context.userPrompts().showErrorList(this);
        setLabel(ValueId, QString(), false);
        return false;
    }
    return setLabel(ValueId, m_signal->GetStringValue(), true);
}

// Shows the value the parameter already holds, without reading it again; refreshAll(false) takes
// this path.
bool CBlockOutCtrl::showValueText()
{
    return setLabel(ValueId, m_signal ? m_signal->GetStringValue() : QString(),
                    m_signal != nullptr);
}

bool CBlockOutCtrl::refreshSignalCaption()
{
    if (!m_signal)
        return setLabel(CaptionId, QString(), false);
    QString name = shownName(m_context.description, m_signal);
    // Spaces are dropped before the word is appended: "Speed Ref" and "Signal" give
    // "SpeedRefSignal".
    name.remove(QLatin1Char(' '));
    const QString signal = m_context.library && m_context.library->hasString(ResourceId::Signal)
                               ? m_context.library->string(ResourceId::Signal)
                               : QStringLiteral("Signal");
    return setLabel(CaptionId, name + signal, true);
}

bool CBlockOutCtrl::refreshUserCount()
{
    if (!m_output)
        return setLabel(UserCountId, QString(), false);
    // Without a pointer list nothing can read the output: the count is 0, not blank.
    QVector<COutputUser> users;
    const bool complete = collectOutputUsers(m_context.access(), m_target,
                                             m_context.description, m_output->GetRegister(),
                                             &users);
    int count = 0;
    // Only users marked as pointing to this output count: three users with two marked show "2". An
    // incomplete collection still shows its count, but the method returns false.
    for (const COutputUser& user : users)
        count += user.pointsToOutput ? 1 : 0;
    return setLabel(UserCountId, QString::number(count), true) && complete;
}

bool CBlockOutCtrl::showUserCount(int users)
{
    // A negative number blanks the label and returns false; 0 is a valid count and is shown.
    return setLabel(UserCountId, QString::number(users), users >= 0);
}

bool CBlockOutCtrl::refreshAll(bool readValue)
{
    bool ok = refreshName();
    // The call stands before "&& ok" so that it runs even after an earlier failure; swapped, one
    // missing text would leave the remaining labels outdated.
    ok = refreshNumber() && ok;
    ok = (readValue ? refreshValue() : showValueText()) && ok;
    ok = refreshSignalCaption() && ok;
    return refreshUserCount() && ok;
}

QString CBlockOutCtrl::labelText(int id) const
{
    return m_texts.value(id);
}

QString CBlockOutCtrl::connectionValueText() const
{
    return labelText(ValueId);
}

QString CBlockOutCtrl::userCountText() const
{
    return labelText(UserCountId);
}

bool CBlockOutCtrl::isConnected() const
{
    // Judged from the texts last shown, not from the parameters, so it is only as current as the
    // last refresh. A value of "0" with a count of "2" is connected.
    return wtoiNumber(connectionValueText()) > 0 || wtoiNumber(userCountText()) > 0;
}

QPoint CBlockOutCtrl::connectionPoint() const
{
    const CDiagramLabel* caption = label(CaptionId);
    if (!caption)
        return QPoint();
    // Four pixels above the caption's top-left corner: a corner at (120, 9) gives (120, 5).
    const QPoint local = caption->hitRect().topLeft() - QPoint(0, 4);
    QWidget* form = m_context.host ? m_context.host->diagramForm() : nullptr;
    // mapTo() needs a real ancestor. Otherwise the point is given in the parent's coordinates.
    if (form && form->isAncestorOf(this))
        return mapTo(form, local);
    return local + pos();
}

// Appends to the list without clearing it. A register that is not found makes the result false,
// but the others are still added.
bool CBlockOutCtrl::collectParameters(std::vector<CParameter*>* list) const
{
    const CDescriptionFile* description = m_context.description;
    if (!description)
        return false;
    QList<quint16> registers;
    QList<quint16> destinations;
    description->GetOutputSignalPointers(&registers);
    description->GetOutputDestinations(&destinations);
    registers += destinations;
    bool ok = true;
    for (quint16 reg : registers) {
        CParameter* parameter = nullptr;
        if (m_context.access().findDriveParameter(m_target, QString::number(reg), &parameter) &&
            parameter)
            list->push_back(parameter);
        else
            ok = false;
    }
    return ok;
}

// --- gestures ------------------------------------------------------------------------------

void CBlockOutCtrl::editDestination()
{
    if (!m_signal || !confirmOutputOperation(m_context.userPrompts(), this, m_context.library,
                                             m_context.access(), m_target))
        return;
    CDiagramHost* host = m_context.host;
    // A host without the connection dialog in output mode ends the edit here.
    const CDiagramHost::DialogResult result =
        host ? host->openOutputConnectionDialog(*this) : CDiagramHost::DialogResult::NotOpened;
    if (result == CDiagramHost::DialogResult::NotOpened)
        return;
    // The value is read again after a cancelled dialog too; only a dialog that never opened skips
    // this.
    bool ok = refreshValue();
    // The destination may be a data storage row or a parameter a block input shows.
    if (result == CDiagramHost::DialogResult::Accepted)
        ok = host->refreshAfterEdit(CProgramChange::of(
                 CProgramChange::Outputs | CProgramChange::DataStorage | CProgramChange::Blocks)) &&
             ok;
    if (!ok)
        m_context.userPrompts().showErrorList(this);
}

void CBlockOutCtrl::editConnectionList()
{
    if (!m_output)
        return;
    CDiagramHost* host = m_context.host;
    COutputUsersDialog dialog(m_context, m_target, m_output, window());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The list writes block inputs and any pointer parameter: the time level, the data storage
    // and constants rows may show one.
    const unsigned afterList = CProgramChange::Blocks | CProgramChange::TimeLevel |
                               CProgramChange::DataStorage | CProgramChange::Constants |
                               CProgramChange::Outputs;
    bool ok = true;
    // A cancelled list still refreshes the outputs. Without a host the control can refresh only
    // itself.
    if (host)
        ok = host->refreshAfterEdit(
            CProgramChange::of(accepted ? afterList : unsigned(CProgramChange::Outputs)));
    else
        ok = refreshAll();
    if (!ok)
        m_context.userPrompts().showErrorList(this);
}

int CBlockOutCtrl::rowAt(const QPoint& point) const
{
    // The rows share one pixel line; it belongs to row 2, whose frame is drawn over it.
    const CDiagramLabel* row2 = label(Row2Id);
    if (row2 && row2->hits(point))
        return 2;
    const CDiagramLabel* row1 = label(Row1Id);
    if (row1 && row1->hits(point))
        return 1;
    return 0;
}

void CBlockOutCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier))
        return;
    const int row = rowAt(event->position().toPoint());
    if (row > 0)
        m_focus->setCurrent(row - 1);
    // Remembers the row under the press, so that the release can require the same one. A press
    // outside both rows clears both flags.
    m_row1Pressed = row == 1;
    m_row2Pressed = row == 2;
}

void CBlockOutCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool row1 = m_row1Pressed;
    const bool row2 = m_row2Pressed;
    // Cleared before any edit starts, because a dialog runs its own event loop, and also when Ctrl
    // was let go, so no old press can pair with a later release.
    m_row1Pressed = m_row2Pressed = false;
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    const int row = rowAt(event->position().toPoint());
    // Pressing on row 1 and releasing on row 2 does nothing, which lets the user drag away to
    // cancel.
    if (row == 1 && row1)
        editDestination();
    else if (row == 2 && row2)
        editConnectionList();
}

QString CBlockOutCtrl::tooltipText(const QPoint& point) const
{
    QString text;
    for (int id : {int(NameId), int(NumberId), int(ValueId), int(CaptionId), int(UserCountId)}) {
        const CDiagramLabel* candidate = label(id);
        // The loop does not stop at a hit, so where labels overlap the later id in the list wins.
        if (candidate && !candidate->isHidden() && withEdges(candidate->hitRect()).contains(point))
            text = labelText(id);
    }
    return text;
}

void CBlockOutCtrl::mouseMoveEvent(QMouseEvent* event)
{
    setToolTip(tooltipText(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}
