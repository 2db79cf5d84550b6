#pragma once

#include "diagram/DiagramContext.h"
#include "diagram/ParameterListPanel.h"
#include "diagram/ProgramDiagramBinding.h"
#include "diagram/WireRouting.h"
#include "drivelink/ValueDisplayMap.h"
#include "model/DecodedProgram.h"
#include "model/PinStates.h"
#include "panels/PanelHost.h"

#include <QScrollArea>
#include <QString>

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <vector>

class CConstantsCtrl;
class CDataStorageCtrl;
class CDescriptionFile;
class CDiagramEditing;
class CDiagramForm;
class CDialogBuilder;
class CDiagramPrinting;
class CDiagramZoom;
class CHeaderDataCtrl;
class CParameter;
class CPolling;
class CProgramDocument;
class CResourceLibrary;
class CTarget;
class QColor;
class QLabel;
class QMouseEvent;
class QPainter;
class QRect;
class QTreeWidget;

// The single view of the document: a scrolling form laid out by form template 101. It holds
// the 16 block controls, their 16 output controls, the constants, data storage and header
// panels and the parameter list with its time level caption, and draws the wires between the
// blocks itself. Every edit ends in its one refreshAfterEdit(), which reads the program once,
// computes the pin states once and shows the new values in the controls the change names. It
// routes the connection pick (Alt), Esc and F1. The binding to a target is its
// CProgramDiagramBinding's, the off-screen drawing CDiagramRenderer's. It holds references
// into the current target's tree only and forgets them whenever the target changes.
class CQuillonView : public QScrollArea, public CDiagramHost, public CPanelHost
{
    Q_OBJECT

public:
    static constexpr int FormId = 101;
    static constexpr int CoverId = 1165;
    static constexpr int ConstantsId = 1127;
    static constexpr int DataStorageId = 1178;
    static constexpr int HeaderId = 1182;
    static constexpr int CaptionBarId = 1218;
    static constexpr int CaptionId = 1227;
    static constexpr int TimeLevelValueId = 1235;
    static constexpr int TimeLevelNumberId = 1239;
    static constexpr int ParameterListId = 1221;
    static constexpr std::array<int, 16> BlockIds{1072, 1076, 1080, 1084, 1095, 1097, 1100, 1103,
                                                  1106, 1109, 1112, 1113, 1115, 1117, 1119, 1121};
    static constexpr std::array<int, 16> OutputIds{1188, 1190, 1192, 1194, 1196, 1198, 1200, 1202,
                                                   1204, 1205, 1206, 1208, 1210, 1212, 1214, 1216};
    // The platform's client edge the on-screen wires are corrected by; 0 when drawn for print.
    static constexpr int ClientEdge = 2;

    // The library and the prompts (what the view and its controls and dialogs ask and show)
    // outlive the view.
    CQuillonView(const CResourceLibrary& library, CUserPrompts& prompts, QWidget* parent = nullptr);
    ~CQuillonView() override;

    // The description file the block controls take their input kinds from; before build().
    void setDescriptionFile(const CDescriptionFile* description) { m_description = description; }
    const CDescriptionFile* descriptionFile() const { return m_description; }
    // Builds the form with all its controls and does the first update; false with errorText
    // when a template cannot be built.
    bool build(QString* errorText = nullptr);

    // Where the list comes from: the document's current target and the description file's
    // displayed parameters.
    void setSources(std::function<CTarget*()> target, const CDescriptionFile* description);
    CTarget* documentTarget() const { return m_target ? m_target() : nullptr; }
    // The polling that reads what the diagram shows: the panels' categories, the list and
    // 84.03 (4), the time level (5) and the blocks' value display map. Null: nothing is
    // polled. The polling must outlive the view (the view stops it when it goes).
    void setPolling(CPolling* polling);
    // The main frame's stepping state: whether a step is shown, and the step Space repeats.
    void setStepping(std::function<bool()> stepShown, std::function<void()> spaceReleased)
    {
        m_stepShown = std::move(stepShown);
        m_spaceReleased = std::move(spaceReleased);
    }

    // The document whose edits the gestures make, for which the controls, panels and list read
    // and write, and whose change notification the view maps onto its controls
    // (refreshAfterEdit); null: none (offline and silent). Before build(); the document
    // outlives the view.
    void setDocument(CProgramDocument* document);
    CProgramDocument* document() const override { return m_document; }
    // The editing gestures and their dialogs, which edit through the document.
    CDiagramEditing& editing() { return *m_editing; }
    CUserPrompts& prompts() const { return m_prompts; }

    // The target was replaced or deleted: the list, the caption, the pick source and the value
    // display keep no references into it.
    void forgetParameters();
    // The target the blocks were bound to, whose program the refreshes read (null: unbound).
    void setBoundTarget(CTarget* target) { m_boundTarget = target; }

    QWidget* form() const;
    QLabel* label(int controlId) const;
    QTreeWidget* parameterList() const { return m_list ? m_list->list() : nullptr; }
    CParameterListPanel& parameterListPanel() { return *m_list; }
    CProgramDiagramBinding& binding() { return m_binding; }
    // Print, print preview and copy as bitmap, with the print picture they keep.
    CDiagramPrinting& printing() { return *m_printing; }
    CBlockCtrl* blockControl(int n) const;
    CBlockOutCtrl* outputControl(int n) const;
    CConstantsCtrl* constantsPanel() const { return m_constants; }
    CDataStorageCtrl* dataStoragePanel() const { return m_dataStorage; }
    CHeaderDataCtrl* headerPanel() const { return m_header; }
    ConnectionPick& pick() { return m_pick; }
    CValueDisplayMap& valueDisplay() { return m_valueDisplay; }

    // CDiagramHost and CPanelHost
    QWidget* diagramForm() const override { return form(); }
    bool setPickSource(CParameter* parameter) override;
    CParameter* pickSource() const override { return m_pickSource; }
    bool refreshAfterEdit(const CProgramChange& change) override;
    void refreshPins() override;
    bool refreshBlockValues(int n) override;
    DialogResult openInputConnectionDialog(CBlockCtrl& block, int input) override;
    DialogResult openBlockDialog(CBlockCtrl& block) override;
    DialogResult openOutputConnectionDialog(CBlockOutCtrl& output) override;
    // Invalidate, erase and update the whole diagram at once, children included.
    void redraw();
    bool validatePick() override;
    bool registerCategory(QObject* receiver, const std::vector<CParameter*>& parameters,
                          int category) override;

    // The blocks that differ from a compared program (bit n − 1 for block n), outlined in the
    // diagram until the next edit, refresh or binding (refreshAfterEdit) or target change; the
    // polling's refresh of the shown values keeps them.
    void markBlocks(const std::bitset<16>& blocks);
    std::bitset<16> markedBlocks() const { return m_marked; }
    // The outline's colour and where it is drawn around block n's control (form coordinates).
    static QColor markColour();
    QRect markRect(int n) const;

    // For every block, its flag in the value display map is set when a value label is shown.
    void restoreValueDisplayFlags();
    // Offline: no block shows a live value any more.
    void clearLiveValues();

    // The wires as they are drawn on screen, or for print (without the client edge).
    WireRoutes wires(bool forPrint) const;
    static void drawRoutes(QPainter* painter, const WireRoutes& routes);

    // The on-screen zoom of the form in percent (50 to 300 in steps); what is printed, copied
    // and exported keeps 100 %. Ctrl+wheel, Ctrl++ (Ctrl+=), Ctrl+− and Ctrl+0 change it.
    int zoom() const;
    void setZoom(int percent);
    // A rectangle of the form as the scroll area's widget shows it at the current zoom.
    QRect shownRect(const QRect& formRect) const;

    // The end of a connection pick: Alt released, any key released, the focus lost.
    void endPick();
    // The caption row's tooltip at a point of the form (CParameterListPanel::toolTip).
    QString captionToolTip(const QPoint& point) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    // Tab and Shift+Tab between the diagram's parts in reading order.
    bool focusNextPrevChild(bool next) override;

private:
    // The polling's refresh: the list's values, every block's look, the time level's value.
    bool refreshOnline();
    // refreshAfterEdit without ending the outlines.
    bool refreshDiagram(const CProgramChange& change);
    // Decodes the program and shows the blocks the change touches (the pins of the others).
    // With changed given, a block that would show just what it shows is left alone and
    // *changed is set when any was shown again. False when a block was incomplete.
    bool showBlocks(const CProgramChange& change, bool* changed);
    void drawMarks(QPainter* painter) const;
    // Esc released: the pick back to idle without connecting.
    void resetPick();
    void firstUpdate();
    void createControls();
    // The Tab order of the diagram's parts, and the time level caption's keyboard focus.
    void setKeyboardOrder();
    bool spaceTakenBy(QObject* watched) const;
    // Ctrl with +, =, −, 0 or the wheel over the diagram: true when the zoom took the event.
    bool zoomBy(QEvent* event);
    void ensurePartVisible(QWidget* part);
    // The widget of the diagram that has the keyboard focus, inside the zoom view too.
    QWidget* focusedPart() const;
    bool ownsWidget(QObject* object) const;
    // At a point of the form.
    void showCaptionToolTip(const QPoint& point);
    // 84.03 read from the drive while a step is requested online, else 0.
    int stepBlock();

    const CResourceLibrary& m_library;
    CUserPrompts& m_prompts;
    std::unique_ptr<CDialogBuilder> m_builder;
    std::unique_ptr<CParameterListPanel> m_list;
    std::unique_ptr<CDiagramPrinting> m_printing;
    CDiagramEditing* m_editing = nullptr; // a child of the view
    CProgramDiagramBinding m_binding{*this};
    CDiagramForm* m_form = nullptr;
    CDiagramZoom* m_zoom = nullptr; // a child of the view
    std::function<CTarget*()> m_target;
    std::function<bool()> m_stepShown;
    std::function<void()> m_spaceReleased;
    const CDescriptionFile* m_description = nullptr;
    CProgramDocument* m_document = nullptr;
    CTarget* m_boundTarget = nullptr;
    CDecodedProgram m_program;
    CParameter* m_pickSource = nullptr;
    ConnectionPick m_pick; // the wiring record the controls and panels share
    CValueDisplayMap m_valueDisplay;
    QMetaObject::Connection m_focusConnection;
    CPolling* m_polling = nullptr;
    std::array<CBlockCtrl*, 16> m_blocks{};
    std::array<CBlockOutCtrl*, 16> m_outputs{};
    CConstantsCtrl* m_constants = nullptr;
    CDataStorageCtrl* m_dataStorage = nullptr;
    CHeaderDataCtrl* m_header = nullptr;
    std::bitset<16> m_marked;
    QList<QWidget*> m_keyboardOrder;
    bool m_shown = false;
};
