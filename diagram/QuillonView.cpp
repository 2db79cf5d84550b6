#include "QuillonView.h"

#include "diagram/BlockCtrl.h"
#include "diagram/BlockEditValidation.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/DiagramForm.h"
#include "diagram/WireRouting.h"
#include "drivelink/OperationValidation.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/Polling.h"
#include "model/ApModel.h"
#include "model/DescriptionFile.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DataStorageCtrl.h"
#include "panels/DialogBuilder.h"
#include "panels/HeaderDataCtrl.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeWidget>

namespace {

bool validBlock(int n)
{
    return n >= 1 && n <= apmodel::kBlockCount;
}

// Label font height 12: the height of the character cell, as the platform's fonts measure it,
// not the em size.
void setCellHeight12(QLabel* label)
{
    if (!label)
        return;
    QFont font = label->font();
    int pixels = 12;
    do {
        font.setPixelSize(pixels--);
    } while (QFontMetrics(font).height() > 12 && pixels > 6);
    label->setFont(font);
}

// Online: the parameters read from the drive together, in the fewest range requests the
// library can make of them; offline nothing is read. A failure leaves its text in the error
// storage.
bool readTogether(CTarget* target, const std::vector<CParameter*>& parameters)
{
    if (!isOnline() || !target || parameters.empty())
        return true;
    std::vector<CParameter*> present;
    for (CParameter* parameter : parameters)
        if (parameter)
            present.push_back(parameter);
    QString error;
    if (target->readParameters(present, &error))
        return true;
    CErrorStorage::AddError(error);
    return false;
}

void showErrorsOf(QWidget* parent)
{
    if (CErrorStorage::IsError())
        CUserPrompts::current().showErrorList(parent);
}

} // namespace

CQuillonView::CQuillonView(const CResourceLibrary& library, QWidget* parent)
    : QScrollArea(parent), m_library(library)
{
    setObjectName(QStringLiteral("CQuillonView"));
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
}

CQuillonView::~CQuillonView()
{
    if (qApp)
        qApp->removeEventFilter(this);
    setPolling(nullptr);
    m_valueDisplay.clear();
}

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
    auto* form = new CDiagramForm;
    if (!builder->build(FormId, form, errorText)) {
        delete form;
        return false;
    }
    // On screen the wires lie under the controls; a capture draws them over its cover.
    form->setPainter([this](QPainter* painter) {
        if (!m_drawingForPrint)
            drawWires(painter);
    });
    m_builder = std::move(builder);
    m_form = form;
    createControls();
    setWidget(form); // the scroll area owns the form from here
    qApp->installEventFilter(this);
    // The keyboard focus leaving the view ends the pick (a message box, another window).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && ownsWidget(old) && !(now && ownsWidget(now)))
            endPick();
    });
    m_form->setMouseTracking(true);
    firstUpdate();
    return true;
}

void CQuillonView::createControls()
{
    CDiagramContext context;
    context.library = &m_library;
    context.description = m_description;
    context.valueDisplay = &m_valueDisplay;
    context.pick = m_pick;
    context.host = this;
    // Each custom placeholder of the template gives its place to the control it stands for.
    auto place = [this](int id, QWidget* control) {
        QWidget* placeholder = m_builder->control(id);
        if (placeholder) {
            control->setGeometry(placeholder->geometry());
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
    panels.pick = m_pick;
    panels.host = this;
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
        cover->setGeometry(-10, -10, 1034, 778);
        cover->setAutoFillBackground(true);
        QPalette white = cover->palette();
        white.setColor(QPalette::Window, Qt::white);
        cover->setPalette(white);
        cover->hide();
    }
    if (QTreeWidget* list = parameterList()) {
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setRootIsDecorated(false);
        list->setColumnCount(2);
        list->setHeaderLabels(
            {m_library.string(ResourceId::ColumnName), m_library.string(ResourceId::ColumnValue)});
        list->header()->resizeSection(0, 100);
        list->header()->resizeSection(1, 45);
    }
    if (QLabel* caption = label(CaptionId)) {
        caption->setText(m_library.string(ResourceId::TimeLevel));
        setCellHeight12(caption);
    }
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        m_blocks[n - 1]->setPosition(n, (n - 1) % 4 + 1, (n - 1) / 4 + 1);
        m_outputs[n - 1]->setNumber(n);
    }
    setTimeLevelParameter(nullptr);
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

void CQuillonView::setSources(std::function<CTarget*()> target, const CDescriptionFile* description)
{
    m_target = std::move(target);
    m_description = description;
}

QWidget* CQuillonView::form() const
{
    return m_form;
}

QWidget* CQuillonView::diagramForm() const
{
    return m_form;
}

QTreeWidget* CQuillonView::parameterList() const
{
    return m_builder ? m_builder->control<QTreeWidget>(ParameterListId) : nullptr;
}

QLabel* CQuillonView::label(int controlId) const
{
    return m_builder ? m_builder->control<QLabel>(controlId) : nullptr;
}

void CQuillonView::putRows(QTreeWidget* list, const QVector<CParameterRow>& rows)
{
    list->clear();
    for (const CParameterRow& row : rows)
        list->addTopLevelItem(new QTreeWidgetItem({row.name, row.value}));
}

bool CQuillonView::fillParameterList()
{
    QTreeWidget* list = parameterList();
    if (!list || !m_description)
        return false;
    QVector<CParameterRow> rows;
    bool ok =
        ::fillParameterRows(m_target ? m_target() : nullptr,
                            m_description->GetDisplayedParameters(), &rows, &m_listParameters);
    // Online the rows show what the drive holds now, not the values of an earlier read; the
    // polling keeps them current afterwards.
    if (isOnline() && !m_listParameters.empty()) {
        ok = readTogether(m_target ? m_target() : nullptr, m_listParameters) && ok;
        for (int i = 0; i < rows.size() && i < int(m_listParameters.size()); ++i) {
            const CParameter* parameter = m_listParameters.at(i);
            rows[i].value = valueText(parameter, QString::number(parameter->GetRegister()));
        }
    }
    putRows(list, rows);
    return ok;
}

void CQuillonView::showParameterList(bool show)
{
    if (QTreeWidget* list = parameterList())
        list->setVisible(show);
}

void CQuillonView::forgetParameters()
{
    m_listParameters.clear();
    if (QTreeWidget* list = parameterList())
        list->clear();
    m_pickSource = nullptr;
    m_valueDisplay.clear();
    setTimeLevelParameter(nullptr);
}

void CQuillonView::setTimeLevelParameter(CParameter* parameter)
{
    m_timeLevel = parameter;
    if (parameter)
        registerCategory(this, {parameter}, 5);
    refreshTimeLevelCaption();
    if (parameter) {
        setCellHeight12(label(TimeLevelValueId));
        setCellHeight12(label(TimeLevelNumberId));
    }
}

void CQuillonView::refreshTimeLevelCaption()
{
    QLabel* value = label(TimeLevelValueId);
    QLabel* number = label(TimeLevelNumberId);
    if (!value || !number)
        return;
    if (!m_timeLevel) {
        value->clear();
        number->clear();
        return;
    }
    value->setText(QStringLiteral("= ") + m_timeLevel->GetStringValue());
    number->setText(m_timeLevel->GetNumberText());
}

// --- the diagram's controls ----------------------------------------------------------------

CBlockCtrl* CQuillonView::blockControl(int n) const
{
    return validBlock(n) ? m_blocks[n - 1] : nullptr;
}

CBlockOutCtrl* CQuillonView::outputControl(int n) const
{
    return validBlock(n) ? m_outputs[n - 1] : nullptr;
}

bool CQuillonView::setPickSource(CParameter* parameter)
{
    if (!parameter)
        return false;
    m_pickSource = parameter;
    return true;
}

bool CQuillonView::refreshBlock(int n)
{
    CBlockCtrl* block = blockControl(n);
    if (!block)
        return false;
    bool ok = block->refreshLook();
    ok = block->refreshTypeTexts() && ok;
    ok = block->refreshPointerTexts() && ok;
    ok = block->refreshValues() && ok;
    return ok;
}

bool CQuillonView::refreshBlocks()
{
    bool ok = true;
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        ok = refreshBlock(n) && m_blocks[n - 1]->target() && ok;
    m_blocks.back()->refreshInputPins();
    m_blocks.back()->refreshOutputPins();
    redraw();
    return ok;
}

bool CQuillonView::refreshBlockValues()
{
    bool ok = true;
    for (CBlockCtrl* block : m_blocks)
        ok = block->refreshValues() && ok;
    return ok;
}

void CQuillonView::refreshOutputPins()
{
    for (CBlockCtrl* block : m_blocks)
        block->refreshOutputPins();
}

bool CQuillonView::refreshDataStorage()
{
    return m_dataStorage && m_dataStorage->refreshValues();
}

bool CQuillonView::refreshOutputs()
{
    bool ok = true;
    for (CBlockOutCtrl* output : m_outputs)
        ok = output->refreshValue() && ok;
    return ok;
}

bool CQuillonView::refreshOutputConnections()
{
    bool ok = true;
    for (CBlockOutCtrl* output : m_outputs)
        ok = output->refreshUserCount() && ok;
    return ok;
}

bool CQuillonView::refreshAfterConnectionList()
{
    bool ok = refreshBlocks();
    refreshTimeLevelCaption();
    ok = refreshDataStorage() && ok;
    ok = (m_constants && m_constants->refreshValues()) && ok;
    ok = refreshOutputConnections() && ok;
    ok = refreshOutputs() && ok;
    ok = refreshBlocks() && ok;
    return ok;
}

bool CQuillonView::setBlockType(int n, const QString& text)
{
    CBlockCtrl* block = blockControl(n);
    return block && block->setTypeText(text);
}

void CQuillonView::clearBlocks()
{
    // Local values only: the drive keeps its program.
    for (CBlockCtrl* block : m_blocks)
        for (int role = 0; role < apmodel::BlockRoleCount; ++role)
            if (CParameter* parameter = block->parameter(role))
                parameter->SetValue(0, false);
}

bool CQuillonView::rebindBlocks()
{
    bool ok = true;
    CTarget* target = m_target ? m_target() : nullptr;
    for (CBlockCtrl* block : m_blocks) {
        block->bind(target);
        ok = block->resolveParameters() && ok;
    }
    ok = refreshBlocks() && ok;
    if (!ok)
        CUserPrompts::current().showErrorList(this);
    return ok;
}

bool CQuillonView::validatePick()
{
    CTarget* target = m_target ? m_target() : nullptr;
    if (confirmBlockOperation(this, &m_library, target, opcheck::PickOutput))
        return true;
    m_pick->pickActive = 0;
    return false;
}

bool CQuillonView::registerCategory(QObject* receiver, const std::vector<CParameter*>& parameters,
                                    int category)
{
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
    bool ok = true;
    if (QTreeWidget* list = parameterList()) {
        for (int i = 0; i < int(m_listParameters.size()) && i < list->topLevelItemCount(); ++i) {
            const CParameter* parameter = m_listParameters.at(i);
            list->topLevelItem(i)->setText(
                1, valueText(parameter, QString::number(parameter->GetRegister())));
        }
    }
    for (CBlockCtrl* block : m_blocks)
        ok = block->refreshLook() && ok;
    if (!ok)
        showErrorsOf(this);
    if (QLabel* value = label(TimeLevelValueId))
        value->setText(m_timeLevel ? QStringLiteral("= ") + m_timeLevel->GetStringValue()
                                   : QString());
    return ok;
}

void CQuillonView::collectPolledParameters(std::vector<CParameter*>* list) const
{
    if (m_timeLevel)
        list->push_back(m_timeLevel);
    list->insert(list->end(), m_listParameters.begin(), m_listParameters.end());
}

void CQuillonView::restoreValueDisplayFlags()
{
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        bool shown = false;
        for (int pin = 1; pin <= CBlockCtrl::OutputPin; ++pin)
            shown = shown || m_blocks[n - 1]->isValueShown(pin);
        if (shown)
            m_valueDisplay.setValueDisplay(n, true);
    }
}

// --- binding (the program transfer's steps) ------------------------------------------------

void CQuillonView::setBlockNumbers(int n, const QStringList& numbers)
{
    if (CBlockCtrl* block = blockControl(n))
        block->setParameterNumbers(numbers);
}

void CQuillonView::bindBlocksToNothing()
{
    for (CBlockCtrl* block : m_blocks) {
        block->bind(nullptr);
        block->resolveParameters();
    }
}

bool CQuillonView::registerPolledParameters()
{
    // Category 4: the list's parameters and 84.03, the block the drive is at (the step mark).
    std::vector<CParameter*> polled = m_listParameters;
    // Its lookup message, when missing, is the binding's own.
    CTarget* target = m_target ? m_target() : nullptr;
    if (CParameter* currentBlock = target ? CParameterGroup::FindChildByRegister(
                                                target->GetRootGroup(),
                                                QString::number(apmodel::kCurrentBlockRegister))
                                          : nullptr)
        polled.push_back(currentBlock);
    return registerCategory(this, polled, 4);
}

bool CQuillonView::bindHeader(CTarget* target, const QStringList& numbers)
{
    m_header->bind(target);
    m_header->setParameterNumbers(numbers);
    bool ok = m_header->resolveParameters();
    ok = m_header->refreshCaptions() && ok;
    ok = m_header->refreshTexts() && ok;
    return ok;
}

bool CQuillonView::bindBlocks(CTarget* target)
{
    bool ok = true;
    m_valueDisplay.clear();
    for (CBlockCtrl* block : m_blocks) {
        block->bind(target);
        ok = block->resolveParameters() && ok;
        ok = block->registerForPolling() && ok;
        ok = block->refreshLook() && ok;
        ok = block->refreshTypeTexts() && ok;
        ok = block->refreshPointerTexts() && ok;
        ok = block->refreshValues() && ok;
    }
    m_blocks.front()->refreshInputPins();
    m_blocks.front()->refreshOutputPins();
    return ok;
}

bool CQuillonView::bindConstants(CTarget* target, const QStringList& numbers)
{
    m_constants->bind(target);
    m_constants->setParameterNumbers(numbers);
    bool ok = m_constants->resolveParameters();
    ok = m_constants->registerForPolling() && ok;
    ok = m_constants->refreshNumbers() && ok;
    ok = m_constants->refreshValues() && ok;
    return ok;
}

bool CQuillonView::bindDataStorage(CTarget* target, const QStringList& numbers)
{
    m_dataStorage->bind(target);
    m_dataStorage->setParameterNumbers(numbers);
    bool ok = m_dataStorage->resolveParameters();
    ok = m_dataStorage->registerForPolling() && ok;
    ok = m_dataStorage->refreshNumbers() && ok;
    ok = m_dataStorage->refreshValues() && ok;
    return ok;
}

bool CQuillonView::bindOutput(int n, CTarget* target, const QString& signal, const QString& output)
{
    CBlockOutCtrl* control = outputControl(n);
    if (!control)
        return false;
    control->setOutputNumbers(signal, output);
    control->bindOutput(target);
    bool ok = control->resolveOutput();
    ok = control->refreshAll() && ok;
    return ok;
}

bool CQuillonView::readOutputUsers()
{
    std::vector<CParameter*> users;
    bool ok = m_outputs.front()->collectParameters(&users);
    ok = readTogether(m_outputs.front()->target(), users) && ok;
    ok = refreshOutputConnections() && ok;
    return ok;
}

bool CQuillonView::refreshBlockLooks(CTarget* target)
{
    bool ok = true;
    for (CBlockCtrl* block : m_blocks) {
        block->bind(target);
        ok = block->resolveParameters() && ok;
        ok = block->refreshLook() && ok;
    }
    // The output controls are bound now: the output pins show whether they are connected.
    m_blocks.front()->refreshInputPins();
    m_blocks.front()->refreshOutputPins();
    return ok;
}

void CQuillonView::unbindAll()
{
    if (QTreeWidget* list = parameterList())
        list->clear();
    m_listParameters.clear();
    m_pickSource = nullptr;
    m_valueDisplay.clear();
    for (CBlockCtrl* block : m_blocks) {
        block->bind(nullptr);
        block->resolveParameters();
        block->refreshLook();
        block->refreshTypeTexts();
        block->refreshPointerTexts();
        block->refreshValues();
    }
    for (CLabelPanel* panel :
         std::initializer_list<CLabelPanel*>{m_constants, m_dataStorage, m_header})
        panel->bind(nullptr);
    m_constants->resolveParameters();
    m_constants->refreshNumbers();
    m_constants->refreshValues();
    m_dataStorage->resolveParameters();
    m_dataStorage->refreshNumbers();
    m_dataStorage->refreshValues();
    m_header->resolveParameters();
    m_header->refreshCaptions();
    m_header->refreshTexts();
    setTimeLevelParameter(nullptr);
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        CBlockOutCtrl* output = m_outputs[n - 1];
        output->bindOutput(nullptr);
        output->resolveOutput();
        output->refreshAll();
    }
    // Unbinding reports nothing: its lookups without a target are not errors of the user.
    CErrorStorage::ClearErrorArray();
    redraw();
}

bool CQuillonView::collectUploadParameters(std::vector<CParameter*>* list)
{
    collectPolledParameters(list);
    m_constants->collectParameters(list);
    bool ok = m_dataStorage->collectParameters(list);
    for (CBlockCtrl* block : m_blocks)
        for (int role = 0; role < apmodel::BlockRoleCount; ++role)
            if (CParameter* parameter = block->parameter(role))
                list->push_back(parameter);
    ok = m_outputs.front()->collectParameters(list) && ok;
    return ok;
}

bool CQuillonView::refreshAfterUpload()
{
    bool ok = refreshOutputs();
    ok = refreshOutputConnections() && ok;
    refreshTimeLevelCaption();
    ok = fillParameterList() && ok;
    ok = refreshBlocks() && ok;
    ok = m_dataStorage->refreshValues() && ok;
    ok = m_constants->refreshValues() && ok;
    return ok;
}

// --- drawing -------------------------------------------------------------------------------

void CQuillonView::redraw()
{
    if (m_form) {
        m_form->update();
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
    if (!m_blocks.front())
        return WireRoutes();
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        const CBlockCtrl* control = m_blocks[n - 1];
        WireBlock& block = blocks[n - 1];
        block.type = control->isInUse() ? 1 : 0;
        block.column = control->column();
        block.row = control->row();
        block.outputPin = control->pinPoint(CBlockCtrl::OutputPin);
        for (int k = 1; k <= 3; ++k) {
            block.inputPins[k - 1] = control->pinPoint(k);
            block.inputInUse[k - 1] = control->inputInUse(k);
            block.inputSource[k - 1] = control->inputSource(k);
        }
        block.outputConnected = m_outputs[n - 1]->isConnected();
        block.connectionPoint = m_outputs[n - 1]->connectionPoint();
    }
    const int edge = forPrint ? 0 : ClientEdge;
    return routeWires(blocks, edge, edge);
}

void CQuillonView::drawWires(QPainter* painter)
{
    if (!m_form)
        return;
    const WireRoutes routes = wires(m_drawingForPrint);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(Qt::black, 1));
    for (const QPolygon& line : routes.blockWires)
        painter->drawPolyline(line);
    for (const QPolygon& line : routes.outputWires)
        painter->drawPolyline(line);
    painter->restore();
    // Re-evaluating pin images changes only pixmaps of children; never inside a capture.
    if (!m_drawingForPrint)
        for (int n : routes.outputWireBlocks)
            m_blocks[n - 1]->refreshOutputPins();
}

void CQuillonView::renderForPrint(QPainter* painter)
{
    if (!m_form)
        return;
    // The pins of the outputs with a wire show it before the picture is taken.
    if (!wires(true).outputWireBlocks.empty())
        m_blocks.front()->refreshOutputPins();
    QLabel* cover = label(CoverId);
    if (cover) {
        cover->lower();
        cover->show();
    }
    m_drawingForPrint = true;
    m_form->render(painter, QPoint(), QRegion(0, 0, CaptureWidth, CaptureHeight));
    drawWires(painter);
    m_drawingForPrint = false;
    if (cover)
        cover->hide();
}

QImage CQuillonView::capture()
{
    QImage image(CaptureWidth, CaptureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderForPrint(&painter);
    return image;
}

// --- keyboard and the connection pick ------------------------------------------------------

bool CQuillonView::ownsWidget(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == this || isAncestorOf(widget));
}

void CQuillonView::endPick()
{
    m_pick->pickActive = 0;
    if (!m_pick->hasTarget() || !m_pickSource)
        return;
    CBlockCtrl* target = blockControl(m_pick->targetBlock);
    bool ok = target && target->connectInput(m_pick->targetInput, m_pickSource);
    redraw();
    m_pick->reset();
    m_pickSource = nullptr;
    ok = refreshDataStorage() && ok;
    ok = refreshOutputConnections() && ok;
    ok = refreshBlocks() && ok;
    if (!ok)
        showErrorsOf(this);
}

void CQuillonView::resetPick()
{
    m_pick->reset();
    m_pickSource = nullptr;
    for (CBlockCtrl* block : m_blocks) {
        block->refreshInputPins();
        block->refreshOutputPins();
    }
}

bool CQuillonView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove && watched == m_form) {
        showCaptionToolTip(static_cast<QMouseEvent*>(event));
        return false;
    }
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !ownsWidget(watched))
        return QScrollArea::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress) {
        if (key->key() == Qt::Key_Alt && !key->isAutoRepeat())
            m_pick->pickActive = 1;
        return false;
    }
    if (key->isAutoRepeat())
        return false;
    // Esc and Ctrl go to block 1 as well, whose Esc resets the pick.
    if (key->key() == Qt::Key_Escape) {
        resetPick();
    } else if (key->key() == Qt::Key_F1) {
        CUserPrompts::current().showHelpTopic(this, QString());
    } else if (key->key() == Qt::Key_Space && m_spaceReleased) {
        m_spaceReleased();
    }
    endPick();
    return false;
}

QString CQuillonView::captionToolTip(const QPoint& point) const
{
    for (int id : {CaptionId, TimeLevelNumberId})
        if (const QLabel* caption = label(id); caption && caption->geometry().contains(point))
            return caption->text();
    const QLabel* value = label(TimeLevelValueId);
    if (value && value->geometry().contains(point) && m_timeLevel)
        return m_timeLevel->GetStringValue();
    return QString();
}

void CQuillonView::showCaptionToolTip(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QString text = captionToolTip(point);
    if (!text.isEmpty())
        QToolTip::showText(m_form->mapToGlobal(point), text, m_form);
}

void CQuillonView::focusOutEvent(QFocusEvent* event)
{
    QScrollArea::focusOutEvent(event);
    endPick();
}

bool CQuillonView::event(QEvent* event)
{
    // Polled values refreshed (the polling's notification).
    if (int(event->type()) == CBlockCtrl::RefreshEvent) {
        refreshOnline();
        return true;
    }
    return QScrollArea::event(event);
}
