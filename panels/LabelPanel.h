#pragma once

#include "model/ConnectionPick.h"
#include "panels/UserPrompts.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <vector>

class CDataStorageCtrl;
class CDescriptionFile;
class CDiagramLabel;
class CElementFocus;
class CPanelHost;
class CProgramDocument;
class CParameter;
class CParameterAccess;
class CResourceLibrary;
class CTarget;
struct DialogControl;
struct DialogTemplate;

// What a side panel is given by the form that holds it. The library and the pick outlive the
// panel; host and description file may be null (no view, no description file).
struct CPanelContext
{
    const CResourceLibrary* library = nullptr;
    const CDescriptionFile* description = nullptr;
    ConnectionPick* pick = nullptr; ///< the view's wiring record; null: the panel's own
    CPanelHost* host = nullptr;
    CDataStorageCtrl* dataStorage = nullptr; ///< the form's data storage panel, when another
    CProgramDocument* document = nullptr;    ///< what edits write to; null: offline and silent
    CUserPrompts* prompts = nullptr;         ///< what the panel asks and shows; null: nothing

    CUserPrompts& userPrompts() const { return promptsOrSilent(prompts); }
};

// The common ground of the constants, data storage and header panels: a composite of
// CDiagramLabel children copied from a hidden layout template whose background label's top is
// the vertical origin; the rows that Ctrl- and Alt-clicks select; the tooltip that shows the
// text of the label under the mouse; the online refresh event. The panel paints nothing itself.
class CLabelPanel : public QWidget
{
    Q_OBJECT

public:
    CLabelPanel(const CPanelContext& context, const QString& className, QWidget* parent);
    ~CLabelPanel() override;

    void setHost(CPanelHost* host) { m_context.host = host; }
    void setDataStoragePanel(CDataStorageCtrl* panel) { m_context.dataStorage = panel; }
    void setDescriptionFile(const CDescriptionFile* file) { m_context.description = file; }
    // The document the panel's edits write for (its online state, its modified flag).
    void setDocument(CProgramDocument* document) { m_context.document = document; }

    void bind(CTarget* target) { m_target = target; }
    CTarget* target() const { return m_target; }
    void setParameterNumbers(const QStringList& numbers);
    QStringList parameterNumbers() const { return m_numbers; }
    // The resolved parameters in row order; null where a number was not found.
    const std::vector<CParameter*>& parameters() const { return m_parameters; }
    // Appends the references in row order, null ones included.
    void collectParameters(std::vector<CParameter*>* list) const;

    // The text the tooltip shows at a panel point: the last label of the tooltip order that is
    // visible and whose hit rectangle holds the point; empty when none.
    QString toolTipTextAt(const QPoint& point) const;
    // Row k's background label (1-based), or null.
    CDiagramLabel* rowBackground(int row) const { return m_rows.value(row - 1); }
    // Every label in creation order.
    const QVector<CDiagramLabel*>& labels() const { return m_labels; }
    // False, with the reason, when the layout template could not be built at construction.
    bool isBuilt() const { return m_built; }
    QString buildError() const { return m_buildError; }
    // The keyboard: the row with the focus (1-based; 0 without rows) and its accessible name,
    // the panel's title and the texts shown in the row.
    int focusedRow() const;
    void setFocusedRow(int row);
    QString spokenName(int row) const;

protected:
    // Online refresh (the event of the polling): runs this, errors end in the error list.
    virtual bool refreshPolledValues() = 0;

    // Loads the layout template; false with m_buildError when the bundle lacks it.
    bool loadLayout(int templateId, DialogTemplate* layout);
    // Creates the label of a template control: role, the template's text and x edges, top and
    // bottom relative to the origin (the background label's top, in pixels), the bottom one
    // pixel higher when shrinkBottom; that rectangle is the hit rectangle; pictures stretched.
    CDiagramLabel* addLabel(const DialogTemplate& layout, int controlId, int role,
                            bool shrinkBottom);
    void setOrigin(int pixels) { m_origin = pixels; }
    void setToolTipOrder(const QVector<CDiagramLabel*>& order) { m_toolTipOrder = order; }
    // The row backgrounds that presses and releases test, row 1 first.
    void setRows(const QVector<CDiagramLabel*>& rows);
    // The label whose text begins every row's accessible name.
    void setSpokenTitle(const CDiagramLabel* title) { m_spokenTitle = title; }
    // Loads the layout template and creates the panel background (the title bar, whose top is
    // the vertical origin) and the row backgrounds in row order; false when the bundle lacks the
    // template.
    template <size_t N>
    bool buildRowsLayout(int templateId, int titleBarId, const int (&rowIds)[N],
                         DialogTemplate* layout)
    {
        return buildRowsLayout(templateId, titleBarId, rowIds, int(N), layout);
    }
    bool buildRowsLayout(int templateId, int titleBarId, const int* rowIds, int rows,
                         DialogTemplate* layout);

    // Looks up every number under the root of the bound target; each one missing adds string
    // 21516 naming it to the error storage. True only when all were found; without a target all
    // references are cleared and the answer is false.
    bool resolveByRegister();
    bool allBound() const;
    std::vector<CParameter*>& mutableParameters() { return m_parameters; }
    // Registers the found parameters with the view's polling in the refresh category; false
    // without a view.
    bool registerParameters(int category);
    // Each label gets its row's parameter number ("85.01"); all are emptied unless every
    // parameter was found. Returns whether all were.
    bool showParameterNumbers(const QVector<CDiagramLabel*>& labels);
    // Handles the press and release over the rows: Ctrl opens the row (first matching row only),
    // the connection pick (Alt) picks every matching row.
    virtual void openRow(int row) = 0;
    virtual void pickRow(int row) = 0;
    // The shared pick step: the pick's source becomes the row's parameter in the view, the
    // output pins show it; an error list when the view refused.
    void pickSourceParameter(CParameter* parameter);
    // Whether the connection pick is active for this mouse event: Alt held or the pick's flag.
    bool pickActive(const QMouseEvent* event) const;
    ConnectionPick& pick() const;
    // The error list over this panel when the error storage holds errors.
    void showErrorsIfAny();
    const CPanelContext& context() const { return m_context; }
    QString text(int stringId) const;
    // Reads and writes for the context's document.
    CParameterAccess access() const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void pickRows(const QVector<int>& rows);

    CPanelContext m_context;
    mutable ConnectionPick m_ownPick; // the record of a panel shown without a view
    CTarget* m_target = nullptr;
    QStringList m_numbers;
    std::vector<CParameter*> m_parameters;
    QVector<CDiagramLabel*> m_labels;
    QVector<CDiagramLabel*> m_toolTipOrder;
    QVector<CDiagramLabel*> m_rows;
    QVector<bool> m_pressed;
    CElementFocus* m_focus = nullptr; // the rows' keyboard focus, once there are rows
    const CDiagramLabel* m_spokenTitle = nullptr;
    int m_origin = 0;
    bool m_built = true;
    QString m_buildError;
};
