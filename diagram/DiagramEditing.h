#pragma once

#include "diagram/DiagramContext.h"

#include <QObject>

class CBlockCtrl;
class CBlockOutCtrl;
class CProgramDocument;
class CQuillonView;
class CResourceLibrary;
class QDialog;
class QEvent;
class QMouseEvent;

// The view's editing gestures and the dialogs they open: Ctrl on a block's body (the block
// dialog), on an input pin or output row 1 (the connection dialog), on the time level caption
// (the time level dialog) and on a row of the parameter list (the parameter value dialog).
// Every dialog edits through the program document, whose change notification ends in the
// view's one refresh. Without a document no dialog opens.
class CDiagramEditing : public QObject
{
    Q_OBJECT

public:
    CDiagramEditing(const CResourceLibrary& library, CQuillonView& view);

    // The view's document; null: no dialog opens.
    CProgramDocument* document() const;

    CDiagramHost::DialogResult openInputConnection(CBlockCtrl& block, int input);
    CDiagramHost::DialogResult openBlock(CBlockCtrl& block);
    CDiagramHost::DialogResult openOutputConnection(CBlockOutCtrl& output);
    // The time level dialog for the caption's parameter; false when there is none.
    bool editTimeLevel();
    // The parameter value dialog of list row `row`; false when the row has no parameter.
    bool editListRow(int row);

protected:
    // Installed on the form and the list's viewport: the Ctrl gestures on the caption bar and
    // the list rows. Never consumes the event.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A dialog is about to run modally (tests answer it from here).
    void dialogOpening(QDialog* dialog);

private:
    void filterGesture(QObject* watched, const QMouseEvent& event);
    int run(QDialog& dialog);
    bool onCaptionBar(const QMouseEvent& event, QObject* watched) const;

    const CResourceLibrary& m_library;
    CQuillonView& m_view;
    bool m_captionPressed = false;
};
