/*
 * Gives one fixed answer to each question whatever the register or value, so a derived class
 * overrides only the questions where its registers differ.
 */
#include "WriteRules.h"

CWriteRules::Pass CWriteRules::downloadPass(int, quint16) const
{
    return Pass::Normal;
}

bool CWriteRules::readsBackAsWritten(int, quint16) const
{
    return true;
}

bool CWriteRules::changesDriveEachTime(int, quint16) const
{
    return false;
}

QString CWriteRules::stateRefusal(int, const ReadRegister&) const
{
    return QString();
}

const CWriteRules& CWriteRules::none()
{
    static const CWriteRules rules;
    return rules;
}
