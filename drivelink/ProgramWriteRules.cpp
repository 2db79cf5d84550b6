/*
 * Classifies writes of the AP program's registers for the parameter library. Order, comparison and
 * repetition follow from the register number and value alone; only stateRefusal asks the drive,
 * through the reader it is handed. handTo attaches the rules to a target.
 */
#include "ProgramWriteRules.h"

#include "model/ApModel.h"

#include "texts/Texts.h"
#include "zdrbo32/Target.h"

CWriteRules::Pass CProgramWriteRules::downloadPass(int r, quint16 value) const
{
    // Tested before the mode, so an action register is skipped whatever its value.
    if (apmodel::isActionRegister(r))
        return Pass::Skip;
    if (r == apmodel::kModeRegister)
        return value == apmodel::ModeEdit ? Pass::First : Pass::Last;
    return Pass::Normal;
}

bool CProgramWriteRules::readsBackAsWritten(int r, quint16 value) const
{
    return r != apmodel::kModeRegister || !apmodel::isStepMode(value);
}

bool CProgramWriteRules::changesDriveEachTime(int r, quint16 value) const
{
    return apmodel::changesDriveEachTime(r, value);
}

QString CProgramWriteRules::stateRefusal(int r, const ReadRegister& read) const
{
    quint16 status = 0;
    // An unreadable status gives an empty text, the same answer as a state that explains nothing.
    if (!read(apmodel::kStatusRegister, &status))
        return QString();
    // Protection is tested first: a program both protected and out of edit is reported as
    // protected.
    if (status & apmodel::StatusProtected)
        return CTexts::text("rules.programProtected");
    // Unprotected, the edit command is refused only for an insert or delete outside edit.
    const bool needsEdit = apmodel::isProgramRegister(r) || r == apmodel::kEditCommandRegister;
    if (needsEdit && !(status & apmodel::StatusEditing))
        return CTexts::text("rules.programNotInEdit");
    return QString();
}

void CProgramWriteRules::handTo(CTarget* target)
{
    if (target)
        target->SetWriteRules(std::make_shared<const CProgramWriteRules>());
}
