#pragma once

#include "panels/TitledDialog.h"

#include "model/ProgramCompare.h"

#include <QList>
#include <QString>

class CResourceLibrary;
class CUserPrompts;
class QLabel;
class QPushButton;
class QTreeWidget;

// The result of Compare with File or Compare with Drive: the differences between the open
// program (first) and the other one (second), grouped under the headings program, constants,
// data storage, header and other parameters, one row each with where it is and the value in
// each program; "The programs are equal." when there are none. Help opens compare.htm; Close
// and Esc close it. It is not modal, so the diagram with its outlined blocks can be looked at
// while it is open; a new comparison replaces what it shows.
class CCompareDialog : public CTitledDialog
{
    Q_OBJECT

public:
    static constexpr const char* HelpTopic = "compare.htm";

    CCompareDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                   QWidget* parent = nullptr);
    ~CCompareDialog() override;

    // firstName and secondName head the value columns (a file's name, a drive's title).
    void showComparison(const QString& firstName, const QString& secondName,
                        const QList<CProgramDifference>& differences);

    // The difference named in the user's language ("Baustein 3 Eingang 2", "85.03 Konstante
    // 3"); the parameters of other groups keep the drive's own names.
    static QString whereText(const CResourceLibrary& library, const CProgramDifference& difference);
    static QString sectionText(const CResourceLibrary& library,
                               CProgramDifference::Section section);

    QLabel* summaryLabel() const { return m_summary; }
    QTreeWidget* list() const { return m_list; }
    QPushButton* helpButton() const { return m_help; }
    QPushButton* closeButton() const { return m_close; }

private:
    const CResourceLibrary& m_library;
    QLabel* m_heading = nullptr;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_close = nullptr;
};
