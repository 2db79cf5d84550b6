#pragma once

#include "panels/TitledDialog.h"

#include "model/ProgramCheck.h"

#include <QList>

#include <bitset>

class QLabel;
class QPushButton;
class QTreeWidget;

// Edit > Check Program: the program's mistakes, one row each with its severity, what is wrong
// and why it matters (errors first within a block, block by block), or "No mistakes found.".
// Not modal, so the diagram can be looked at while it is open; a double-click on a row (or
// Enter) asks for the blocks it names to be outlined. Help opens ProgramCheck.htm; Close and Esc
// close it.
class CProgramCheckDialog : public CTitledDialog
{
    Q_OBJECT

public:
    static constexpr const char* HelpTopic = "ProgramCheck.htm";

    explicit CProgramCheckDialog(CUserPrompts& prompts, QWidget* parent = nullptr);
    ~CProgramCheckDialog() override;

    void showFindings(const QList<CProgramFinding>& findings);
    const QList<CProgramFinding>& findings() const { return m_findings; }

    QLabel* summaryLabel() const { return m_summary; }
    QTreeWidget* list() const { return m_list; }
    QPushButton* closeButton() const { return m_close; }

signals:
    // The blocks a finding names (bit n − 1 for block n), to be outlined in the diagram.
    void blocksChosen(const std::bitset<16>& blocks);

private:
    void chooseRow(int row);

    QList<CProgramFinding> m_findings;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_close = nullptr;
};
