#include "EditTarget.h"

#include "CliContext.h"
#include "OnlineCommands.h"

#include "drivelink/DriveCommand.h"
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

CEditTarget::~CEditTarget() = default;

bool CEditTarget::takeOptions()
{
    m_online = m_context.takeFlag(QStringLiteral("--online"));
    m_link.setOnline(m_online);
    return !m_online || m_session.takeOptions();
}

bool CEditTarget::takePath()
{
    if (m_online)
        return true;
    if (m_context.arguments().isEmpty())
        return false;
    m_path = m_context.arguments().takeFirst();
    return true;
}

bool CEditTarget::open()
{
    if (!m_online) {
        int code = CCliContext::Success;
        m_file = m_context.openProgram(m_path, &code);
        if (!m_file)
            m_exitCode = code;
        return m_file != nullptr;
    }
    if (const int code = readOnlineProgram(m_session); code != CCliContext::Success) {
        m_exitCode = code;
        return false;
    }
    const CParameter* mode = parameter(apmodel::kModeRegister);
    if (!mode)
        return false;
    if (mode->GetValue() != apmodel::ModeEdit)
        return refuse(
            CTexts::string(ResourceId::NotInEditState));
    return true;
}

bool CEditTarget::refuse(const QString& text)
{
    m_exitCode = m_context.fail(text);
    return false;
}

CTarget* CEditTarget::target() const
{
    return m_online ? static_cast<CTarget*>(m_session.target()) : m_file.get();
}

CParameter* CEditTarget::parameter(int registerNumber)
{
    CParameter* p = CParameterGroup::FindChildByRegister(target()->GetRootGroup(),
                                                         QString::number(registerNumber));
    if (!p)
        refuse(CTexts::text("cli.parameterNotFoundWhere")
                   .arg(apmodel::displayTextOfRegister(registerNumber),
                        m_online ? CTexts::text("cli.inTheDrive") : QString()));
    return p;
}

bool CEditTarget::readBlockTable(CBlockTable* table)
{
    CErrorStorage::ClearErrorArray();
    if (programedit::readBlockTable(m_link.access(), target(), table))
        return true;
    m_exitCode = m_session.fail(drivecommand::Outcome::Refused, CDriveSession::takeErrors());
    return false;
}

bool CEditTarget::store(const QList<blockedit::Write>& writes)
{
    CErrorStorage::ClearErrorArray();
    if (programedit::storeWords(m_link.access(), target(), writes))
        return true;
    const QString text = CDriveSession::takeErrors();
    m_exitCode = m_online ? m_session.fail(drivecommand::Outcome::Refused, text)
                          : m_context.fail(text);
    return false;
}

bool CEditTarget::blockCommand(int command, int position)
{
    CErrorStorage::ClearErrorArray();
    const drivecommand::Outcome outcome =
        drivecommand::blockCommand(m_link.access(), target(), command, position);
    if (outcome == drivecommand::Outcome::Done)
        return true;
    m_exitCode = m_session.fail(outcome, CDriveSession::takeErrors());
    return false;
}

bool CEditTarget::finish()
{
    if (m_online)
        return true;
    QString error;
    if (!CTarget::SaveRestoredParameterSet(m_file->GetRootGroup(), m_path, &error))
        return refuse(error.contains(m_path) ? error : m_path + QStringLiteral(": ") + error);
    return true;
}
