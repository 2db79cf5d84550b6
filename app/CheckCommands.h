#pragma once

#include "model/ProgramCheck.h"

#include <QPointer>

class CDescriptionFile;
class CProgramCheckDialog;
class CQuillonDoc;
class CQuillonView;
class CUserPrompts;
class QWidget;

// Edit > Check Program and the check before a download: the document's program checked as the
// drive will run it. The findings show in the check dialog; a double-click on one outlines the
// blocks it names in the view, as a comparison's outlines do. Everything given outlives it.
class CCheckCommands
{
public:
    CCheckCommands(CUserPrompts& prompts, CQuillonDoc& document,
                   const CDescriptionFile* description, QWidget* window);
    ~CCheckCommands();

    // The view whose blocks are outlined (set once the frame has built it).
    void setView(CQuillonView* view) { m_view = view; }

    // A program is open.
    bool canCheck() const;
    void checkProgram();
    // Before a download of the document: true when the program has no error or warning, or
    // the user agrees to download it anyway (the question names how many were found).
    bool confirmDownload();

    // The findings of the document's program now.
    QList<CProgramFinding> findings() const;
    // The dialog of the last check, or null before the first.
    CProgramCheckDialog* dialog() const;

private:
    CUserPrompts& m_prompts;
    CQuillonDoc& m_document;
    const CDescriptionFile* m_description = nullptr;
    QWidget* m_window = nullptr;
    CQuillonView* m_view = nullptr;
    QPointer<CProgramCheckDialog> m_dialog;
};
