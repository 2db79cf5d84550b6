/*
 * Finds a block's parameters by register number and writes them through setValueText. Connecting
 * and disconnecting share writeInput, which writes the input first and the attribute second; the
 * two differ only in the text written.
 */
#include "drivelink/BlockEdits.h"

#include "drivelink/ParameterAccess.h"
#include "model/ApModel.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

namespace {

CParameter* blockParameter(CTarget* target, int n, int role)
{
    // The range check comes before blockRegisters, so a block number outside 1 … 16 ends as a null
    // parameter, which the callers turn into false.
    if (!target || n < 1 || n > apmodel::kBlockCount)
        return nullptr;
    return CParameterGroup::FindChildByRegister(
        rootGroup(target), QString::number(apmodel::blockRegisters(n).value(role)));
}

bool writeInput(CTarget* target, int n, int k, const QString& text)
{
    if (k < 1 || k > apmodel::kInputCount)
        return false;
    // The input roles follow RoleType directly: k = 1 is the role just after it.
    CParameter* input = blockParameter(target, n, apmodel::RoleType + k);
    CParameter* attribute = blockParameter(target, n, apmodel::RoleAttribute);
    // Both parameters must exist before the first write; otherwise an input could change while its
    // attribute could not follow.
    if (!input || !attribute || !setValueText(input, text, true))
        return false;
    return setValueText(
        attribute, QString::number(apmodel::attributeAfterDisconnect(attribute->GetValue(), k)),
        true);
}

} // namespace

bool connectBlockInput(CTarget* target, int n, int k, int sourceRegister)
{
    return writeInput(target, n, k, QString::number(sourceRegister));
}

bool disconnectBlockInput(CTarget* target, int n, int k)
{
    return writeInput(target, n, k, QStringLiteral("0"));
}

bool setBlockTypeText(CTarget* target, int n, const QString& text)
{
    CParameter* type = blockParameter(target, n, apmodel::RoleType);
    return type && setValueText(type, text, false);
}
