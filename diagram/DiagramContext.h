#pragma once

#include "model/ConnectionPick.h"
#include "panels/PanelHost.h"

#include <QRect>

class CBlockCtrl;
class CBlockOutCtrl;
class CDescriptionFile;
class CParameter;
class CResourceLibrary;
class CValueDisplayMap;
class QWidget;

// What the block and output controls ask of the diagram that holds them: their siblings, the
// coordinates of the form the wires are drawn on, the pick source, the stepping state, and the
// refreshes and dialogs that reach beyond one control. The view implements it beside the side
// panels' CPanelHost; the functions both declare (setPickSource, refreshBlocks,
// refreshOutputConnections) have one implementation there. Tests give a small form of their own.
class CDiagramHost
{
public:
    enum class DialogResult
    {
        NotOpened, ///< the host has no such dialog: the gesture ends after its validation
        Accepted,
        Rejected
    };

    virtual ~CDiagramHost() = default;

    // Block or output control n (1 … 16); null otherwise.
    virtual CBlockCtrl* blockControl(int n) const = 0;
    virtual CBlockOutCtrl* outputControl(int n) const = 0;
    // The widget whose coordinates pin points and connection points are given in.
    virtual QWidget* diagramForm() const = 0;

    // The connection pick's source parameter; the setter refuses null.
    virtual bool setPickSource(CParameter* parameter) = 0;
    virtual CParameter* pickSource() const = 0;
    // One of the two stepping modes is active and a step has been requested in it.
    virtual bool stepRequested() const = 0;

    virtual bool refreshBlocks() = 0;
    virtual bool refreshDataStorage() = 0;
    virtual bool refreshOutputConnections() = 0;
    // After the connection list's OK: all blocks, the time level caption, the data storage and
    // constants panels, all output connections and labels, then all blocks again.
    virtual bool refreshAfterConnectionList() = 0;
    // Invalidate, erase and update the whole diagram at once, children included.
    virtual void redraw() = 0;

    // The editing dialogs: the connection dialog of input k, the block dialog, the connection
    // dialog in output mode. Each is opened after its gesture was validated; a host without
    // them answers NotOpened.
    virtual DialogResult openInputConnectionDialog(CBlockCtrl& block, int input)
    {
        (void)block;
        (void)input;
        return DialogResult::NotOpened;
    }
    virtual DialogResult openBlockDialog(CBlockCtrl& block)
    {
        (void)block;
        return DialogResult::NotOpened;
    }
    virtual DialogResult openOutputConnectionDialog(CBlockOutCtrl& output)
    {
        (void)output;
        return DialogResult::NotOpened;
    }
};

// What every diagram control is given at construction. Nothing here is owned; each pointer
// outlives the controls (the application's library, description file and polling registry).
struct CDiagramContext
{
    const CResourceLibrary* library = nullptr;
    const CDescriptionFile* description = nullptr; ///< null: every input takes a whole value
    CValueDisplayMap* valueDisplay = nullptr;      ///< null: values are not polled
    ConnectionPick* pick = &ConnectionPick::shared();
    CDiagramHost* host = nullptr; ///< null: a control on its own (pins of itself only)
};

// A label's hit rectangle with its right and bottom edges counted in, as the pin and tooltip
// tests of the controls take it (the body and row tests leave them out: CDiagramLabel::hits).
inline QRect withEdges(const QRect& hitRect)
{
    return hitRect.adjusted(0, 0, 1, 1);
}
