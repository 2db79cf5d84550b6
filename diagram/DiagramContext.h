#pragma once

#include "drivelink/ProgramDocument.h"
#include "model/ConnectionPick.h"
#include "model/ProgramChange.h"
#include "panels/PanelHost.h"
#include "panels/UserPrompts.h"

#include <QRect>

class CBlockCtrl;
class CBlockOutCtrl;
class CDescriptionFile;
class CParameter;
class CProgramDocument;
class CResourceLibrary;
class CValueDisplayMap;
class QWidget;

// What the block and output controls ask of the diagram that holds them: the document their
// gestures edit, the coordinates of the form the wires are drawn on, the pick source, and the
// one refresh after an edit, which maps the change onto every control it names. The view implements
// it beside the side panels' CPanelHost; the functions both declare (setPickSource,
// refreshAfterEdit, refreshPins) have one implementation there.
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

    // The widget whose coordinates pin points and connection points are given in.
    virtual QWidget* diagramForm() const = 0;

    // The document whose edits the gestures make (null: the diagram only shows a program).
    virtual CProgramDocument* document() const = 0;

    // The connection pick's source parameter; the setter refuses null.
    virtual bool setPickSource(CParameter* parameter) = 0;
    virtual CParameter* pickSource() const = 0;

    // After an edit: the program is read once, the pin states computed once, the controls the
    // change names show the new values and the diagram is redrawn. The refreshes' flag.
    virtual bool refreshAfterEdit(const CProgramChange& change) = 0;
    // The connection pick changed: every pin shows it.
    virtual void refreshPins() = 0;
    // Block n's online values read again (the polling's refresh, a Shift-click).
    virtual bool refreshBlockValues(int n) = 0;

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
// outlives the controls (the application's library, description file, polling registry and
// document).
struct CDiagramContext
{
    const CResourceLibrary* library = nullptr;
    const CDescriptionFile* description = nullptr; ///< null: every input takes a whole value
    CValueDisplayMap* valueDisplay = nullptr;      ///< null: values are not polled
    ConnectionPick* pick = nullptr;                ///< the view's wiring record; null: no wiring
    CDiagramHost* host = nullptr;         ///< null: a control on its own (pins of itself only)
    CProgramDocument* document = nullptr; ///< what edits write to; null: offline and silent
    CUserPrompts* prompts = nullptr;      ///< what the controls ask and show; null: nothing

    // Reads and writes for the document (the host's when none is given).
    CParameterAccess access() const
    {
        return accessOf(document ? document : host ? host->document() : nullptr);
    }
    CUserPrompts& userPrompts() const { return promptsOrSilent(prompts); }
};

// A label's hit rectangle with its right and bottom edges counted in, as the pin and tooltip
// tests of the controls take it (the body and row tests leave them out: CDiagramLabel::hits).
inline QRect withEdges(const QRect& hitRect)
{
    return hitRect.adjusted(0, 0, 1, 1);
}
