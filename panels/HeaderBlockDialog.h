#pragma once

#include "panels/TitledDialog.h"

#include <vector>

class CParameter;
class CProgramDocument;
class CResourceLibrary;
class CUserPrompts;
class QLineEdit;

// The header dialog (template 136, "Set Header Block Data"): one edit field per line of the
// eleven header fields. OK marks the document modified and, when it was given all eleven
// fields, stores each field's cleaned lines joined by the line mark (" " for an empty one-line
// field). Nothing goes to the drive.
class CHeaderBlockDialog : public CTitledDialog
{
    Q_OBJECT

public:
    // fields: 600.01 … 600.11 in order; taken only when there are exactly eleven, all set.
    // OK marks the document modified (null: none to mark).
    CHeaderBlockDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                       CProgramDocument* document, const std::vector<CParameter*>& fields,
                       QWidget* parent = nullptr);

    // The edit of line `line` (1-based) of field `field` (1 … 11), or null.
    QLineEdit* lineEdit(int field, int line) const;

    void accept() override;

private:
    CProgramDocument* m_document;
    std::vector<CParameter*> m_fields;
    QVector<QVector<QLineEdit*>> m_edits;
};
