#pragma once

#include "panels/TitledDialog.h"

class CParameter;
class CProgramDocument;
class CResourceLibrary;
class CUserPrompts;
class QComboBox;
class QLabel;

// The parameter value dialog (template 133) of a row of the diagram's parameter list: the
// current value with its unit, a chooser (the value list, or a typed number in the
// parameter's unit with its decimals) and the minimum and maximum with the parameter's
// decimals. Read-only parameters (types 2, 4, 8) open with the chooser and OK disabled. OK
// writes the chooser's text through the document and closes in any case; a failed write
// shows the error list. The caller then reads chosenValueText().
class ParameterValueDialog : public CTitledDialog
{
    Q_OBJECT

public:
    static constexpr int CurrentId = 1002;
    static constexpr int ChooserId = 1242;
    static constexpr int MinimumId = 1007;
    static constexpr int MaximumId = 1009;

    // caption: "%s %s" of the row's name and the parameter's unit.
    ParameterValueDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                         CProgramDocument& document, CParameter* parameter, const QString& caption,
                         QWidget* parent = nullptr);

    QComboBox* chooser() const { return m_chooser; }
    QLabel* currentLabel() const;
    QLabel* minimumLabel() const;
    QLabel* maximumLabel() const;
    // The parameter's value text after OK, as the list shows it.
    QString chosenValueText() const;

    void accept() override;

private:
    CProgramDocument& m_document;
    CParameter* m_parameter;
    QComboBox* m_chooser = nullptr;
};
