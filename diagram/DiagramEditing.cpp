/*
 * Turns Ctrl+left-click gestures in the diagram view into modal dialogs that edit the program
 * document. Callers use the open methods for block and output controls, while the event filter
 * recognises clicks on the caption bar and the parameter list and calls editTimeLevel() or
 * editListRow(). Each path takes the document from the view and gives up without one, then builds
 * its dialog on the stack and passes it to run(). The only state that changes here is the flag
 * that a caption press has been seen.
 */
#include "diagram/DiagramEditing.h"

#include "diagram/BlockCtrl.h"
#include "diagram/BlockEditDialog.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/ConnectionDialog.h"
#include "diagram/ParameterValueDialog.h"
#include "diagram/QuillonView.h"
#include "panels/TimeLevelDialog.h"

#include "zdrbo32/Parameter.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

// Every code but Accepted counts as Rejected. NotOpened does not come from here: callers return it
// before a dialog exists.
CDiagramHost::DialogResult resultOf(int code)
{
    return code == QDialog::Accepted ? CDiagramHost::DialogResult::Accepted
                                     : CDiagramHost::DialogResult::Rejected;
}

} // namespace

CDiagramEditing::CDiagramEditing(const CResourceLibrary& library, CQuillonView& view)
    : QObject(&view), m_library(library), m_view(view)
{}

CProgramDocument* CDiagramEditing::document() const
{
    return m_view.document();
}

int CDiagramEditing::run(QDialog& dialog)
{
    // Emitted first because exec() blocks until the dialog closes. The dialogs live on the
    // callers' stacks, so a receiver must not keep the pointer.
    emit dialogOpening(&dialog);
    return dialog.exec();
}

CDiagramHost::DialogResult CDiagramEditing::openInputConnection(CBlockCtrl& block, int input)
{
    CProgramDocument* document = this->document();
    if (!document)
        return CDiagramHost::DialogResult::NotOpened;
    const int n = block.number();
    const CDecodedBlock& shown = block.shown();
    // Pins count from 1, the list from 0: input 3 reads inputs.at(2). A number outside the list
    // counts as not in use, and the dialog still opens.
    const bool inUse =
        input >= 1 && input <= shown.inputs.size() && shown.inputs.at(input - 1).inUse;
    ConnectionDialog dialog(m_library, m_view.prompts(), *document, n, input, inUse, &m_view);
    return resultOf(run(dialog));
}

CDiagramHost::DialogResult CDiagramEditing::openBlock(CBlockCtrl& block)
{
    CProgramDocument* document = this->document();
    if (!document)
        return CDiagramHost::DialogResult::NotOpened;
    BlockEditDialog dialog(m_library, m_view.prompts(), *document, block.number(), &m_view);
    return resultOf(run(dialog));
}

CDiagramHost::DialogResult CDiagramEditing::openOutputConnection(CBlockOutCtrl& output)
{
    CProgramDocument* document = this->document();
    if (!document)
        return CDiagramHost::DialogResult::NotOpened;
    ConnectionDialog dialog(m_library, m_view.prompts(), *document, output.number(), &m_view);
    return resultOf(run(dialog));
}

bool CDiagramEditing::editTimeLevel()
{
    CParameter* timeLevel = m_view.parameterListPanel().timeLevelParameter();
    CProgramDocument* document = this->document();
    if (!document || !timeLevel)
        return false;
    CTimeLevelDialog dialog(m_library, m_view.prompts(), *document, timeLevel, &m_view);
    // The result is dropped: true means that a dialog ran, even if the user cancelled it.
    run(dialog);
    return true;
}

bool CDiagramEditing::editListRow(int row)
{
    QTreeWidget* list = m_view.parameterList();
    const std::vector<CParameter*>& parameters = m_view.parameterListPanel().parameters();
    CProgramDocument* document = this->document();
    // List rows and parameters are matched by index, so the row must lie within both. The test for
    // a negative row also covers the -1 that indexOfTopLevelItem() gives for an item that is not
    // top-level.
    if (!document || !list || row < 0 || row >= int(parameters.size()) ||
        row >= list->topLevelItemCount() || !parameters.at(std::size_t(row)))
        return false;
    CParameter* parameter = parameters.at(std::size_t(row));
    QTreeWidgetItem* item = list->topLevelItem(row);
    ParameterValueDialog dialog(m_library, m_view.prompts(), *document, parameter,
                                QStringLiteral("%1 %2").arg(item->text(0), parameter->GetUnit()),
                                &m_view);
    if (run(dialog) == QDialog::Accepted) {
        const QString chosen = dialog.chosenValueText();
        // The list shows the new value; the rest followed the document's change.
        if (chosen != item->text(1))
            item->setText(1, chosen);
    }
    return true;
}

bool CDiagramEditing::onCaptionBar(const QMouseEvent& event, QObject* watched) const
{
    const QWidget* bar = m_view.label(CQuillonView::CaptionBarId);
    // The event position is relative to the watched widget, so it is compared with the label's
    // geometry only when that widget is the form. Clicks from the list's viewport end here.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!bar || !widget || widget != m_view.form())
        return false;
    return bar->geometry().contains(event.position().toPoint());
}

bool CDiagramEditing::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The cast below is valid only for mouse events. The second press of a double click has a type
    // of its own and is not passed on, but its release is.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
        filterGesture(watched, *static_cast<const QMouseEvent*>(event));
    return false;
}

void CDiagramEditing::filterGesture(QObject* watched, const QMouseEvent& event)
{
    const QEvent::Type type = event.type();
    const QMouseEvent* mouse = &event;
    // button() names the button that changed, so it still says left on a release, when buttons()
    // no longer contains it. Other modifiers held along with Ctrl do no harm.
    if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ControlModifier))
        return;
    QTreeWidget* list = m_view.parameterList();
    // Mouse events reach the viewport rather than the list, and itemAt() expects viewport
    // coordinates, so the position needs no mapping. Waiting for the release lets the press settle
    // the selection first; a row it left unselected opens nothing.
    if (list && watched == list->viewport() && type == QEvent::MouseButtonRelease) {
        QTreeWidgetItem* item = list->itemAt(mouse->position().toPoint());
        // One row selected, and the click on it.
        if (item && list->selectedItems() == QList<QTreeWidgetItem*>{item})
            editListRow(list->indexOfTopLevelItem(item));
        return;
    }
    if (!onCaptionBar(*mouse, watched))
        return;
    if (type == QEvent::MouseButtonPress)
        m_captionPressed = true; // as the caption has always done: never cleared
    else if (m_captionPressed)
        editTimeLevel();
}
