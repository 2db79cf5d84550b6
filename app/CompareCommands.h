#pragma once

#include "drivelink/ProgramComparison.h"

#include <QPointer>
#include <QString>

class CCompareDialog;
class CConfiguration;
class CLinkContext;
class CQuillonDoc;
class CQuillonView;
class CResourceLibrary;
class CUserPrompts;
class QWidget;

// File > Compare with File and Drive > Compare with Drive: the open program compared with a
// program file the user picks; and the drive compared with the program file, whichever of the
// two is not the document: offline the drive on the configured bus is read, online (the drive
// is the document) the document's own file, or one the user picks when it has none. The
// differences show in the compare dialog and the blocks that differ are outlined in the view.
// A failure leaves its reason in CErrorStorage, which the frame shows at the command's end.
// Everything given outlives it.
class CCompareCommands
{
public:
    CCompareCommands(const CResourceLibrary& library, CUserPrompts& prompts, CQuillonDoc& document,
                     CConfiguration* configuration, const CLinkContext& context, QWidget* window);
    ~CCompareCommands();

    // The view whose blocks are outlined (set once the frame has built it).
    void setView(CQuillonView* view) { m_view = view; }

    // Whether each command can run now: a program is open; the drive needs a bus
    // configuration.
    bool canCompareWithFile() const;
    bool canCompareWithDrive() const;

    void compareWithFile();
    void compareWithDrive();

    // The dialog of the last comparison, or null before the first.
    CCompareDialog* dialog() const { return m_dialog; }

private:
    // The file the user picks, starting in the document file's folder; empty when cancelled.
    QString chooseFile() const;
    void compareWith(const QString& path);
    // The dialog with the result, and the outlines of the blocks that differ.
    void present(const CProgramComparison::Result& result);

    const CResourceLibrary& m_library;
    CUserPrompts& m_prompts;
    CQuillonDoc& m_document;
    CConfiguration* m_configuration = nullptr;
    QWidget* m_window = nullptr;
    CQuillonView* m_view = nullptr;
    CProgramComparison m_comparison;
    QPointer<CCompareDialog> m_dialog;
};
