#pragma once

#include "drivelink/ProgramDocument.h"
#include "panels/TitledDialog.h"

#include <QList>

#include <vector>

class CDescriptionFile;
class CParameter;
class CResourceLibrary;
class CUserPrompts;
class CTarget;
class QTreeWidget;
class QTreeWidgetItem;

// One of the description file's data storage pointers found in the target.
struct CStoragePointer
{
    quint16 reg = 0;
    CParameter* parameter = nullptr;
};

// The data storage dialog (template 131): which pointer parameter takes a data storage
// parameter as its signal. One row per data storage pointer of the description file that the
// target has, checked when the pointer's signed value is the data storage register or its
// negative; at most one row is checked. OK connects the checked pointer (the positive register)
// and disconnects ("0") every unchecked pointer that pointed to the parameter; others stay.
class CDataStorageDialog : public CTitledDialog
{
    Q_OBJECT

public:
    // OK writes the pointers for the document (null: offline, nothing marked modified).
    CDataStorageDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                       CProgramDocument* document, CTarget* target,
                       const CDescriptionFile* description, CParameter* storage,
                       QWidget* parent = nullptr);

    // Whether the pointer's value, as a signed 16-bit number, is the register or its negative.
    static bool pointsTo(const CParameter* pointer, int storageRegister);
    // The description file's data storage pointers, ascending, that the target has. Each one
    // missing makes *complete false and, when report is set, adds string 21516 naming it to
    // the error storage.
    static std::vector<CStoragePointer> findPointers(const CResourceLibrary& library,
                                                     CTarget* target,
                                                     const CDescriptionFile* description,
                                                     bool* complete, bool report = true);

    QTreeWidget* list() const { return m_list; }
    // The offered pointers, parallel to the list's rows.
    const std::vector<CStoragePointer>& offered() const { return m_offered; }
    // Whether filling the list found every pointer (false without description file or target).
    bool filled() const { return m_filled; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList();
    void onItemChanged(QTreeWidgetItem* item);
    CParameterAccess access() const { return accessOf(m_document); }

    const CResourceLibrary& m_library;
    CProgramDocument* m_document;
    CTarget* m_target;
    const CDescriptionFile* m_description;
    CParameter* m_storage;
    QTreeWidget* m_list = nullptr;
    std::vector<CStoragePointer> m_offered;
    bool m_filled = false;
    bool m_errorsShown = false;
    bool m_unchecking = false;
};
