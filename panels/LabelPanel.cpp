#include "panels/LabelPanel.h"

#include "texts/Texts.h"
#include "drivelink/ProgramDocument.h"

#include "panels/DiagramLabel.h"
#include "panels/ElementFocus.h"
#include "panels/PanelHost.h"
#include "panels/UserPrompts.h"

#include "model/ConnectionPick.h"
#include "resources/DialogTemplate.h"
#include "resources/DialogUnits.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "texts/Texts.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

CLabelPanel::CLabelPanel(const CPanelContext& context, const QString& className, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(className);
    setAttribute(Qt::WA_StyledBackground, false);
    CDiagramLabel::giveNormalLook(this);
    setMouseTracking(true);
}

CLabelPanel::~CLabelPanel() = default;

void CLabelPanel::setParameterNumbers(const QStringList& numbers)
{
    m_numbers = numbers;
    // Drops the earlier pointers and keeps one null slot per number, so nothing counts as bound
    // until the numbers are resolved again.
    m_parameters.assign(static_cast<size_t>(numbers.size()), nullptr);
}

void CLabelPanel::collectParameters(std::vector<CParameter*>* list) const
{
    list->insert(list->end(), m_parameters.begin(), m_parameters.end());
}

QString CLabelPanel::toolTipTextAt(const QPoint& point) const
{
    QString text;
    // There is no early exit because a later match replaces an earlier one. If labels 2 and 5 both
    // hold the point, the text of 5 is returned, even when it is empty.
    for (const CDiagramLabel* label : m_toolTipOrder)
        if (label->isVisible() && label->hits(point))
            text = label->text();
    return text;
}

bool CLabelPanel::loadLayout(int templateId, DialogTemplate* layout)
{
    if (m_context.library)
        *layout = m_context.library->dialogTemplate(templateId);
    if (layout->isNull()) {
        m_built = false;
        m_buildError =
            CTexts::text("bundle.noLayout").arg(templateId);
        return false;
    }
    resize(DialogUnits::toPixels(layout->size));
    return true;
}

CDiagramLabel* CLabelPanel::addLabel(const DialogTemplate& layout, int controlId, int role,
                                     bool shrinkBottom)
{
    const DialogControl* control = layout.control(controlId);
    auto* label = new CDiagramLabel(this);
    label->setRole(role);
    m_labels.append(label);
    if (!control) {
        m_built = false;
        m_buildError = CTexts::text("bundle.noControl")
                           .arg(layout.id)
                           .arg(controlId);
        label->hide();
        return label;
    }
    const QRect pixels = DialogUnits::toPixels(control->rect);
    const int top = pixels.top() - m_origin;
    const int bottom = pixels.top() + pixels.height() - m_origin - (shrinkBottom ? 1 : 0);
    label->createFrom(*control);
    label->setGeometry(pixels.left(), top, pixels.width(), bottom - top);
    label->setHitRect(pixels.left(), top, pixels.left() + pixels.width(), bottom);
    if (control->kind == ControlKind::StaticBitmap) {
        const QImage picture =
            m_context.library ? m_context.library->bitmap(control->bitmapId) : QImage();
        if (picture.isNull()) {
            m_built = false;
            m_buildError =
                CTexts::text("bundle.noBitmap").arg(control->bitmapId);
        }
        label->setPicture(picture, control->bitmapId);
    } else {
        // A text lies on its row's white picture: without a background of its own it leaves
        // the row's frame whole where a scaled screen rounds the two onto the same pixels.
        label->setAutoFillBackground(false);
    }
    label->show();
    return label;
}

bool CLabelPanel::buildRowsLayout(int templateId, int titleBarId, const int* rowIds, int rows,
                                  DialogTemplate* layout)
{
    if (!loadLayout(templateId, layout))
        return false;
    // The origin must be set before the first label is added, since each label's position is
    // computed from it at that moment.
    if (const DialogControl* bar = layout->control(titleBarId))
        setOrigin(DialogUnits::toPixels(bar->rect).top());
    addLabel(*layout, titleBarId, CDiagramLabel::PanelBackground, false);
    QVector<CDiagramLabel*> backgrounds;
    for (int k = 0; k < rows; ++k)
        backgrounds.append(addLabel(*layout, rowIds[k], CDiagramLabel::RowBackground, false));
    setRows(backgrounds);
    // True means that the template was loaded. A missing row or title control shows up only in
    // isBuilt().
    return true;
}

void CLabelPanel::setRows(const QVector<CDiagramLabel*>& rows)
{
    m_rows = rows;
    m_pressed.fill(false, rows.size());
    delete m_focus;
    m_focus = new CElementFocus(
        this, int(rows.size()),
        [this](int part) {
            const CDiagramLabel* row = m_rows.value(part);
            return row && !row->isHidden() ? row->geometry() : QRect();
        },
        [this](int part) { return spokenName(part + 1); });
}

int CLabelPanel::focusedRow() const
{
    return m_focus ? m_focus->current() + 1 : 0;
}

void CLabelPanel::setFocusedRow(int row)
{
    if (m_focus)
        m_focus->setCurrent(row - 1);
}

QString CLabelPanel::spokenName(int row) const
{
    const CDiagramLabel* background = rowBackground(row);
    if (!background)
        return QString();
    QStringList texts;
    for (const CDiagramLabel* label : m_labels) {
        if (label == background || label == m_spokenTitle || label->isHidden() ||
            !background->geometry().contains(label->geometry().center()))
            continue;
        const QString text = label->text().simplified();
        if (!text.isEmpty())
            texts.append(text);
    }
    const QString title = m_spokenTitle ? m_spokenTitle->text().simplified() : QString();
    const QString shown = texts.join(QStringLiteral(", "));
    return title.isEmpty() ? shown : CTexts::text("spoken.row").arg(title, shown);
}

void CLabelPanel::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!m_focus || !enter || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Enter is a Ctrl-click on the row with the focus, Alt+Enter an Alt-click.
    const int row = focusedRow();
    if (event->modifiers() & Qt::AltModifier)
        pickRows({row});
    else
        openRow(row);
    m_focus->refresh();
    event->accept();
}

bool CLabelPanel::focusNextPrevChild(bool next)
{
    return (m_focus && m_focus->step(next)) || QWidget::focusNextPrevChild(next);
}

bool CLabelPanel::resolveByRegister()
{
    // Clearing first means that a failed call leaves no pointers from an earlier target. A missing
    // target returns false without adding an error.
    std::fill(m_parameters.begin(), m_parameters.end(), nullptr);
    if (!m_target || !m_target->GetRootGroup())
        return false;
    bool all = true;
    for (int i = 0; i < m_numbers.size(); ++i) {
        CParameter* parameter =
            CParameterGroup::FindChildByRegister(m_target->GetRootGroup(), m_numbers.at(i));
        m_parameters[static_cast<size_t>(i)] = parameter;
        // The loop goes on after a miss, so one pass reports every missing number and still stores
        // those that were found.
        if (!parameter) {
            QString message = text(ResourceId::HeaderParameterNotFound);
            message.replace(QStringLiteral("REPLACE"), m_numbers.at(i));
            CErrorStorage::AddError(message);
            all = false;
        }
    }
    return all;
}

bool CLabelPanel::registerParameters(int category)
{
    // Null slots are left out, so positions in this list need not match the row numbers.
    std::vector<CParameter*> found;
    for (CParameter* parameter : m_parameters)
        if (parameter)
            found.push_back(parameter);
    return m_context.host ? m_context.host->registerCategory(this, found, category) : false;
}

bool CLabelPanel::showParameterNumbers(const QVector<CDiagramLabel*>& labels)
{
    // It is all or nothing: one unresolved parameter empties every label. The caller must not pass
    // more labels than there are parameters, as both are indexed by k.
    const bool all = allBound();
    for (int k = 0; k < labels.size(); ++k)
        labels[k]->setText(all ? m_parameters[size_t(k)]->GetNumberText() : QString());
    return all;
}

bool CLabelPanel::allBound() const
{
    // An empty list counts as not bound, although resolving an empty list against a valid target
    // succeeds.
    if (m_parameters.empty())
        return false;
    for (const CParameter* parameter : m_parameters)
        if (!parameter)
            return false;
    return true;
}

ConnectionPick& CLabelPanel::pick() const
{
    // Returns a reference, so a change made through it reaches the view's record when there is
    // one.
    return m_context.pick ? *m_context.pick : m_ownPick;
}

bool CLabelPanel::pickActive(const QMouseEvent* event) const
{
    return pick().pickActive != 0 || (event->modifiers() & Qt::AltModifier);
}

void CLabelPanel::pickSourceParameter(CParameter* parameter)
{
    if (!m_context.host)
        return;
    const bool stored = m_context.host->setPickSource(parameter);
    // The pins are refreshed even after a refusal, and before the error list is shown.
    m_context.host->refreshPins();
    if (!stored)
        showErrorsIfAny();
}

void CLabelPanel::showErrorsIfAny()
{
    if (CErrorStorage::IsError())
        m_context.userPrompts().showErrorList(this);
}

QString CLabelPanel::text(int stringId) const
{
    return m_context.library ? m_context.library->string(stringId) : QString();
}

void CLabelPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (!ctrl && !pickActive(event))
        return;
    const QPoint point = event->position().toPoint();
    // Every row under the point is marked, since overlapping rows may share it. The action itself
    // waits for the release.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i)->isVisible() && m_rows.at(i)->hits(point))
            m_pressed[i] = true;
}

void CLabelPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool picking = pickActive(event);
    const QPoint point = event->position().toPoint();
    QVector<bool> pressed = m_pressed;
    m_pressed.fill(false);
    if (!ctrl && !picking)
        return;
    QVector<int> hitRows;
    for (int i = 0; i < m_rows.size(); ++i)
        if (pressed.at(i) && m_rows.at(i)->isVisible() && m_rows.at(i)->hits(point))
            hitRows.append(i + 1);
    if (hitRows.isEmpty())
        return;
    if (m_focus)
        m_focus->setCurrent(hitRows.first() - 1);
    if (ctrl) {
        openRow(hitRows.first());
        return;
    }
    pickRows(hitRows);
}

void CLabelPanel::pickRows(const QVector<int>& rows)
{
    if (m_context.host && !m_context.host->validatePick()) {
        // A refused validation also ends the pick.
        pick().pickActive = 0;
        showErrorsIfAny();
        return;
    }
    for (int row : rows)
        pickRow(row);
}

bool CLabelPanel::event(QEvent* event)
{
    if (event->type() == kPolledValuesRefreshed) {
        if (!refreshPolledValues())
            showErrorsIfAny();
        if (m_focus)
            m_focus->refresh();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipTextAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

CParameterAccess CLabelPanel::access() const
{
    return accessOf(m_context.document);
}
