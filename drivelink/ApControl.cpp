#include "drivelink/ApControl.h"

#include "drivelink/ParameterAccess.h"
#include "drivelink/SteppingFlags.h"

#include "zdrbo32/Parameter.h"

#include <QString>

namespace {

constexpr int kStop = 0;
constexpr int kStart = 1;
constexpr int kEdit = 2;
constexpr int kCycleStep = 3;
constexpr int kSingleStep = 4;
constexpr int kDeleteCommand = 2;
constexpr int kProtectCommand = 3;
constexpr int kUnprotectCommand = 4;

} // namespace

CApControl::CApControl(const References& references, CSteppingFlags& flags)
    : m_references(references), m_flags(flags)
{}

bool CApControl::write(CParameter* parameter, int value)
{
    return parameter && setValueText(parameter, QString::number(value), true);
}

bool CApControl::writeMode(int mode)
{
    return write(m_references.mode, mode);
}

bool CApControl::startProgram()
{
    m_flags.clear();
    return writeMode(kStart);
}

bool CApControl::stopProgram()
{
    m_flags.clear();
    return writeMode(kStop);
}

bool CApControl::editProgram()
{
    m_flags.clear();
    return writeMode(kEdit);
}

bool CApControl::stepCycle()
{
    m_flags.cycleActive = true;
    return writeMode(kCycleStep);
}

bool CApControl::stepSingle()
{
    m_flags.stepActive = true;
    return writeMode(kSingleStep);
}

bool CApControl::setBreakpoint(int block)
{
    if (block < 0 || block > LastBlock)
        return false;
    return write(m_references.breakpoint, block);
}

bool CApControl::readBreakpoint(int* block)
{
    return m_references.breakpoint && readValue(m_references.breakpoint, block);
}

bool CApControl::writePassCodeCommand(quint16 code, int command)
{
    CParameter* passCode = m_references.passCode;
    if (!passCode || !m_references.command)
        return false;
    QString text = QString::number(code);
    const bool sent = setValueText(passCode, text, true);
    // The code was needed for this one write only.
    text.fill(QLatin1Char('0'));
    passCode->SetValue(0, false);
    return sent && write(m_references.command, command);
}

bool CApControl::protectProgram(quint16 code)
{
    return writePassCodeCommand(code, kProtectCommand);
}

bool CApControl::unprotectProgram(quint16 code)
{
    return writePassCodeCommand(code, kUnprotectCommand);
}

bool CApControl::deleteProgram()
{
    m_flags.clear();
    if (!write(m_references.operand, WholeProgram))
        return false;
    const bool deleted = write(m_references.command, kDeleteCommand);
    // The command is done once written: its local copy goes back to no command.
    m_references.command->SetValue(0, false);
    return deleted;
}

void CApControl::commandParameters(std::vector<CParameter*>* list, bool withoutOperand) const
{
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
