/*
 * Lets the edit commands work on a program file and on a drive through the same calls.
 * takeOptions() sets m_online, which then selects the branch: the session's target or the loaded
 * file, the session's exit codes or the context's. takeOptions(), takePath() and open() must run
 * in this order before target() gives a program. The edits clear the global error storage, call
 * programedit and pass the result to done(), which turns what the storage then holds into one
 * message and an exit code.
 */
#include "EditTarget.h"

#include "CliContext.h"
#include "OnlineCommands.h"

#include "drivelink/OperationValidation.h"
#include "drivelink/ProgramEdit.h"
#include "model/ApModel.h"
#include "resources/ResourceIds.h"
#include "texts/Texts.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"


CEditTarget::CEditTarget(CCliContext& context) : m_context(context), m_session(context) {}

// Defined here, where CTarget is a complete type: the header only declares it, and the unique_ptr
// could not delete it there.
CEditTarget::~CEditTarget() = default;

bool CEditTarget::takeOptions()
{
    m_online = m_context.takeFlag(QStringLiteral("--online"));
    // m_link starts offline, so it has to be told before its access() is first used.
    m_link.setOnline(m_online);
    return !m_online || m_session.takeOptions();
}

bool CEditTarget::takePath()
{
    // Online there is no file, so the first argument already belongs to the command.
    if (m_online)
        return true;
    if (m_context.arguments().isEmpty())
        return false;
    // Removed from the context's own list, so that the caller can count what is left.
    m_path = m_context.arguments().takeFirst();
    return true;
}

bool CEditTarget::open()
{
    if (!m_online) {
        int code = CCliContext::Success;
        // A failure has been reported by then; only its code has to be kept for exitCode().
        m_file = m_context.openProgram(m_path, &code);
        if (!m_file)
            m_exitCode = code;
        return m_file != nullptr;
    }
    // Connects and reads the application groups into the session's target, so the edits start from
    // the drive's present values.
    if (const int code = readOnlineProgram(m_session); code != CCliContext::Success) {
        m_exitCode = code;
        return false;
    }
    return true;
}

bool CEditTarget::refuse(const QString& text)
{
    // Returns false in every case, so that a caller can report and fail in one return statement.
    m_exitCode = m_context.fail(text);
    return false;
}

CTarget* CEditTarget::target() const
{
    // Null before open() has succeeded. The session or m_file keeps ownership.
    return m_online ? static_cast<CTarget*>(m_session.target()) : m_file.get();
}

CParameter* CEditTarget::parameter(int registerNumber)
{
    // Needs an opened target, as the root group is taken without a null test.
    CParameter* p = CParameterGroup::FindChildByRegister(target()->GetRootGroup(),
                                                         QString::number(registerNumber));
    if (!p)
        refuse(CTexts::text("cli.parameterNotFoundWhere")
                   .arg(apmodel::displayTextOfRegister(registerNumber),
                        m_online ? CTexts::text("cli.inTheDrive") : QString()));
    return p;
}

bool CEditTarget::allow(int code, bool agreed)
{
    // Leftover texts would otherwise be added to the reason given below.
    CErrorStorage::ClearErrorArray();
    const opcheck::Verdict verdict = opcheck::validateOperation(m_link.access(), target(), code);
    const int message = opcheck::shownMessage(verdict);
    // An allowed verdict that still has a message is a question. With `agreed` it passes, without
    // it is refused next; a verdict that is not allowed fails even when the user agreed.
    if (verdict.allowed && (message == 0 || agreed))
        return true;
    if (verdict.allowed) // the only question: an insert moves block 16 off the table
        return refuse(CTexts::text("cli.insertErases16"));
    // A failed read of 83.01 leaves the link's reason in the storage.
    const QString reason = CDriveSession::takeErrors();
    const QString text = CTexts::string(message);
    // The session picks the code, so a lost link exits differently from a refusal by the drive.
    m_exitCode = m_online ? m_session.fail(reason.isEmpty() ? text : text + QStringLiteral("; ") +
                                                                          reason)
                          : m_context.fail(text);
    return false;
}

bool CEditTarget::candidates(bool inputs, const CDescriptionFile* description,
                             QList<quint16>* registers)
{
    const programedit::Candidates found =
        inputs ? programedit::inputCandidates(m_link.access(), target(), description)
               : programedit::outputCandidates(m_link.access(), target(), description);
    // A register the file names and the program lacks is no choice, not a failure.
    CErrorStorage::ClearErrorArray();
    *registers = found.registers;
    // The list may be empty and still succeed, when registers are named but the program holds none
    // of them; the later pick is then refused as no candidate.
    return found.named ||
           refuse(CTexts::text(inputs ? "cli.noInputSignals" : "cli.noOutputDestinations"));
}

bool CEditTarget::done(drivecommand::Outcome outcome)
{
    if (outcome == drivecommand::Outcome::Done)
        return true;
    const QString text = CDriveSession::takeErrors();
    // Online the outcome decides between a link failure and a refusal; a file can only refuse.
    m_exitCode = m_online ? m_session.fail(outcome, text) : m_context.fail(text);
    return false;
}

bool CEditTarget::done(bool ok)
{
    // A plain false does not say why it failed. Refused still ends with the link's code when the
    // requests went unanswered, because the session looks that up itself.
    return done(ok ? drivecommand::Outcome::Done : drivecommand::Outcome::Refused);
}

bool CEditTarget::moveBlocks(int code, int n)
{
    // Cleared first, so that done() reports the texts of this edit alone.
    CErrorStorage::ClearErrorArray();
    return done(programedit::moveBlocks(m_link.access(), target(), code, n));
}

bool CEditTarget::setType(int n, const QString& typeText)
{
    CErrorStorage::ClearErrorArray();
    return done(programedit::setBlockType(m_link.access(), target(), n, typeText));
}

bool CEditTarget::storeInput(int n, int k, const connectionedit::InputWrite& write)
{
    CErrorStorage::ClearErrorArray();
    return done(programedit::storeInput(m_link.access(), target(), n, k, write));
}

bool CEditTarget::storeOutput(int n, const QString& text)
{
    CErrorStorage::ClearErrorArray();
    return done(programedit::storeOutputSignal(m_link.access(), target(), n, text));
}

bool CEditTarget::finish()
{
    // The edits reached the drive as they were made.
    if (m_online)
        return true;
    QString error;
    // Writes over the file the program was loaded from. This is the only place where an offline
    // edit reaches the disk.
    if (!CTarget::SaveRestoredParameterSet(m_file->GetRootGroup(), m_path, &error))
        return refuse(error.contains(m_path) ? error : m_path + QStringLiteral(": ") + error);
    return true;
}
