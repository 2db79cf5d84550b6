#pragma once

#include "panels/TitledDialog.h"

class CProgramDocument;
class CResourceLibrary;
class CUserPrompts;
class QListWidget;
class QPushButton;

// The block dialog (template 134) of block n: insert a new block before or after it, change
// its type, or remove it. The list holds the type names of the block's type parameter in its
// value list's order, the current type selected; insert after block 16 is not offered. Each
// operation passes the block operation check first (a refusal shows its message, inserting
// while block 16 is in use asks), then runs through the document: online as the drive's
// command, offline by moving the blocks' values; an insert gives the new block the selected
// type. The dialog ends with OK after any operation, whatever its outcome; a failure shows the
// error list.
class BlockEditDialog : public CTitledDialog
{
    Q_OBJECT

public:
    static constexpr int InsertBeforeId = 1011;
    static constexpr int InsertAfterId = 1015;
    static constexpr int ChangeId = 1016;
    static constexpr int TypeListId = 1012;
    static constexpr int RemoveId = 1013;

    // blockNumber 1 … 16, or 17 for none (the buttons then read "N/A").
    BlockEditDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                    CProgramDocument& document, int blockNumber, QWidget* parent = nullptr);

    QListWidget* typeList() const { return m_list; }
    QPushButton* button(int id) const;

    // Runs operation code 14 (change), 15 (insert after), 16 (insert before) or 17 (remove),
    // then closes with OK.
    void runOperation(int code);

private:
    const CResourceLibrary& m_library;
    CProgramDocument& m_document;
    int m_block;
    QListWidget* m_list = nullptr;
};
