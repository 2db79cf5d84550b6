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
    return m_document.target() && !m_document.onlineFlag() && m_configuration;
}

void CCompareCommands::compareWithFile()
{
    if (!canCompareWithFile())
        return;
    const QString directory = QFileInfo(m_document.pathName().trimmed()).absolutePath();
    const QString path =
        m_prompts.openFileName(m_window, m_library.string(ResourceId::CompareFileCaption),
                               m_document.pathName().trimmed().isEmpty() ? QString() : directory,
                               CDocumentManager::programFilter());
    if (path.isEmpty())
        return;
    CProgramComparison::Result result;
    if (m_comparison.withFile(path, &result))
        present(result);
}

void CCompareCommands::compareWithDrive()
{
    if (!canCompareWithDrive())
        return;
    CProgramComparison::Result result;
    if (m_comparison.withDrive(&result))
        present(result);
}

void CCompareCommands::present(const CProgramComparison::Result& result)
{
    std::bitset<16> blocks;
    for (const CProgramDifference& d : result.differences)
        if (d.block >= 1 && d.block <= 16)
            blocks.set(size_t(d.block - 1));
    if (m_view)
        m_view->markBlocks(blocks);
    if (!m_dialog) {
        m_dialog = new CCompareDialog(m_library, m_window);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    const QString title = m_document.title();
    m_dialog->showComparison(title.isEmpty() ? m_document.noDriveTitle() : title, result.otherName,
                             result.differences);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}
