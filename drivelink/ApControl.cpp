#include "drivelink/ApControl.h"

#include "drivelink/DriveCommand.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/SteppingState.h"
#include "resources/ResourceIds.h"
#include "texts/Texts.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"

#include <QString>

CApControl::CApControl(const References& references, CSteppingState& flags, CParameterAccess access)
    : m_references(references), m_flags(flags), m_access(access)
{}

bool CApControl::write(CParameter* parameter, int value) const
{
    return parameter && m_access.setValueText(parameter, QString::number(value), true);
}

bool CApControl::writeMode(int mode)
{
    return write(m_references.mode, mode);
}

bool CApControl::startProgram()
{
    // Cleared before the write, so the flags are down even when the write fails.
    m_flags.clearActive();
    return writeMode(apmodel::ModeStart);
}

bool CApControl::stopProgram()
{
    m_flags.clearActive();
    return writeMode(apmodel::ModeStop);
}

bool CApControl::editProgram()
{
    m_flags.clearActive();
    return writeMode(apmodel::ModeEdit);
}

bool CApControl::writeStep(int mode)
{
    if (!m_access.isOnline() || !m_references.mode)
        return writeMode(mode);
    return drivecommand::step(m_access, m_references.mode->GetTarget(), mode) ==
           drivecommand::Outcome::Done;
}

bool CApControl::stepCycle()
{
    m_flags.cycleActive = true;
    return writeStep(apmodel::ModeSingleCycle);
}

bool CApControl::stepSingle()
{
    m_flags.stepActive = true;
    return writeStep(apmodel::ModeSingleStep);
}

bool CApControl::setBreakpoint(int block)
{
    // 0 must pass, as it is the value that clears the breakpoint; 17 is the first one refused.
    if (block < 0 || block > LastBlock)
        return false;
    return write(m_references.breakpoint, block);
}

bool CApControl::readBreakpoint(int* block)
{
    // Without the reference the caller's *block stays untouched.
    return m_references.breakpoint && m_access.readValue(m_references.breakpoint, block);
}

bool CApControl::writePassCodeCommand(quint16 code, int command)
{
    CParameter* passCode = m_references.passCode;
    // Both references are checked up front, so the code is not sent when no command could follow
    // it.
    if (!passCode || !m_references.command)
        return false;
    QString text = QString::number(code);
    const bool sent = m_access.setValueText(passCode, text, true);
    // The code was needed for this one write only.
    text.fill(QLatin1Char('0'));
    // Runs after a failed write too, which is why the result was kept in sent.
    passCode->SetValue(0, false);
    return sent && write(m_references.command, command);
}

bool CApControl::protectProgram(quint16 code)
{
    return writePassCodeCommand(code, apmodel::EditProtect);
}

bool CApControl::unprotectProgram(quint16 code)
{
    return writePassCodeCommand(code, apmodel::EditUnprotect);
}

bool CApControl::deleteProgram()
{
    m_flags.clearActive();
    // Without the command register nothing is sent, not even the operand.
    if (!m_references.command) {
        CErrorStorage::AddError(
            CTexts::string(ResourceId::ParameterNotFound).replace(QLatin1String("REPLACE"),
                                                                  QStringLiteral("8302")));
        return false;
    }
    if (m_access.isOnline())
        return drivecommand::blockCommand(m_access, m_references.command->GetTarget(),
                                          apmodel::EditDelete,
                                          WholeProgram) == drivecommand::Outcome::Done;
    if (!write(m_references.operand, WholeProgram))
        return false;
    const bool deleted = write(m_references.command, apmodel::EditDelete);
    // The command is done once written: its local copy goes back to no command.
    m_references.command->SetValue(0, false);
    return deleted;
}

void CApControl::commandParameters(std::vector<CParameter*>* list, bool withoutOperand) const
{
    // These two go together: withoutOperand leaves out the command register as well as the
    // operand. The list is only appended to, so entries already in it stay.
    const std::initializer_list<CParameter*> operand{m_references.operand, m_references.command};
    if (!withoutOperand)
        for (CParameter* parameter : operand)
            if (parameter)
                list->push_back(parameter);
    for (CParameter* parameter :
         {m_references.mode, m_references.passCode, m_references.breakpoint})
        if (parameter)
            list->push_back(parameter);
}
