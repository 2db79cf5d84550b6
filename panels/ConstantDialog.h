#pragma once

#include "drivelink/ProgramDocument.h"
#include "panels/TitledDialog.h"

class CParameter;
class CResourceLibrary;
class CUserPrompts;
class QLabel;
class QLineEdit;

// The constant dialog (template 130): shows a user constant's current value, minimum and
// maximum and takes a new value. OK writes a number through the parameter access layer (online
// to the drive, offline into the parameter set) and closes; a text that is not a number is
// refused with string 61550 and nothing is written; a refused write shows the error list. After
// either refusal the fields are filled again and the dialog stays open.
class CConstantDialog : public CTitledDialog
{
    Q_OBJECT

public:
    // OK writes the value for the document (null: offline, nothing marked modified).
    CConstantDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                    CProgramDocument* document, CParameter* parameter, QWidget* parent = nullptr);

    QLineEdit* valueEdit() const { return m_edit; }
    QLabel* currentLabel() const { return m_current; }
    QLabel* minimumLabel() const { return m_minimum; }
    QLabel* maximumLabel() const { return m_maximum; }
    // The display text of the current value (the access layer's valueText: the description
    // file's name of the value when it names this register's values, else the value text).
    QString currentText() const;

    void accept() override;

private:
    void fill();
    CParameterAccess access() const { return accessOf(m_document); }

    const CResourceLibrary& m_library;
    CProgramDocument* m_document;
    CParameter* m_parameter;
    QLineEdit* m_edit = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_minimum = nullptr;
    QLabel* m_maximum = nullptr;
};
