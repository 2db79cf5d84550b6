#include "MainFrame.h"

#include "CheckCommands.h"
#include "CompareCommands.h"
#include "DocumentManager.h"
#include "MenuBuilder.h"
#include "QuillonDoc.h"
#include "StatusPanel.h"

#include "diagram/DiagramPrinting.h"
#include "monitor/BusMonitorWindow.h"
#include "diagram/QuillonView.h"
#include "drivelink/ApControl.h"
#include "drivelink/Connection.h"
#include "drivelink/OperationValidation.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/Polling.h"
#include "drivelink/PollingPause.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ProgramTransfer.h"
#include "drivelink/SteppingControl.h"
#include "model/DescriptionFile.h"
#include "model/ProgramChange.h"
#include "panels/ChoiceDialog.h"
#include "panels/CompareDialog.h"
#include "panels/UserPrompts.h"
#include "panels/WaitCursor.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/Target.h"

#include "trend/TrendWindow.h"
#include <QAction>
#include <QCloseEvent>

#include "diagram/BlockCtrl.h"
#include "diagram/ParameterListPanel.h"
#include "model/ApModel.h"
#include "zdrbo32/Parameter.h"

#include <QCoreApplication>

#include <utility>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>

CMainFrame::CMainFrame(const CResourceLibrary& library, CPolling& polling,
                       CConfiguration* configuration, const CDescriptionFile* description,
                       CQuillonDoc& document, const CLinkContext& context, CUserPrompts& prompts)
    : m_library(library), m_prompts(prompts), m_polling(polling), m_description(description),
      m_connection(std::make_unique<CConnection>(*this, polling, configuration, context)),
      m_transfer(std::make_unique<CProgramTransfer>(m_connection.get(), configuration, context)),
      m_stepping(std::make_unique<CSteppingControl>(m_transfer->commandReferences(),
                                                    document.program().access())),
      m_compare(std::make_unique<CCompareCommands>(library, prompts, document, configuration,
                                                   context, this)),
      m_check(std::make_unique<CCheckCommands>(prompts, document, description, this)),
      m_document(&document)
{
    setObjectName(QStringLiteral("CMainFrame"));
    setMaximumSize(MaximumWidth, MaximumHeight);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::build(QString* errorText)
{
    m_menuBuilder = new CMenuBuilder(this);
    if (!m_menuBuilder->build(m_library, ResourceId::MainMenu, ResourceId::MainAccelerators,
                              menuBar(), this, errorText))
        return false;
    connect(m_menuBuilder, &CMenuBuilder::commandTriggered, this, &CMainFrame::onCommand);
    setWindowIcon(m_library.icon(ResourceId::ApplicationIcon));

    m_view = new CQuillonView(m_library, m_prompts, this);
    m_view->setDescriptionFile(m_description);
    // Every edit of the program ends in the view's one refresh.
    m_view->setDocument(&m_document->program());
    m_view->setStepping([this] { return isStepShown(); }, [this] { stepAgain(); });
    if (!m_view->build(errorText))
        return false;
    setCentralWidget(m_view);
    m_view->setPolling(&m_polling);
    m_compare->setView(m_view);
    m_check->setView(m_view);

    m_statusPanel = new CStatusPanel(m_library, this);
    if (!m_statusPanel->build(errorText))
        return false;
    m_statusPanel->setSources({[this] { return m_document && m_document->onlineFlag() != 0; },
                               [this] { return m_stepping->state().cycleActive; },
                               [this] { return m_stepping->state().stepActive; }});
    m_transfer->setStatusRegistration([this](CTarget* target) {
        m_statusPanel->registerStatusParameters(m_document->program().access(), target, m_polling);
    });
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("StatusPanelBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->addWidget(m_statusPanel);
    addToolBar(Qt::BottomToolBarArea, bar);

    if (QAction* recent = action(FileRecent)) {
        m_recentPlaceholderText = recent->text();
        if (QMenu* file = menuOf(recent)) {
            connect(file, &QMenu::aboutToShow, this, &CMainFrame::updateRecentFiles);
            connect(file, &QMenu::aboutToShow, this, &CMainFrame::updateCommands);
        }
    }
    for (QAction* top : menuBar()->actions())
        if (top->menu())
            connect(top->menu(), &QMenu::aboutToShow, this, &CMainFrame::updateCommands);
    routeCommands();
    addTrendMenus();
    m_view->parameterListPanel().setListVisible(false);
    CQuillonDoc* document = m_document;
    m_view->setSources([document] { return document ? document->target() : nullptr; },
                       m_description);
    connect(document, &CQuillonDoc::targetChanged, m_view, &CQuillonView::forgetParameters);
    connect(document, &CQuillonDoc::targetChanged, m_statusPanel,
            &CStatusPanel::forgetStatusParameters);
    connect(document, &CQuillonDoc::titleChanged, this, &CMainFrame::updateTitle);
    connect(document, &CQuillonDoc::stateChanged, this, &CMainFrame::updateCommands);
    // A step is recorded once its user action is over: the entries follow the history.
    connect(&document->history().stack(), &QUndoStack::indexChanged, this,
            &CMainFrame::updateCommands);
    connect(document, &CQuillonDoc::targetChanged, this, &CMainFrame::updateCommands);
    updateTitle();
    updateCommands();
    return true;
}

void CMainFrame::setDocumentManager(CDocumentManager* manager)
{
    m_manager = manager;
    connect(manager, &CDocumentManager::recentFilesChanged, this, &CMainFrame::updateRecentFiles);
    updateRecentFiles();
}

QAction* CMainFrame::action(int commandId) const
{
    return m_menuBuilder ? m_menuBuilder->action(commandId) : nullptr;
}

QMenu* CMainFrame::menuOf(QAction* item) const
{
    for (QAction* top : menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(item))
            return top->menu();
    return nullptr;
}

void CMainFrame::routeCommands()
{
    auto application = [this](int id) { return [this, id] { emit applicationCommand(id); }; };
    for (int id : {FileNew, FileOpen, FilePrintSetup, HelpAbout})
        m_handlers.insert(id, application(id));
    m_handlers.insert(FileSave, [this] {
        if (m_manager)
            m_manager->doFileSave();
    });
    m_handlers.insert(FileSaveAs, [this] {
        if (m_manager)
            m_manager->doSaveAs();
    });
    m_handlers.insert(FileExit, [this] { close(); });
    m_handlers.insert(DriveOnline, [this] { onOnline(); });
    m_handlers.insert(DriveOffline, [this] { onOffline(); });
    m_handlers.insert(HelpContents, [this] { showHelpContents(); });
    m_handlers.insert(DriveUpload, [this] {
        // The upload reads everything the polling would: the line is the upload's meanwhile.
        const CPollingPause pause(m_polling);
        if (m_view && m_document)
            m_transfer->uploadCommand(m_view->binding(), m_document->program());
        raise();
    });
    m_handlers.insert(DriveDownloadAll, [this] {
        if (m_check->confirmDownload())
            m_transfer->downloadAllCommand(&m_view->binding(), &m_document->program());
    });
    m_handlers.insert(DriveDownloadApplication, [this] {
        if (m_check->confirmDownload())
            m_transfer->downloadApplicationCommand(&m_view->binding(), &m_document->program());
    });
    m_handlers.insert(DriveStart, [this] { onModeCommand(&CApControl::startProgram, true); });
    m_handlers.insert(DriveStop, [this] { onModeCommand(&CApControl::stopProgram, true); });
    m_handlers.insert(DriveEdit, [this] { onModeCommand(&CApControl::editProgram, false); });
    m_handlers.insert(DriveSingleCycle, [this] { onStepping(&CSteppingControl::switchCycle); });
    m_handlers.insert(DriveSingleStep, [this] { onStepping(&CSteppingControl::switchStep); });
    m_handlers.insert(DriveSetBreakpoint, [this] { onSetBreakpoint(); });
    m_handlers.insert(DriveProtect, [this] { onPassCode(true); });
    m_handlers.insert(DriveUnprotect, [this] { onPassCode(false); });
    m_handlers.insert(DriveDeleteProgram, [this] { onDeleteProgram(); });
    // Print, its preview and the copy as bitmap are the view's.
    m_handlers.insert(FilePrint, [this] {
        if (m_view)
            m_view->printing().printDiagram();
    });
    m_handlers.insert(FilePrintPreview, [this] {
        if (m_view)
            m_view->printing().printPreview();
    });
    m_handlers.insert(EditCopyBitmap, [this] {
        if (m_view)
            m_view->printing().copyDiagramAsBitmap();
    });
    m_handlers.insert(FileCompare, [this] { m_compare->compareWithFile(); });
    m_handlers.insert(DriveCompare, [this] { m_compare->compareWithDrive(); });
    m_handlers.insert(EditCheckProgram, [this] { m_check->checkProgram(); });
    m_handlers.insert(EditUndo, [this] { m_document->history().undo(); });
    m_handlers.insert(EditRedo, [this] { m_document->history().redo(); });
    m_handlers.insert(DriveBusMonitor, [this] {
        CBusMonitorWindow* window = busMonitor();
        window->show();
        window->raise();
        window->activateWindow();
    });
    m_handlers.insert(DriveTrend, [this] {
        CTrendWindow* window = trendWindow();
        window->show();
        window->raise();
        window->activateWindow();
    });
}

CBusMonitorWindow* CMainFrame::busMonitor()
{
    if (!m_busMonitor) {
        m_busMonitor = new CBusMonitorWindow(m_prompts, this);
        m_busMonitor->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return m_busMonitor;
}

CTrendWindow* CMainFrame::trendWindow()
{
    if (!m_trend) {
        m_trend = new CTrendWindow(
            m_library, m_prompts, m_polling,
            [this] { return m_document ? m_document->target() : nullptr; },
            [this] { return m_document && m_document->onlineFlag() != 0; }, m_description, this);
        m_trend->setObjectName(QStringLiteral("TrendWindow"));
    }
    return m_trend;
}

void CMainFrame::addToTrend(const QString& signalText)
{
    CTrendWindow* window = trendWindow();
    window->show();
    window->raise();
    window->addSignal(signalText);
}

void CMainFrame::showTrendMenu(QWidget* widget, const QPoint& at, const QString& signalText)
{
    if (signalText.isEmpty())
        return;
    QMenu menu(widget);
    QAction* add = menu.addAction(m_library.string(ResourceId::TrendAddToTrend));
    if (menu.exec(widget->mapToGlobal(at)) == add)
        addToTrend(signalText);
}

void CMainFrame::addTrendMenus()
{
    if (QTreeWidget* list = m_view->parameterList()) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            const QModelIndex row = list->indexAt(at);
            const auto& parameters = m_view->parameterListPanel().parameters();
            if (row.isValid() && row.row() < int(parameters.size()))
                showTrendMenu(list->viewport(), at, parameters[size_t(row.row())]->GetNumberText());
        });
    }
    for (int n = 1; n <= 16; ++n) {
        CBlockCtrl* block = m_view->blockControl(n);
        if (!block)
            continue;
        block->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(block, &QWidget::customContextMenuRequested, this,
                [this, block, n](const QPoint& at) {
                    showTrendMenu(block, at,
                                  apmodel::displayTextOfRegister(apmodel::outputRegister(n)));
                });
    }
}

void CMainFrame::runCommand(int commandId)
{
    updateCommands();
    QAction* item = action(commandId);
    if (item && !item->isEnabled())
        return;
    onCommand(commandId);
}

void CMainFrame::beginBusJob()
{
    if (m_busJobs++ == 0) {
        m_jobPause.emplace(m_polling);
        // The status monitoring pauses as well: the job has the port to itself.
        auto* online = dynamic_cast<COnlineTarget*>(m_document ? m_document->target() : nullptr);
        if (online && online->IsMonitoring()) {
            online->StopMonitoring();
            m_monitoringPaused = online;
        }
    }
    updateCommands();
}

void CMainFrame::endBusJob()
{
    if (m_busJobs == 0 || --m_busJobs > 0)
        return;
    m_jobPause.reset();
    CTarget* monitored = std::exchange(m_monitoringPaused, nullptr);
    if (monitored && m_document && m_document->target() == monitored && m_document->onlineFlag())
        monitored->StartMonitoring();
    if (std::exchange(m_lostDuringJob, false))
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(ConnectionLostEvent)));
    updateCommands();
}

void CMainFrame::onCommand(int commandId)
{
    const auto handler = m_handlers.constFind(commandId);
    if (handler != m_handlers.constEnd())
        (*handler)();
    // The end of a user action: everything the steps collected is shown once.
    if (CErrorStorage::IsError())
        m_prompts.showErrorList(nullptr);
    updateCommands();
}

bool CMainFrame::isOnline() const
{
    return m_document && activeViewIsDiagram() && m_document->onlineFlag();
}

void CMainFrame::updateCommands()
{
    if (!m_menuBuilder)
        return;
    auto enable = [this](int id, bool on) {
        if (QAction* item = action(id))
            item->setEnabled(on);
    };
    const bool online = isOnline();
    if (m_document) {
        const bool documentOnline = m_document->onlineFlag() != 0;
        const bool hasTarget = m_document->target() != nullptr;
        enable(FileOpen, !documentOnline);
        enable(FileSave, hasTarget);
        enable(FileSaveAs, hasTarget);
        enable(DriveUpload, hasTarget);
        // Only a program can be downloaded.
        enable(DriveDownloadAll, !documentOnline && hasTarget);
        enable(DriveDownloadApplication, !documentOnline && hasTarget);
        enable(DriveOnline, !documentOnline);
        enable(DriveOffline, documentOnline);
        enable(DriveDeleteProgram, hasTarget);
        enable(FileCompare, m_compare->canCompareWithFile());
        enable(DriveCompare, m_compare->canCompareWithDrive());
        enable(EditCheckProgram, m_check->canCheck());
        m_document->history().updateActions(action(EditUndo), action(EditRedo));
    }
    for (int id : {FilePrint, FilePrintPreview, FileExit, EditCopyBitmap, HelpAbout, HelpContents,
                   DriveTrend, DriveBusMonitor})
        enable(id, true);
    for (int id : {DriveStart, DriveStop, DriveEdit, DriveSingleCycle, DriveSingleStep,
                   DriveSetBreakpoint, DriveProtect, DriveUnprotect})
        enable(id, online);
    // A check mark only while the mode is on: an unchecked item looks like any other.
    if (QAction* cycle = action(DriveSingleCycle)) {
        cycle->setCheckable(online && m_stepping->state().cycleMode);
        cycle->setChecked(online && m_stepping->state().cycleMode);
    }
    if (QAction* step = action(DriveSingleStep)) {
        step->setCheckable(online && m_stepping->state().stepMode);
        step->setChecked(online && m_stepping->state().stepMode);
    }
    for (QAction* recent : m_recentActions)
        recent->setEnabled(!(m_document && m_document->onlineFlag()));
    if (busJobRunning()) {
        for (int id : m_menuBuilder->commandIds())
            enable(id, false);
        for (QAction* recent : m_recentActions)
            recent->setEnabled(false);
    }
}

void CMainFrame::updateRecentFiles()
{
    QAction* placeholder = action(FileRecent);
    QMenu* file = placeholder ? menuOf(placeholder) : nullptr;
    if (!file)
        return;
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    const QStringList files = m_manager ? m_manager->recentFiles() : QStringList();
    if (files.isEmpty() || files.first().isEmpty()) {
        placeholder->setText(m_recentPlaceholderText);
        placeholder->setVisible(true);
        placeholder->setEnabled(false);
        return;
    }
    placeholder->setVisible(false);
    const bool online = m_document && m_document->onlineFlag();
    for (int i = 0; i < files.size(); ++i) {
        QString name = CDocumentManager::displayName(files.at(i));
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(name), file);
        entry->setData(FileRecent + i);
        entry->setEnabled(!online);
        const QString path = files.at(i);
        connect(entry, &QAction::triggered, this, [this, path] {
            emit openRecentFile(path);
            if (CErrorStorage::IsError())
                m_prompts.showErrorList(nullptr);
            updateCommands();
        });
        file->insertAction(placeholder, entry);
        m_recentActions.append(entry);
    }
}

bool CMainFrame::showHelpContents()
{
    return showHelpTopic(QString());
}

bool CMainFrame::showHelpTopic(const QString& topic)
{
    return m_prompts.showHelpTopic(this, topic);
}

CApControl& CMainFrame::control() const
{
    return m_stepping->control();
}

int CMainFrame::cycleMode() const
{
    return m_stepping->state().cycleMode;
}

int CMainFrame::stepMode() const
{
    return m_stepping->state().stepMode;
}

int CMainFrame::cycleRequested() const
{
    return m_stepping->state().cycleRequested;
}

int CMainFrame::stepRequested() const
{
    return m_stepping->state().stepRequested;
}

bool CMainFrame::cycleActive() const
{
    return m_stepping->state().cycleActive;
}

bool CMainFrame::stepActive() const
{
    return m_stepping->state().stepActive;
}

void CMainFrame::setSteppingModes(int cycle, int step)
{
    m_stepping->setModes(cycle, step);
    updateCommands();
}

void CMainFrame::onOnline()
{
    if (!m_document)
        return;
    m_connection->switchOnline(*m_document, true, true);
    if (!m_document->onlineFlag())
        return;
    if (activeViewIsDiagram()) {
        // The binding reads all the diagram shows (group 84 and the list among it) once and
        // fills the list with it.
        bindProgram();
        // The values shown before are polled again.
        m_view->binding().rebindBlocks(m_document->target());
        m_view->restoreValueDisplayFlags();
        m_view->repaint();
    } else {
        fillParameterLists();
    }
    enableStatus(m_document->onlineFlag() != 0);
}

void CMainFrame::onOffline()
{
    if (m_document) {
        // Cancelled or abandoned, the document stays online with its status line as it was.
        if (m_connection->switchOnline(*m_document, false, true) && !m_document->onlineFlag()) {
            enableStatus(false);
            endStepping();
            m_view->clearLiveValues();
        }
    }
    raise();
    activateWindow();
}

// --- the AP control commands ----------------------------------------------------------------
// A failure leaves its texts in the error storage; onCommand shows them at the command's end.

void CMainFrame::endStepping()
{
    const bool shown = isStepShown();
    m_stepping->endStepping();
    if (shown)
        refreshBlockLooks();
}

bool CMainFrame::isStepShown() const
{
    return m_stepping->state().isStepShown();
}

void CMainFrame::postStatus()
{
    if (m_statusPanel)
        QCoreApplication::postEvent(m_statusPanel, new QEvent(QEvent::Type(StatusEvent)));
}

void CMainFrame::onModeCommand(bool (CApControl::*command)(), bool tellStatus)
{
    const bool shown = isStepShown();
    if (m_stepping->runModeCommand(command) && shown)
        refreshBlockLooks();
    if (tellStatus)
        postStatus();
}

void CMainFrame::onStepping(void (CSteppingControl::*command)())
{
    const bool shown = isStepShown();
    ((*m_stepping).*command)();
    if (shown)
        refreshBlockLooks();
    postStatus();
}

void CMainFrame::stepAgain()
{
    if (!isOnline())
        return;
    if (m_stepping->stepAgain([this] { m_prompts.showErrorList(nullptr); })) {
        refreshBlockLooks();
        if (CErrorStorage::IsError())
            m_prompts.showErrorList(nullptr);
        postStatus();
    }
}

void CMainFrame::onSetBreakpoint()
{
    CChoiceDialog dialog(m_library, m_prompts, this);
    dialog.setCaptionString(ResourceId::SetBreakpoint);
    dialog.setPromptString(ResourceId::SelectBlock);
    QMap<quint16, QString> choices;
    choices.insert(0, m_library.string(ResourceId::NoBreakpoint));
    const QString block = m_library.string(ResourceId::Block);
    for (quint16 n = 1; n <= CApControl::LastBlock; ++n)
        choices.insert(n, QStringLiteral("%1 %2").arg(block).arg(n));
    dialog.setChoices(choices);
    int current = 0;
    if (control().readBreakpoint(&current))
        dialog.setInitialValue(quint16(current));
    if (dialog.run() == QDialog::Accepted && control().setBreakpoint(dialog.value())) {
        refreshBlockLooks();
        update();
    }
    postStatus();
}

void CMainFrame::onPassCode(bool protect)
{
    CChoiceDialog dialog(m_library, m_prompts, this);
    dialog.setCaptionString(protect ? ResourceId::ProtectProgram : ResourceId::UnprotectProgram);
    dialog.setPromptString(ResourceId::WritePassCode);
    dialog.setSecretEntry(true);
    if (dialog.run() == QDialog::Accepted) {
        if (protect)
            control().protectProgram(dialog.value());
        else
            control().unprotectProgram(dialog.value());
    }
    postStatus();
}

void CMainFrame::onDeleteProgram()
{
    if (!m_view || !m_document)
        return;
    CTarget* target = m_document->target();
    opcheck::Verdict verdict;
    {
        CWaitCursor wait(m_prompts);
        verdict = opcheck::validateOperation(m_document->program().access(), target,
                                             CApControl::WholeProgram);
    }
    CUserPrompts& prompts = m_prompts;
    if (!verdict.allowed) {
        const int id = verdict.messageId ? verdict.messageId : int(ResourceId::ValidationFailed);
        prompts.refusal(this, m_library.string(id));
        return;
    }
    if (prompts.question(this, m_library.string(ResourceId::ConfirmDeleteProgram)) !=
        CUserPrompts::Answer::Yes)
        return;
    if (verdict.messageId &&
        prompts.question(this, m_library.string(verdict.messageId)) != CUserPrompts::Answer::Yes)
        return;
    m_view->setUpdatesEnabled(false);
    bool ok = true;
    if (m_document->onlineFlag()) {
        ok = control().deleteProgram();
        ok = m_document->program().access().readGroup(target, 84) && ok;
    } else {
        m_stepping->clearActiveFlags();
        m_view->binding().clearBlocks();
        m_document->SetModifiedFlag(true);
    }
    m_view->setUpdatesEnabled(true);
    m_view->redraw();
    ok = m_view->binding().rebindBlocks(target) && ok;
    ok = m_view->binding().refreshOutputs() && ok;
    if (!ok)
        prompts.showErrorList(this);
}

void CMainFrame::updateTitle()
{
    const QString application =
        m_library.string(ResourceId::DocumentTemplate).section(QLatin1Char('\n'), 0, 0);
    const QString title = m_document ? m_document->title() : QString();
    setWindowTitle(title.isEmpty() ? application
                                   : QStringLiteral("%1 - %2").arg(title, application));
}

bool CMainFrame::activeViewIsDiagram() const
{
    return m_view != nullptr;
}

void CMainFrame::showParameterList(bool show)
{
    if (m_view)
        m_view->parameterListPanel().setListVisible(show);
}

void CMainFrame::fillParameterLists()
{
    if (m_view)
        m_view->parameterListPanel().fill();
}

void CMainFrame::bindProgram()
{
    // The binding reads all the diagram shows; the polling's first round follows it.
    const CPollingPause pause(m_polling);
    if (m_view)
        m_transfer->bindProgram(m_view->binding(), &m_document->program());
    // A new program bound: its history starts from the values just loaded.
    if (m_document)
        m_document->history().clear();
}

void CMainFrame::unbindProgram()
{
    if (m_view)
        m_transfer->unbindProgram(m_view->binding());
}

void CMainFrame::refreshBlockLooks()
{
    if (m_view)
        m_view->refreshAfterEdit(CProgramChange::of(CProgramChange::Blocks));
}

void CMainFrame::redrawFrame()
{
    repaint();
}

void CMainFrame::enableStatus(bool enable)
{
    if (m_statusPanel)
        m_statusPanel->enableStatus(enable);
}

void CMainFrame::startStatusMonitoring(CTarget* target)
{
    int interval = 2000;
    if (m_description)
        m_description->GetInterval(0, &interval);
    // Both sinks may run on a thread of the library: they only store flags and post events.
    target->SetStatusSink(m_statusPanel->statusSink());
    target->SetStatusInterval(interval);
    m_polling.setInterval(0, interval);
    target->SetConnectionLostSink([this] {
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(ConnectionLostEvent)));
    });
    target->StartMonitoring();
}

NotifySink CMainFrame::notifySink()
{
    return [](int, const QString&) {};
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::Type(ConnectionLostEvent)) {
        if (busJobRunning()) { // the job's own failure tells first
            m_lostDuringJob = true;
            return true;
        }
        m_connection->onConnectionLost(m_document);
        // Offline now: no stepping mode survives the lost drive.
        if (m_document && !m_document->onlineFlag()) {
            endStepping();
            m_view->clearLiveValues();
        }
        if (CErrorStorage::IsError())
            m_prompts.showErrorList(nullptr);
        updateCommands();
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (busJobRunning()) { // the job's wait window has Cancel
        event->ignore();
        return;
    }
    CTarget* online = m_document && m_document->onlineFlag() ? m_document->target() : nullptr;
    const bool polling = m_polling.isRunning();
    if (online)
        online->StopMonitoring();
    m_polling.stopPolling();
    if (m_manager && !m_manager->saveModified()) {
        // The editor stays: its online view goes on as before the question.
        if (online && m_document->onlineFlag() && m_document->target() == online)
            online->StartMonitoring();
        if (polling)
            m_polling.startPolling();
        event->ignore();
        return;
    }
    event->accept();
}
