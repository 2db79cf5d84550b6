/*
 * Decodes the open document's program anew for each request and passes it to the free function
 * checkProgram(). Its findings go either to a reusable dialog or, before a download, into a yes/no
 * question. Both routes call findings(), so neither relies on an earlier result. The view may be
 * unset; choosing a finding then outlines nothing.
 */
#include "CheckCommands.h"

#include "QuillonDoc.h"
#include "diagram/QuillonView.h"
#include "panels/ProgramCheckDialog.h"
#include "panels/UserPrompts.h"

#include "model/DecodedProgram.h"

#include "texts/Texts.h"

#include "zdrbo32/Target.h"

CCheckCommands::CCheckCommands(CUserPrompts& prompts, CQuillonDoc& document,
                               const CDescriptionFile* description, QWidget* window)
    : m_prompts(prompts), m_document(document), m_description(description), m_window(window)
{}

CCheckCommands::~CCheckCommands() = default;

CProgramCheckDialog* CCheckCommands::dialog() const
{
    return m_dialog;
}

bool CCheckCommands::canCheck() const
{
    return m_document.target() != nullptr;
}

QList<CProgramFinding> CCheckCommands::findings() const
{
    CTarget* target = m_document.target();
    if (!target)
        return {};
    CDecodedProgram program;
    program.decode(target->GetRootGroup(), m_description);
    // The leading :: selects the free function, because the member checkProgram() hides it inside
    // this class.
    return ::checkProgram(target->GetRootGroup(), program, m_description);
}

void CCheckCommands::checkProgram()
{
    if (!canCheck())
        return;
    // The dialog is built on the first check and then reused. With WA_DeleteOnClose off, closing
    // it merely hides it, so the connection below is made once per dialog.
    if (!m_dialog) {
        m_dialog = new CProgramCheckDialog(m_prompts, m_window);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(m_dialog, &CProgramCheckDialog::blocksChosen, m_dialog,
                         [this](const std::bitset<16>& blocks) {
                             if (m_view)
                                 m_view->markBlocks(blocks);
                         });
    }
    m_dialog->showFindings(findings());
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

bool CCheckCommands::confirmDownload()
{
    const QList<CProgramFinding> found = findings();
    // Without a program the list is empty, so the answer is true and no question appears.
    if (!hasErrorOrWarning(found))
        return true;
    const QString text = CTexts::text("check.beforeDownload")
                             .arg(countOf(found, CProgramFinding::Error))
                             .arg(countOf(found, CProgramFinding::Warning));
    return m_prompts.question(m_window, text) == CUserPrompts::Answer::Yes;
}
