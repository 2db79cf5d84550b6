#pragma once

#include "model/ConnectionEdit.h"
#include "panels/TitledDialog.h"

#include <QList>

#include <vector>

class CDescriptionFile;
class CParameter;
class CProgramDocument;
class CResourceLibrary;
class CUserPrompts;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

// The connection dialog (template 135). In input mode it sets input k of block n to a pointer
// to one of the description file's input signals (with a bit number and an inversion), a
// constant, a free pointer number ("Advanced") or nothing ("Undefined"); in output mode it
// sets block n's output signal (86.n) to one of the file's output destinations, a free number
// or nothing. OK writes through the document (the input word before the attribute word) and
// closes, unless a typed value or bit is refused (the message is shown) or, in input mode, a
// write failed (the error list is shown): the dialog then stays open with the current values.
// Cancel writes nothing.
class ConnectionDialog : public CTitledDialog
{
    Q_OBJECT

public:
    static constexpr int CaptionId = 1252;
    static constexpr int ParameterId = 1017;
    static constexpr int ConstantId = 1018;
    static constexpr int AdvancedId = 1024;
    static constexpr int UndefinedId = 1019;
    static constexpr int EditId = 1023;
    static constexpr int ListId = 1008;
    static constexpr int BitLabelId = 1020;
    static constexpr int BitId = 1021;
    static constexpr int InvertedId = 1022;

    // Input mode: input k (1 … 3) of block n; inputInUse as the block shows it.
    ConnectionDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                     CProgramDocument& document, int block, int input, bool inputInUse,
                     QWidget* parent = nullptr);
    // Output mode: block n's output signal.
    ConnectionDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                     CProgramDocument& document, int block, QWidget* parent = nullptr);

    bool isInputMode() const { return m_input != 0; }
    QRadioButton* radio(int id) const;
    QLineEdit* edit() const { return m_edit; }
    QListWidget* list() const { return m_list; }
    QLineEdit* bitEdit() const { return m_bit; }
    QCheckBox* inverted() const { return m_inverted; }
    // The register of a list row, 0 outside the list.
    int rowRegister(int row) const;

    void accept() override;

private:
    void build();
    void fillCandidates();
    void open();
    void choose(connectionedit::Kind kind);
    void turnOn(int radioId);
    void rowSelected();
    void reload();
    void showBitNumber();
    void setOkEnabled(bool enabled);
    connectionedit::Kind chosenKind() const;
    int rowOf(int pointer) const;
    // Input mode's OK and output mode's OK: true when the dialog may close.
    bool acceptInput();
    bool acceptOutput();
    void refuse(int messageId);

    const CResourceLibrary& m_library;
    CProgramDocument& m_document;
    const CDescriptionFile* m_description = nullptr;
    int m_block;
    int m_input = 0; ///< 1 … 3 in input mode, 0 in output mode
    bool m_inputInUse = false;
    bool m_selectionChanged = false;
    CParameter* m_connection = nullptr; ///< the input's parameter, or the output signal 86.n
    CParameter* m_attribute = nullptr;  ///< the block's attribute (input mode)
    QList<quint16> m_registers;         ///< the register of each list row
    QLineEdit* m_edit = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* m_bit = nullptr;
    QCheckBox* m_inverted = nullptr;
    QLabel* m_bitLabel = nullptr;
};
