/*
 * Compares the open program with a file or with the drive and shows the differences. Both commands
 * get a result from m_comparison and hand it to present(), which marks the blocks in the view and
 * fills a dialog that is kept for reuse. present() runs only after a successful comparison, so a
 * cancelled file choice or a failed read leaves the former dialog contents and outlines as they
 * were.
 */
#include "CompareCommands.h"

#include "DocumentManager.h"
#include "QuillonDoc.h"

#include "diagram/QuillonView.h"
#include "drivelink/ProgramDocument.h"
#include "panels/CompareDialog.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include <QFileInfo>

#include <bitset>

CCompareCommands::CCompareCommands(const CResourceLibrary& library, CUserPrompts& prompts,
                                   CQuillonDoc& document, CConfiguration* configuration,
                                   const CLinkContext& context, QWidget* window)
    : m_library(library), m_prompts(prompts), m_document(document), m_configuration(configuration),
      m_window(window), m_comparison(document.program(), configuration, context)
{}

CCompareCommands::~CCompareCommands() = default;

bool CCompareCommands::canCompareWithFile() const
{
    return m_document.target() != nullptr;
}

bool CCompareCommands::canCompareWithDrive() const
{
    return m_document.target() && m_configuration;
}

QString CCompareCommands::chooseFile() const
{
    const QString own = m_document.pathName().trimmed();
    // A document without a path passes an empty start folder, since QFileInfo would turn an empty
    // path into the current folder.
    return m_prompts.openFileName(m_window, m_library.string(ResourceId::CompareFileCaption),
                                  own.isEmpty() ? QString() : QFileInfo(own).absolutePath(),
                                  CDocumentManager::programFilter(m_library));
}

void CCompareCommands::compareWithFile()
{
    if (canCompareWithFile())
        compareWith(chooseFile());
}

void CCompareCommands::compareWith(const QString& path)
{
    CProgramComparison::Result result;
    if (!path.isEmpty() && m_comparison.withFile(path, &result))
        present(result);
}

void CCompareCommands::compareWithDrive()
{
    if (!canCompareWithDrive())
        return;
    if (m_document.onlineFlag()) {
        // The drive is the document: the file it was opened from is the other program.
        const QString own = m_document.pathName().trimmed();
        // Without an existing file of its own, the document needs the user's choice; cancelling
        // gives an empty path, which compareWith() ignores.
        compareWith(QFileInfo(own).isFile() ? own : chooseFile());
        return;
    }
    CProgramComparison::Result result;
    if (m_comparison.withDrive(&result))
        present(result);
}

void CCompareCommands::present(const CProgramComparison::Result& result)
{
    std::bitset<16> blocks;
    // Block numbers count from 1 and bits from 0, so block 16 sets bit 15. A difference with a
    // number outside 1 to 16 gets no outline but is still listed in the dialog; without the range
    // test, bitset::set() would throw for it.
    for (const CProgramDifference& d : result.differences)
        if (d.block >= 1 && d.block <= 16)
            blocks.set(size_t(d.block - 1));
    if (m_view)
        m_view->markBlocks(blocks);
    if (!m_dialog) {
        m_dialog = new CCompareDialog(m_library, m_prompts, m_window);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    const QString title = m_document.title();
    m_dialog->showComparison(title.isEmpty() ? m_document.noDriveTitle() : title, result.otherName,
                             result.differences);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}
