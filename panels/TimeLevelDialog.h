#pragma once

#include "panels/TitledDialog.h"

class CParameter;
class CProgramDocument;
class CResourceLibrary;
class CUserPrompts;
class QListWidget;

// The time level dialog (template 132): the value list of the time level parameter (83.04) in
// the drive's order, the current level selected (its text compared ignoring case). OK, or a
// double click on a level, writes the selected level through the document when it differs
// from the current one and closes with OK in every case; a failed write, or OK without a
// selection, shows the error list when the error storage holds errors. A parameter without a
// value list (or none) leaves the list empty and OK writes nothing.
class CTimeLevelDialog : public CTitledDialog
{
    Q_OBJECT

public:
    static constexpr int ListId = 1008;

    CTimeLevelDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                     CProgramDocument& document, CParameter* timeLevel, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }

    void accept() override;

private:
    CProgramDocument& m_document;
    CParameter* m_timeLevel;
    QListWidget* m_list = nullptr;
};
