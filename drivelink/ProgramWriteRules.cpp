/*
 * Answers the parameter library's questions about writing AP registers: when a value goes out in a
 * download, whether it can be compared afterwards, and why it was refused. The class holds no
 * state, so every answer comes from the register number, the value and, for a refusal, the status
 * word read through the caller's function.
 */
#include "ProgramWriteRules.h"

#include "model/ApModel.h"

#include "zdrbo32/LibraryMessages.h"
#include "zdrbo32/Target.h"

namespace {

QString inLibraryLanguage(const char* english, const char* german)
{
    return QString::fromUtf8(CLibraryMessages::isGerman() ? german : english);
}

} // namespace

CWriteRules::Pass CProgramWriteRules::downloadPass(int r, quint16 value) const
{
    if (apmodel::isActionRegister(r))
        return Pass::Skip;
    // A mode of edit goes ahead of the program registers and any other mode after them, so the
    // drive changes mode only once the program is written.
    if (r == apmodel::kModeRegister)
        return value == apmodel::ModeEdit ? Pass::First : Pass::Last;
    return Pass::Normal;
}

bool CProgramWriteRules::readsBackAsWritten(int r, quint16 value) const
{
    return r != apmodel::kModeRegister || !apmodel::isStepMode(value);
}

QString CProgramWriteRules::stateRefusal(int r, const ReadRegister& read) const
{
    quint16 status = 0;
    // An unreadable status gives an empty string, the same answer as when no reason applies.
    if (!read(apmodel::kStatusRegister, &status))
        return QString();
    // Protection is tested first, so a program that is protected and also not in edit is reported
    // as protected.
    if (status & apmodel::StatusProtected)
        return inLibraryLanguage("program protected", "Programm geschützt");
    if (apmodel::isProgramRegister(r) && !(status & apmodel::StatusEditing))
        return inLibraryLanguage("program not in edit", "Programm nicht im Bearbeitungsmodus");
    return QString();
}

void CProgramWriteRules::handTo(CTarget* target)
{
    if (target)
        target->SetWriteRules(std::make_shared<const CProgramWriteRules>());
}
