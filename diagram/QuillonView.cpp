#include "QuillonView.h"

#include "diagram/BlockCtrl.h"
#include "diagram/BlockEditValidation.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/DiagramEditing.h"
#include "diagram/DiagramForm.h"
#include "diagram/DiagramPrinting.h"
#include "diagram/DiagramZoom.h"
#include "diagram/WireRouting.h"
#include "drivelink/OperationValidation.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/Polling.h"
#include "drivelink/ProgramDocument.h"
#include "model/ApModel.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DataStorageCtrl.h"
#include "panels/DialogBuilder.h"
#include "panels/ElementFocus.h"
#include "panels/HeaderDataCtrl.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceLibrary.h"
#include "texts/Texts.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <QTreeWidget>

namespace {

constexpr int kMarkGap = 3;   // pixels between a block control and its outline
constexpr int kMarkWidth = 3; // the outline's pen

// Block numbers run from 1 while the control arrays are indexed from 0, so block 16 is element 15;
// 0 and 17 are refused here before they become an index.
bool validBlock(int n)
{
    return n >= 1 && n <= apmodel::kBlockCount;
}

void showErrorsOf(CUserPrompts& prompts, QWidget* parent)
{
    if (CErrorStorage::IsError())
        prompts.showErrorList(parent);
}

} // namespace

CQuillonView::CQuillonView(const CResourceLibrary& library, CUserPrompts& prompts, QWidget* parent)
    : QScrollArea(parent), m_library(library), m_prompts(prompts),
      m_printing(std::make_unique<CDiagramPrinting>(*this))
{
    setObjectName(QStringLiteral("CQuillonView"));
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    viewport()->setPalette(CDiagramForm::paper()); // around the form too, in a dark theme
    // The keyboard focus lies on the diagram's parts, never on the scroll area around them:
    // the first Tab into the diagram reaches block 1.
    setFocusPolicy(Qt::NoFocus);
}

CQuillonView::~CQuillonView()
{
    // The children go with the QWidget base, after this view is gone, and the focus leaving
    // them would call endPick on it: the connection ends first.
    disconnect(m_focusConnection);
    if (qApp)
        qApp->removeEventFilter(this);
    // Stops the polling and takes the map away from it while the map still exists; clearing it
    // first would change it under a running worker.
    setPolling(nullptr);
    m_valueDisplay.clear();
}

// The old polling is detached completely before the new one gets the map, so two pollings never
// hold it at once. Null just detaches.
void CQuillonView::setPolling(CPolling* polling)
{
    // The worker reads the map this view owns: it stops before the map is let go.
    if (m_polling) {
        m_polling->stopPolling();
        m_polling->setValueDisplayMap(nullptr);
    }
    m_polling = polling;
    if (m_polling)
        m_polling->setValueDisplayMap(&m_valueDisplay);
}

bool CQuillonView::build(QString* errorText)
{
    auto builder = std::make_unique<CDialogBuilder>(m_library);
    // The parameter list's two columns have fixed widths (CParameterListPanel).
    builder->setHandSizedLists({ParameterListId});
    auto* form = new CDiagramForm;
    if (!builder->build(FormId, form, errorText)) {
        delete form;
        return false;
    }
    // On screen the wires lie under the controls; the off-screen drawing shows the cover and
    // draws its own wires over it.
    form->setPainter([this](QPainter* painter) {
        const QLabel* cover = label(CoverId);
        if (!cover || cover->isHidden()) {
            drawRoutes(painter, wires(false));
            drawMarks(painter);
        }
    });
    m_builder = std::move(builder);
    m_form = form;
    m_list = std::make_unique<CParameterListPanel>(
        m_library, m_builder->control<QTreeWidget>(ParameterListId), label(CaptionId),
        label(TimeLevelValueId), label(TimeLevelNumberId));
    m_list->setSources(m_target, m_description);
    m_list->setProgramDocument(m_document);
    createControls();
    m_editing = new CDiagramEditing(m_library, *this);
    m_form->installEventFilter(m_editing);
    if (QTreeWidget* list = parameterList())
        list->viewport()->installEventFilter(m_editing);
    setWidget(form); // the scroll area owns the form from here
    m_zoom = new CDiagramZoom(*this, *form);
    qApp->installEventFilter(this);
    // The keyboard focus leaving the view ends the pick (a message box, another window).
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (old && ownsWidget(old) && !(now && ownsWidget(now)))
                endPick();
        });
    m_form->setMouseTracking(true);
    setKeyboardOrder();
    firstUpdate();
    return true;
}

void CQuillonView::setKeyboardOrder()
{
    // Reading order: the blocks row by row, their outputs, the side panels, the time level's
    // caption and the parameter list.
    m_keyboardOrder.clear();
    for (CBlockCtrl* block : m_blocks)
        m_keyboardOrder.append(block);
    for (CBlockOutCtrl* output : m_outputs)
        m_keyboardOrder.append(output);
    m_keyboardOrder << m_constants << m_dataStorage << m_header;
    // The caption and the list were made before the blocks, so Qt's own chain (which the first
    // Tab into the view follows) would reach them first: Tab reaches them through this order
    // only.
    if (QLabel* caption = label(CaptionBarId)) {
        new CElementFocus(
            caption, 1, [caption](int) { return caption->rect(); },
            [this](int) {
                const auto textOf = [this](int id) {
                    const QLabel* shown = label(id);
                    return shown ? shown->text().simplified() : QString();
                };
                return CTexts::text("spoken.timeLevel")
                    .arg(textOf(CaptionId), textOf(TimeLevelValueId));
            });
        caption->setFocusPolicy(Qt::ClickFocus);
        m_keyboardOrder.append(caption);
    }
    if (QTreeWidget* list = parameterList()) {
        list->setFocusPolicy(Qt::ClickFocus);
        m_keyboardOrder.append(list);
    }
}

bool CQuillonView::focusNextPrevChild(bool next)
{
    const int step = next ? 1 : -1;
    const int at = int(m_keyboardOrder.indexOf(focusedPart()));
    for (int i = at + step; at >= 0 && i >= 0 && i < m_keyboardOrder.size(); i += step) {
        QWidget* candidate = m_keyboardOrder.at(i);
        if (!candidate->isVisibleTo(this) || !candidate->isEnabled())
            continue;
        candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        ensurePartVisible(candidate);
        return true;
    }
    return QScrollArea::focusNextPrevChild(next);
}

void CQuillonView::createControls()
{
    CDiagramContext context;
    context.library = &m_library;
    context.description = m_description;
    context.valueDisplay = &m_valueDisplay;
    context.pick = &m_pick;
    context.host = this;
    context.prompts = &m_prompts;
    // Each custom placeholder of the template gives its place to the control it stands for.
    auto place = [this](int id, QWidget* control) {
        QWidget* placeholder = m_builder->control(id);
        if (placeholder) {
            // A control keeps at least the size of its own layout: the placeholder's pixel size
            // depends on where it lies (rounding), and a pixel less cuts a frame's edge.
            control->setGeometry(
                QRect(placeholder->pos(), placeholder->size().expandedTo(control->size())));
            control->stackUnder(placeholder);
            placeholder->hide();
        }
        control->show();
    };
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        auto* block = new CBlockCtrl(context, m_form);
        place(BlockIds[n - 1], block);
        m_blocks[n - 1] = block;
        auto* output = new CBlockOutCtrl(context, m_form);
        place(OutputIds[n - 1], output);
        m_outputs[n - 1] = output;
    }
    CPanelContext panels;
    panels.library = &m_library;
    panels.description = m_description;
    panels.pick = &m_pick;
    panels.host = this;
    panels.prompts = &m_prompts;
    panels.document = m_document; // set before build; setDocument() passes on a later one
    m_dataStorage = new CDataStorageCtrl(panels, m_form);
    panels.dataStorage = m_dataStorage;
    m_constants = new CConstantsCtrl(panels, m_form);
    m_header = new CHeaderDataCtrl(panels, m_form);
    place(DataStorageId, m_dataStorage);
    place(ConstantsId, m_constants);
    place(HeaderId, m_header);
}

void CQuillonView::firstUpdate()
{
    if (QLabel* cover = label(CoverId)) {
        cover->clear();
        // The cover starts 10 pixels outside the form at the top and left and so reaches x = 1024
        // and y = 768 on it (1034 - 10 and 778 - 10).
        cover->setGeometry(-10, -10, 1034, 778);
        cover->setAutoFillBackground(true);
        QPalette white = cover->palette();
        white.setColor(QPalette::Window, Qt::white);
        cover->setPalette(white);
        // It has to stay hidden on screen: the form's painter draws the wires only while the cover
        // is hidden.
        cover->hide();
    }
    m_list->firstUpdate();
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        // The blocks fill a grid of four by four: the second argument runs from 1 to 4 and the
        // third grows after every fourth block. Block 4 gets (4, 1), block 5 gets (1, 2) and block
        // 16 gets (4, 4).
        m_blocks[n - 1]->setPosition(n, (n - 1) % 4 + 1, (n - 1) / 4 + 1);
        m_outputs[n - 1]->setNumber(n);
    }
    m_list->setTimeLevelParameter(nullptr);
    redraw();
}

void CQuillonView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // The form opens at its top-left corner, where the panels and the list are.
    if (!m_shown) {
        m_shown = true;
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
}

// May be called before or after build(): an existing list gets the sources at once, otherwise
// build() hands them over. The contexts filled in createControls() are not filled again.
void CQuillonView::setSources(std::function<CTarget*()> target, const CDescriptionFile* description)
{
    m_target = std::move(target);
    m_description = description;
    if (m_list)
        m_list->setSources(m_target, description);
}

QWidget* CQuillonView::form() const
{
    return m_form;
}

QLabel* CQuillonView::label(int controlId) const
{
    return m_builder ? m_builder->control<QLabel>(controlId) : nullptr;
}

void CQuillonView::setDocument(CProgramDocument* document)
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    // The list reads through it: online values, the description file's names.
    if (m_list)
        m_list->setProgramDocument(document);
    // The panels' edits write for it too: online to the drive, offline marking it modified.
    for (CLabelPanel* panel :
         std::initializer_list<CLabelPanel*>{m_constants, m_dataStorage, m_header})
        if (panel)
            panel->setDocument(document);
    if (m_document)
        connect(m_document, &CProgramDocument::programChanged, this,
                &CQuillonView::refreshAfterEdit);
}

void CQuillonView::forgetParameters()
{
    if (m_list)
        m_list->forget();
    m_pickSource = nullptr;
    m_valueDisplay.clear();
    m_marked.reset();
}

CBlockCtrl* CQuillonView::blockControl(int n) const
{
    return validBlock(n) ? m_blocks[n - 1] : nullptr;
}

CBlockOutCtrl* CQuillonView::outputControl(int n) const
{
    return validBlock(n) ? m_outputs[n - 1] : nullptr;
}

// A null parameter is refused and leaves the earlier source in place.
bool CQuillonView::setPickSource(CParameter* parameter)
{
    if (!parameter)
        return false;
    m_pickSource = parameter;
    return true;
}

// --- the one refresh after an edit ---------------------------------------------------------

int CQuillonView::stepBlock()
{
    const CParameterAccess access = accessOf(m_document);
    if (!access.isOnline() || !m_stepShown || !m_stepShown())
        return 0;
    CParameter* step = CParameterGroup::FindChildByRegister(
        rootGroup(m_boundTarget), QString::number(apmodel::kCurrentBlockRegister));
    int block = 0;
    if (step && !access.readValue(step, &block)) {
        m_prompts.showErrorList(this);
        return 0;
    }
    return block;
}

bool CQuillonView::refreshAfterEdit(const CProgramChange& change)
{
    // What a comparison found no longer describes the program shown.
    m_marked.reset();
    return refreshDiagram(change);
}

bool CQuillonView::showBlocks(const CProgramChange& change, bool* changed)
{
    m_program.decode(rootGroup(m_boundTarget), m_description);
    const CPinStates pins = pinStates(m_program, m_pick);
    const bool online = accessOf(m_document).isOnline();
    const int step = change.touches(CProgramChange::Blocks) ? stepBlock() : 0;
    bool ok = true;
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        CBlockCtrl* block = m_blocks[n - 1];
        const CDecodedBlock& decoded = m_program.blocks[n - 1];
        const CBlockMark mark = blockMark(m_program, n, online, step);
        if (!change.touchesBlock(n)) {
            block->showPins(pins[n - 1]);
        } else if (changed && block->shows(decoded, pins[n - 1], mark)) {
            ok = block->shownComplete() && ok;
        } else {
            ok = block->show(decoded, pins[n - 1], mark) && ok;
            if (changed)
                *changed = true;
        }
    }
    return ok;
}

bool CQuillonView::refreshDiagram(const CProgramChange& change)
{
    bool ok = showBlocks(change, nullptr);
    if (change.touches(CProgramChange::Outputs))
        for (int n = 1; n <= apmodel::kBlockCount; ++n) {
            ok = m_outputs[n - 1]->showValueText() && ok;
            ok = m_outputs[n - 1]->showUserCount(m_program.blocks[n - 1].users) && ok;
        }
    if (change.touches(CProgramChange::Constants))
        ok = m_constants->refreshValues() && ok;
    if (change.touches(CProgramChange::DataStorage))
        ok = m_dataStorage->refreshValues() && ok;
    if (change.touches(CProgramChange::Header))
        ok = m_header->refreshTexts() && ok;
    if (change.touches(CProgramChange::TimeLevel))
        m_list->refreshCaption();
    if (change.touches(CProgramChange::ParameterList))
        ok = m_list->fill() && ok;
    redraw();
    return ok;
}

void CQuillonView::refreshPins()
{
    m_program.decode(rootGroup(m_boundTarget), m_description);
    const CPinStates pins = pinStates(m_program, m_pick);
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        m_blocks[n - 1]->showPins(pins[n - 1]);
}

bool CQuillonView::refreshBlockValues(int n)
{
    CBlockCtrl* block = blockControl(n);
    // Decodes just this block and leaves m_program alone, so the wires and the other blocks stay
    // as the last full decode left them. A number outside 1 to 16 gives false.
    return block && block->showValues(decodeBlock(rootGroup(m_boundTarget), n, m_description));
}

bool CQuillonView::validatePick()
{
    if (confirmBlockOperation(m_prompts, this, &m_library, accessOf(m_document), m_boundTarget,
                              opcheck::PickOutput))
        return true;
    m_pick.pickActive = 0;
    return false;
}

bool CQuillonView::registerCategory(QObject* receiver, const std::vector<CParameter*>& parameters,
                                    int category)
{
    // The whole list is checked before anything is registered, so a missing parameter never leaves
    // a category partly registered.
    for (const CParameter* parameter : parameters)
        if (!parameter)
            return false;
    // Without a polling root (no target stored yet) there is nothing to poll: the binding
    // itself has not failed.
    if (m_polling && m_polling->hasPollingRoot())
        m_polling->registerCategory(receiver, parameters, category);
    return true;
}

bool CQuillonView::refreshOnline()
{
    m_list->refreshValues();
    // The looks follow the step mark: the blocks that changed are shown again with the program
    // as it is, and the diagram is drawn again only when one did.
    bool changed = false;
    const bool ok = showBlocks(CProgramChange::of(CProgramChange::Blocks), &changed);
    if (changed)
        redraw();
    if (!ok)
        showErrorsOf(m_prompts, this);
    return ok;
}

void CQuillonView::restoreValueDisplayFlags()
{
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        bool shown = false;
        for (int pin = 1; pin <= CBlockCtrl::OutputPin; ++pin)
            shown = shown || m_blocks[n - 1]->isValueShown(pin);
        // Flags are only set here, not cleared: a block with no value label showing keeps the flag
        // it has in the map.
        if (shown)
            m_valueDisplay.setValueDisplay(n, true);
    }
}

void CQuillonView::clearLiveValues()
{
    for (CBlockCtrl* block : m_blocks)
        block->clearValues();
}

// --- drawing -------------------------------------------------------------------------------

void CQuillonView::redraw()
{
    if (m_form) {
        m_form->update();
        // update() alone would wait for the event loop; repaint() draws before this call returns,
        // so the new state shows even if the caller goes on working.
        m_form->repaint();
    }
}

void CQuillonView::scrollContentsBy(int dx, int dy)
{
    // The wires belong to no child: the whole form is drawn again so they never smear.
    QScrollArea::scrollContentsBy(dx, dy);
    redraw();
}

WireRoutes CQuillonView::wires(bool forPrint) const
{
    std::array<WireBlock, 16> blocks;
    // Before the controls exist or a program has been decoded there are no routes. The form can be
    // painted that early, and the loop below would index missing entries.
    if (!m_blocks.front() || m_program.blocks.size() != apmodel::kBlockCount)
        return WireRoutes();
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        const CBlockCtrl* control = m_blocks[n - 1];
        const CDecodedBlock& decoded = m_program.blocks[n - 1];
        WireBlock& block = blocks[n - 1];
        block.type = decoded.inUse ? 1 : 0;
        block.column = control->column();
        block.row = control->row();
        block.outputPin = control->pinPoint(CBlockCtrl::OutputPin);
        // A block has at most three input pins to wire; inputs that the decoded block lacks keep
        // their defaults.
        for (int k = 1; k <= 3 && k <= decoded.inputs.size(); ++k) {
            const CDecodedInput& in = decoded.inputs[k - 1];
            block.inputPins[k - 1] = control->pinPoint(k);
            block.inputInUse[k - 1] = in.inUse;
            block.inputSource[k - 1] = in.sourceBlock;
        }
        block.outputConnected = outputConnected(decoded);
        block.connectionPoint = m_outputs[n - 1]->connectionPoint();
    }
    const int edge = forPrint ? 0 : ClientEdge;
    return routeWires(blocks, edge, edge);
}

void CQuillonView::markBlocks(const std::bitset<16>& blocks)
{
    m_marked = blocks;
    redraw();
}

QColor CQuillonView::markColour()
{
    // Unlike the blue, red, yellow and magenta of the block pictures.
    return QColor(0, 170, 0);
}

QRect CQuillonView::markRect(int n) const
{
    const CBlockCtrl* block = blockControl(n);
    return block ? block->geometry().adjusted(-kMarkGap, -kMarkGap, kMarkGap, kMarkGap) : QRect();
}

void CQuillonView::drawMarks(QPainter* painter) const
{
    if (m_marked.none())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(markColour(), kMarkWidth));
    painter->setBrush(Qt::NoBrush);
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        if (m_marked.test(size_t(n - 1)))
            painter->drawRect(markRect(n));
    painter->restore();
}

void CQuillonView::drawRoutes(QPainter* painter, const WireRoutes& routes)
{
    painter->save();
    // Without antialiasing the one-pixel lines stay sharp. save() and restore() give the caller
    // its pen and hints back.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(Qt::black, 1));
    for (const QPolygon& line : routes.blockWires)
        painter->drawPolyline(line);
    for (const QPolygon& line : routes.outputWires)
        painter->drawPolyline(line);
    painter->restore();
}

// --- keyboard and the connection pick ------------------------------------------------------

bool CQuillonView::ownsWidget(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Zoomed, the form lies in a graphics proxy and is no descendant of the view.
    return widget && (widget == this || isAncestorOf(widget) ||
                      (m_form && (widget == m_form || m_form->isAncestorOf(widget))));
}

void CQuillonView::endPick()
{
    m_pick.pickActive = 0;
    if (!m_pick.hasTarget() || !m_pickSource)
        return;
    const int block = m_pick.targetBlock;
    const int input = m_pick.targetInput;
    const int source = m_pickSource->GetRegister();
    m_pick.reset();
    m_pickSource = nullptr;
    // The document's change notification refreshes the diagram, the pick's end included.
    const quint16 attribute =
        quint16(decodeBlock(rootGroup(m_boundTarget), block, m_description).attribute);
    if (!m_document ||
        !m_document->connectInput(block, input, source,
                                  apmodel::attributeAfterDisconnect(attribute, input)))
        showErrorsOf(m_prompts, this);
    if (!m_document)
        refreshPins();
}

void CQuillonView::resetPick()
{
    m_pick.reset();
    m_pickSource = nullptr;
    refreshPins();
}

// Like the two dialogs below, it reports NotOpened until build() has created the editing object.
CDiagramHost::DialogResult CQuillonView::openInputConnectionDialog(CBlockCtrl& block, int input)
{
    return m_editing ? m_editing->openInputConnection(block, input) : DialogResult::NotOpened;
}

CDiagramHost::DialogResult CQuillonView::openBlockDialog(CBlockCtrl& block)
{
    return m_editing ? m_editing->openBlock(block) : DialogResult::NotOpened;
}

CDiagramHost::DialogResult CQuillonView::openOutputConnectionDialog(CBlockOutCtrl& output)
{
    return m_editing ? m_editing->openOutputConnection(output) : DialogResult::NotOpened;
}

bool CQuillonView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove && watched == m_form) {
        showCaptionToolTip(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    }
    // Zoomed, the proxy hands the move to the child under the mouse and not on to the form.
    auto* child = qobject_cast<QWidget*>(watched);
    if (type == QEvent::MouseMove && zoom() != CDiagramZoom::Normal && child && m_form &&
        m_form->isAncestorOf(child)) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        showCaptionToolTip(child->mapTo(m_form, at));
        return false;
    }
    if ((type == QEvent::KeyPress || type == QEvent::Wheel) && ownsWidget(watched) &&
        zoomBy(event))
        return true;
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !ownsWidget(watched))
        return QScrollArea::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress) {
        if (key->key() == Qt::Key_Alt && !key->isAutoRepeat())
            m_pick.pickActive = 1;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !key->isAutoRepeat() && m_editing && watched == label(CaptionBarId)) {
            m_editing->editTimeLevel(); // Enter on the caption is its Ctrl-click
            return true;
        }
        return false;
    }
    if (key->isAutoRepeat())
        return false;
    // Esc and Ctrl go to block 1 as well, whose Esc resets the pick.
    if (key->key() == Qt::Key_Escape) {
        resetPick();
    } else if (key->key() == Qt::Key_F1) {
        m_prompts.showHelpTopic(this, QString());
    } else if (key->key() == Qt::Key_Space && m_spaceReleased && !spaceTakenBy(watched)) {
        m_spaceReleased();
    }
    endPick();
    return false;
}

QWidget* CQuillonView::focusedPart() const
{
    // Zoomed, the application's focus widget is the zoom view, and the part inside it the
    // form's own focus widget.
    QWidget* focused = QApplication::focusWidget();
    if (focused && m_form && ownsWidget(focused) && !m_form->isAncestorOf(focused) &&
        m_form->focusWidget())
        return m_form->focusWidget();
    return focused;
}

int CQuillonView::zoom() const
{
    return m_zoom ? m_zoom->percent() : CDiagramZoom::Normal;
}

void CQuillonView::setZoom(int percent)
{
    if (!m_zoom)
        return;
    QPointer<QWidget> focused = focusedPart();
    m_zoom->setPercent(percent);
    // Moving the form in or out of its zoom proxy drops the keyboard focus: it goes back.
    if (focused && focused != QApplication::focusWidget() && ownsWidget(focused)) {
        if (widget() != m_form)
            widget()->setFocus(Qt::OtherFocusReason); // the zoom view passes the keys on
        focused->setFocus(Qt::OtherFocusReason);
    }
    redraw();
}

QRect CQuillonView::shownRect(const QRect& formRect) const
{
    return m_zoom ? m_zoom->toShown(formRect) : formRect;
}

bool CQuillonView::zoomBy(QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        if (!(wheel->modifiers() & Qt::ControlModifier) || delta == 0)
            return false;
        setZoom(CDiagramZoom::nextStep(zoom(), delta > 0 ? 1 : -1));
        return true;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::ControlModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setZoom(CDiagramZoom::nextStep(zoom(), 1));
        return true;
    case Qt::Key_Minus:
        setZoom(CDiagramZoom::nextStep(zoom(), -1));
        return true;
    case Qt::Key_0:
        setZoom(CDiagramZoom::Normal);
        return true;
    default:
        return false;
    }
}

void CQuillonView::ensurePartVisible(QWidget* part)
{
    if (zoom() == CDiagramZoom::Normal || !m_form) {
        ensureWidgetVisible(part);
        return;
    }
    const QRect shown = shownRect(QRect(part->mapTo(m_form, QPoint()), part->size()));
    ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + 50,
                  shown.height() / 2 + 50);
}

bool CQuillonView::spaceTakenBy(QObject* watched) const
{
    // Space on a pin shows or hides its value; elsewhere, while stepping, it steps again.
    const auto* block = qobject_cast<const CBlockCtrl*>(watched);
    return block && block->takesSpace();
}

QString CQuillonView::captionToolTip(const QPoint& point) const
{
    return m_list ? m_list->toolTip(point) : QString();
}

void CQuillonView::showCaptionToolTip(const QPoint& point)
{
    const QString text = captionToolTip(point);
    if (!text.isEmpty())
        QToolTip::showText(widget()->mapToGlobal(shownRect(QRect(point, QSize(1, 1))).topLeft()),
                           text, m_form);
}

void CQuillonView::focusOutEvent(QFocusEvent* event)
{
    QScrollArea::focusOutEvent(event);
    // Covers the view losing its own focus to one of its children, a move the focusChanged
    // connection lets pass.
    endPick();
}

bool CQuillonView::event(QEvent* event)
{
    // Polled values refreshed (the polling's notification).
    if (int(event->type()) == CBlockCtrl::RefreshEvent) {
        // The result can be dropped because refreshOnline() shows the errors itself.
        refreshOnline();
        return true;
    }
    return QScrollArea::event(event);
}
