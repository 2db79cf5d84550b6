#pragma once

#include "panels/TitledDialog.h"

#include <QMap>
#include <QString>
#include <QtGlobal>

class CResourceLibrary;
class CUserPrompts;
class QComboBox;

// The choice dialog (template 160): a caption, a one-line prompt and one field that asks for a
// single number. With choices it is a drop-down list of named values (list mode: the
// breakpoint block); without, an entry field for a number 0 … 65535 (entry mode: the pass
// code). It only collects the number and compares it with nothing.
//
// A secret entry (the pass code) is masked, never kept in the field's history, and the field
// is emptied as soon as the number has been taken or the dialog is cancelled.
class CChoiceDialog : public CTitledDialog
{
    Q_OBJECT

public:
    static constexpr int PromptId = 1249;
    static constexpr int FieldId = 1247;

    CChoiceDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                  QWidget* parent = nullptr);

    // The caption and the prompt from strings of the resource library.
    void setCaptionString(int stringId);
    void setPromptString(int stringId);
    // Values and their texts; the callers use consecutive values from 0, so an item's index is
    // its value. Empty: entry mode.
    void setChoices(const QMap<quint16, QString>& choices) { m_choices = choices; }
    // The preselected item (list mode) or the initial text (entry mode).
    void setInitialValue(quint16 value);
    void setSecretEntry(bool secret) { m_secret = secret; }

    // Shows the dialog modally; QDialog::Accepted or Rejected.
    int run();
    // The chosen number after OK.
    quint16 value() const { return m_value; }

    QComboBox* field() const { return m_field; }
    bool isEntryMode() const { return m_choices.isEmpty(); }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prepareField();
    bool takeEntry();
    bool takeChoice();

    const CResourceLibrary& m_library;
    QComboBox* m_field = nullptr;
    QMap<quint16, QString> m_choices;
    quint16 m_initialValue = 0;
    bool m_hasInitialValue = false;
    bool m_secret = false;
    quint16 m_value = 0;
};
