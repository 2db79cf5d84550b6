/*
 * Builds the block dialog from its template and turns a button press or a double click in the type
 * list into one checked edit of the program document. The constructor writes the block number into
 * the button texts and fills the list; the connected signals then lead to runOperation(), which
 * asks confirmBlockOperation() before it edits through programedit. The list's current row is read
 * only at that moment.
 */
#include "diagram/BlockEditDialog.h"

#include "texts/Texts.h"

#include "diagram/BlockEditValidation.h"
#include "drivelink/OperationValidation.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ProgramEdit.h"
#include "panels/UserPrompts.h"
#include "panels/WaitCursor.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"

#include <QListWidget>
#include <QPushButton>

BlockEditDialog::BlockEditDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                                 CProgramDocument& document, int blockNumber, QWidget* parent)
    : CTitledDialog(prompts, parent), m_library(library), m_document(document), m_block(blockNumber)
{
    setObjectName(QStringLiteral("BlockEditDialog"));
    QString error;
    if (!buildFromTemplate(library, ResourceId::BlockDialog, &error))
        qWarning().noquote() << error;
    setHelpTopic(QStringLiteral("EditBlocks_EditAPBlock.htm"));
    setCaption(library.string(ResourceId::BlockDialogCaption));
    const bool numbered = m_block >= 1 && m_block <= 16;
    // For block 5 the "REPLACE" in a button's text becomes "5"; block 17 gets the not-available
    // text instead.
    const QString number = numbered ? QString::number(m_block) : CTexts::string(ResourceId::NotAvailable);
    const struct
    {
        int id;
        int code;
    } buttons[] = {{InsertBeforeId, opcheck::InsertBefore},
                   {InsertAfterId, opcheck::InsertAfter},
                   {ChangeId, opcheck::ChangeType},
                   {RemoveId, opcheck::RemoveBlock}};
    for (const auto& entry : buttons) {
        QPushButton* pushButton = button(entry.id);
        if (!pushButton)
            continue;
        pushButton->setText(pushButton->text().replace(QLatin1String("REPLACE"), number));
        // The lambda outlives the loop and its local array, so it captures a copy of the code, not
        // the entry.
        const int code = entry.code;
        connect(pushButton, &QPushButton::clicked, this, [this, code] { runOperation(code); });
    }
    if (QPushButton* after = button(InsertAfterId))
        after->setEnabled(numbered && m_block < 16);
    m_list = control<QListWidget>(TypeListId);
    if (!m_list)
        return;
    m_list->clear();
    // Block 17 or a parameter that is not found leaves the list empty.
    const CParameter* type =
        numbered ? programedit::blockParameter(m_document, m_block, CBlockShift::Type) : nullptr;
    if (type && type->IsValueList()) {
        const QString current = type->GetStringValue();
        for (const CValueListEntry& entry : type->GetValueList()) {
            m_list->addItem(entry.text);
            // The first entry with the current text is selected; a later duplicate does not move
            // the selection.
            if (entry.text == current && !m_list->currentItem())
                m_list->setCurrentRow(m_list->count() - 1);
        }
    }
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this] { runOperation(opcheck::ChangeType); });
}

QPushButton* BlockEditDialog::button(int id) const
{
    return control<QPushButton>(id);
}

void BlockEditDialog::runOperation(int code)
{
    bool ok = true;
    {
        // The inner scope ends the wait cursor before an error list can open.
        CWaitCursor wait(prompts());
        if (confirmBlockOperation(prompts(), this, &m_library, m_document.access(),
                                  m_document.target(), code)) {
            const QListWidgetItem* selected = m_list ? m_list->currentItem() : nullptr;
            const QString typeText = selected ? selected->text() : QString();
            // Changing the type with nothing selected writes nothing and counts as success; the
            // other operations then get an empty type text.
            if (code == opcheck::ChangeType)
                ok = !selected || programedit::changeBlockType(m_document, m_block, typeText);
            else
                ok = programedit::runBlockOperation(m_document, code, m_block, typeText);
        }
    }
    // A refusal leaves ok true, so it brings up no error list after its own message.
    if (!ok && CErrorStorage::IsError())
        prompts().showErrorList(this);
    CTitledDialog::accept();
}
