#pragma once

#include "drivelink/ConnectionFrame.h"
#include "drivelink/PollingPause.h"

#include <QHash>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class CApControl;
class CBusMonitorWindow;
class CCheckCommands;
class CCompareCommands;
class CSteppingControl;
class CConfiguration;
class CConnection;
class CDescriptionFile;
class CDocumentManager;
class CLinkContext;
class CMenuBuilder;
class CPolling;
class CProgramTransfer;
class CQuillonDoc;
class CQuillonView;
class CResourceLibrary;
class CStatusPanel;
class CTrendWindow;
class CUserPrompts;
class QAction;
class QMenu;

// The single top-level window: the diagram view, the status panel at the bottom, menu 128 with
// its accelerators. It routes the commands to their handlers, enables them by the document's
// state, owns the connection and the stepping state, hands its sinks to each target that goes
// online and stops the drive activity when it closes. The application's own commands (About,
// New, Open, the recent files) are passed on with applicationCommand and openRecentFile.
class CMainFrame : public QMainWindow, public CConnectionFrame
{
    Q_OBJECT

public:
    // Command identifiers of menu 128.
    enum Command
    {
        FileNew = 57600,
        FileOpen = 57601,
        FileSave = 57603,
        FileSaveAs = 57604,
        FileCompare = 32794,
        FilePrintSetup = 57606,
        FilePrint = 32783,
        FilePrintPreview = 57609,
        FileRecent = 57616,
        FileExit = 57665,
        EditUndo = 57643,
        EditRedo = 57644,
        EditCopyBitmap = 32771,
        EditCheckProgram = 32796,
        DriveUpload = 32775,
        DriveDownloadAll = 32776,
        DriveDownloadApplication = 32792,
        DriveOnline = 32777,
        DriveOffline = 32778,
        DriveStart = 32779,
        DriveStop = 32789,
        DriveEdit = 32780,
        DriveSingleCycle = 32781,
        DriveSingleStep = 32782,
        DriveSetBreakpoint = 32785,
        DriveProtect = 32786,
        DriveUnprotect = 32787,
        DriveDeleteProgram = 32788,
        DriveTrend = 32793,
        DriveCompare = 32795,
        DriveBusMonitor = 32797,
        HelpAbout = 57664,
        HelpContents = 32772,
    };
    // QEvent::User + 6: the drive's connection was lost (posted from any thread).
    static constexpr int ConnectionLostEvent = 1000 + 6;
    // QEvent::User + 8: rebuild the status text (to the status panel).
    static constexpr int StatusEvent = 1000 + 8;
    static constexpr int MaximumWidth = 1035;
    static constexpr int MaximumHeight = 768;

    // The document and the context (texts, description file, user interaction of the drive
    // link) outlive the frame.
    CMainFrame(const CResourceLibrary& library, CPolling& polling, CConfiguration* configuration,
               const CDescriptionFile* description, CQuillonDoc& document,
               const CLinkContext& context, CUserPrompts& prompts);
    ~CMainFrame() override;

    // Builds menu, view and status panel and ties them to the document; false with errorText
    // when a resource is missing.
    bool build(QString* errorText = nullptr);
    // The framework's side of the document: save, save as, the recent files.
    void setDocumentManager(CDocumentManager* manager);

    CQuillonDoc* document() const { return m_document; }
    CQuillonView* view() const { return m_view; }
    CStatusPanel* statusPanel() const { return m_statusPanel; }
    CConnection& connection() const { return *m_connection; }
    CProgramTransfer& transfer() const { return *m_transfer; }
    QAction* action(int commandId) const;

    // Part of the document's online state that needs the view: the flag of the document when
    // the active view is the diagram view.
    bool isOnline() const;
    // Enables and checks every command by the document's state.
    void updateCommands();
    // The recent-file entries of the File menu (greyed while online).
    void updateRecentFiles();
    // Runs a command as the menu would (nothing when it is disabled).
    void runCommand(int commandId);
    // A bus job runs from begin to end (the link host's): every command is disabled, the
    // polling and the status monitoring pause, and a lost connection reported meanwhile is
    // handled after the job.
    void beginBusJob();
    void endBusJob();
    bool busJobRunning() const { return m_busJobs > 0; }

    // Help: the folder of the language's pages (start-up), its contents and one topic
    // ("ParameterList.htm"); a topic outside the folder is refused by the prompts.
    void setHelpFile(const QString& path) { m_helpFile = path; }
    QString helpFile() const { return m_helpFile; }
    bool showHelpContents();
    bool showHelpTopic(const QString& topic);

    // The stepping state of the AP control commands (CSteppingControl's).
    int cycleMode() const;
    int stepMode() const;
    int cycleRequested() const;
    int stepRequested() const;
    bool cycleActive() const;
    bool stepActive() const;
    void setSteppingModes(int cycle, int step);
    // One of the two stepping modes is on and a step has been requested in it: the diagram
    // marks the block the drive reports in 84.03.
    bool isStepShown() const;
    // Space released in the diagram: the step of each stepping mode that is on.
    void stepAgain();
    CApControl& control() const;

    // The trend window (made at its first use) and a signal added to it from the parameter
    // list's or a block's context menu ("Add to Trend").
    CTrendWindow* trendWindow();
    // The bus monitor window (made at its first use); one per editor.
    CBusMonitorWindow* busMonitor();
    // Compare with File and Compare with Drive, with the dialog of the last comparison.
    CCompareCommands& compare() const { return *m_compare; }
    // Edit > Check Program, also asked before a download.
    CCheckCommands& check() const { return *m_check; }
    void addToTrend(const QString& signalText);

    // CConnectionFrame
    bool activeViewIsDiagram() const override;
    void showParameterList(bool show) override;
    void fillParameterLists() override;
    void bindProgram() override;
    void unbindProgram() override;
    void refreshBlockLooks() override;
    void redrawFrame() override;
    void enableStatus(bool enable) override;
    void startStatusMonitoring(CTarget* target) override;
    NotifySink notifySink() override;

signals:
    void applicationCommand(int commandId);
    void openRecentFile(const QString& path);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void routeCommands();
    void onCommand(int commandId);
    void onOnline();
    void onOffline();
    // The AP control commands.
    void onModeCommand(bool (CApControl::*command)(), bool tellStatus);
    void onStepping(void (CSteppingControl::*command)());
    void onSetBreakpoint();
    void onPassCode(bool protect);
    void onDeleteProgram();
    // Offline: both modes and both active flags end; a shown step mark goes.
    void endStepping();
    void postStatus();
    void updateTitle();
    QMenu* menuOf(QAction* action) const;
    // "Add to Trend" in the context menus of the parameter list and of every block.
    void addTrendMenus();
    void showTrendMenu(QWidget* widget, const QPoint& at, const QString& signalText);

    const CResourceLibrary& m_library;
    CUserPrompts& m_prompts;
    CPolling& m_polling;
    const CDescriptionFile* m_description = nullptr;
    std::unique_ptr<CConnection> m_connection;
    std::unique_ptr<CProgramTransfer> m_transfer;
    std::unique_ptr<CSteppingControl> m_stepping; // with the AP control commands
    std::unique_ptr<CCompareCommands> m_compare;
    std::unique_ptr<CCheckCommands> m_check;
    CMenuBuilder* m_menuBuilder = nullptr;
    CQuillonView* m_view = nullptr;
    CStatusPanel* m_statusPanel = nullptr;
    CTrendWindow* m_trend = nullptr;
    CBusMonitorWindow* m_busMonitor = nullptr;
    CQuillonDoc* m_document = nullptr;
    CDocumentManager* m_manager = nullptr;
    QHash<int, std::function<void()>> m_handlers;
    QList<QAction*> m_recentActions;
    QString m_recentPlaceholderText;
    QString m_helpFile;
    int m_busJobs = 0;
    std::optional<CPollingPause> m_jobPause; // while a bus job runs
    CTarget* m_monitoringPaused = nullptr;   // the document's target, while a bus job runs
    bool m_lostDuringJob = false;
};
