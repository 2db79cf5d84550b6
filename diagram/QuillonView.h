#pragma once

#include "diagram/DiagramContext.h"
#include "diagram/WireRouting.h"
#include "drivelink/ProgramDiagram.h"
#include "drivelink/ValueDisplayMap.h"
#include "panels/PanelHost.h"

#include <QScrollArea>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CConstantsCtrl;
class CDataStorageCtrl;
class CDescriptionFile;
class CDiagramForm;
class CDialogBuilder;
class CHeaderDataCtrl;
class CParameter;
class CPolling;
class CResourceLibrary;
class CTarget;
class QLabel;
class QMouseEvent;
class QPainter;
class QTreeWidget;
struct CParameterRow;

// The single view of the document: a scrolling form laid out by form template 101. It holds
// the 16 block controls, their 16 output controls, the constants, data storage and header
// panels, the parameter list (1221) with the time level caption row, and draws the wires
// between the blocks itself. It routes the connection pick (Alt), Esc and F1, and offers the
// diagram-wide refreshes the controls, the program transfer and the main frame use. It holds
// references into the current target's tree only and forgets them whenever the target changes.
class CQuillonView : public QScrollArea,
                     public CDiagramHost,
                     public CPanelHost,
                     public CProgramDiagram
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
    static constexpr int CaptureWidth = 1024;
    static constexpr int CaptureHeight = 718;

    explicit CQuillonView(const CResourceLibrary& library, QWidget* parent = nullptr);
    ~CQuillonView() override;

    // The description file the block controls take their input kinds from; before build().
    void setDescriptionFile(const CDescriptionFile* description) { m_description = description; }
    // Builds the form with all its controls and does the first update; false with errorText
    // when a template cannot be built.
    bool build(QString* errorText = nullptr);

    // Where the list comes from: the document's current target and the description file's
    // displayed parameters.
    void setSources(std::function<CTarget*()> target, const CDescriptionFile* description);

    bool fillParameterList() override;
    void showParameterList(bool show);
    // The target was replaced or deleted: the list and caption keep no references into it.
    void forgetParameters();

    void setTimeLevelParameter(CParameter* parameter) override;
    CParameter* timeLevelParameter() const { return m_timeLevel; }
    // The two caption labels from the time level parameter (both empty without one).
    void refreshTimeLevelCaption();
    const std::vector<CParameter*>& listParameters() const { return m_listParameters; }

    QWidget* form() const;
    QTreeWidget* parameterList() const;
    QLabel* label(int controlId) const;
    CConstantsCtrl* constantsPanel() const { return m_constants; }
    CDataStorageCtrl* dataStoragePanel() const { return m_dataStorage; }
    CHeaderDataCtrl* headerPanel() const { return m_header; }
    ConnectionPick& pick() const { return *m_pick; }
    CValueDisplayMap& valueDisplay() { return m_valueDisplay; }
    // The polling that reads what the diagram shows: the panels' categories, the list and
    // 84.03 (4), the time level (5) and the blocks' value display map. Null: nothing is
    // polled. The polling must outlive the view (the view stops it when it goes).
    void setPolling(CPolling* polling);

    // Puts the rows built by the access layer into the list widget.
    static void putRows(QTreeWidget* list, const QVector<CParameterRow>& rows);

    // CDiagramHost and CPanelHost
    CBlockCtrl* blockControl(int n) const override;
    CBlockOutCtrl* outputControl(int n) const override;
    QWidget* diagramForm() const override;
    bool setPickSource(CParameter* parameter) override;
    CParameter* pickSource() const override { return m_pickSource; }
    bool stepRequested() const override { return m_stepShown && m_stepShown(); }
    // The main frame's stepping state: whether a step is shown, and the step Space repeats.
    void setStepping(std::function<bool()> stepShown, std::function<void()> spaceReleased)
    {
        m_stepShown = std::move(stepShown);
        m_spaceReleased = std::move(spaceReleased);
    }
    bool refreshBlocks() override;
    bool refreshDataStorage() override;
    bool refreshOutputConnections() override;
    bool refreshAfterConnectionList() override;
    void redraw() override;
    bool validatePick() override;
    void refreshOutputPins() override;
    bool refreshBlockValues() override;
    bool refreshOutputs() override;
    bool registerCategory(QObject* receiver, const std::vector<CParameter*>& parameters,
                          int category) override;

    // The rest of the view's operations.
    bool refreshBlock(int n);
    bool setBlockType(int n, const QString& text);
    void clearBlocks();
    bool rebindBlocks();
    bool refreshOnline();
    void collectPolledParameters(std::vector<CParameter*>* list) const;
    void restoreValueDisplayFlags();

    // CProgramDiagram
    void setBlockNumbers(int n, const QStringList& numbers) override;
    void bindBlocksToNothing() override;
    bool registerPolledParameters() override;
    bool bindHeader(CTarget* target, const QStringList& numbers) override;
    bool bindBlocks(CTarget* target) override;
    bool bindConstants(CTarget* target, const QStringList& numbers) override;
    bool bindDataStorage(CTarget* target, const QStringList& numbers) override;
    bool bindOutput(int n, CTarget* target, const QString& signal, const QString& output) override;
    bool readOutputUsers() override;
    bool refreshBlockLooks(CTarget* target) override;
    void redrawNow() override { redraw(); }
    void unbindAll() override;
    bool collectUploadParameters(std::vector<CParameter*>* list) override;
    bool refreshAfterUpload() override;

    // The whole form, controls and wires, as the capture draws it: the cover behind the
    // controls, the wires without the client-edge correction, 1024 × 718 pixels from the
    // form's top-left corner, whatever the scroll position.
    QImage capture();
    // The same drawing on any paint device (a PDF or SVG page), scaled by the painter.
    void renderForPrint(QPainter* painter);
    // The wires as they are drawn on screen, or for print (without the client edge).
    WireRoutes wires(bool forPrint) const;
    // The wires; the form calls it from its paint event.
    void drawWires(QPainter* painter);
    bool drawingForPrint() const { return m_drawingForPrint; }

    // The end of a connection pick: Alt released, any key released, the focus lost.
    void endPick();
    // Esc released: the pick back to idle without connecting.
    void resetPick();
    // The caption row's tooltip at a point of the form: the caption's or the number's text,
    // or the time level's value text over the value label; empty elsewhere.
    QString captionToolTip(const QPoint& point) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void firstUpdate();
    void createControls();
    bool ownsWidget(QObject* object) const;
    void showCaptionToolTip(QMouseEvent* event);

    const CResourceLibrary& m_library;
    std::unique_ptr<CDialogBuilder> m_builder;
    CDiagramForm* m_form = nullptr;
    std::function<CTarget*()> m_target;
    std::function<bool()> m_stepShown;
    std::function<void()> m_spaceReleased;
    const CDescriptionFile* m_description = nullptr;
    std::vector<CParameter*> m_listParameters;
    CParameter* m_timeLevel = nullptr;
    CParameter* m_pickSource = nullptr;
    ConnectionPick* m_pick = &ConnectionPick::shared();
    CValueDisplayMap m_valueDisplay;
    CPolling* m_polling = nullptr;
    std::array<CBlockCtrl*, 16> m_blocks{};
    std::array<CBlockOutCtrl*, 16> m_outputs{};
    CConstantsCtrl* m_constants = nullptr;
    CDataStorageCtrl* m_dataStorage = nullptr;
    CHeaderDataCtrl* m_header = nullptr;
    bool m_drawingForPrint = false;
    bool m_captionPressed = false;
    bool m_shown = false;
};
