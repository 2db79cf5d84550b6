/*
 * Decides whether a block operation or pin pick may run, and which text goes with the decision.
 * The checks run in a fixed order: the mode parameter exists, it can be read, the program is in
 * edit state when online, and the code is known. An insert may then still be allowed with a
 * question.
 */
#include "OperationValidation.h"

#include "ParameterAccess.h"

#include "model/ApModel.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

namespace opcheck {

namespace {

CParameter* lookUp(CTarget* target, const QString& registerText)
{
    return CParameterGroup::FindChildByRegister(rootGroup(target), registerText);
}

// PickInput1 + 2 is 5, the pick of input 3; codes 6 to 13 fall between the two ranges and are
// refused.
bool validCode(int code)
{
    return (code >= PickOutput && code <= PickInput1 + 2) ||
           (code >= ChangeType && code <= ConnectInput3);
}

} // namespace

Verdict validateOperation(const CParameterAccess& access, CTarget* target, int code)
{
    CParameter* mode = lookUp(target, QString::number(apmodel::kModeRegister));
    if (!mode)
        return {false, ResourceId::ModeNotFound};
    int value = 0;
    if (!access.readValue(mode, &value))
        return {false, ResourceId::ModeNotReadable};
    if (access.isOnline() && value != apmodel::ModeEdit)
        return {false, ResourceId::NotInEditState};
    if (!validCode(code))
        return {false, 0};
    if (code == InsertAfter || code == InsertBefore) {
        // The first parameter number of the last block stands for its type; nonzero means the
        // block is in use. The value is the one the tree holds, with no read here.
        const CParameter* type16 =
            lookUp(target, apmodel::blockParameterNumbers(apmodel::kBlockCount).value(0));
        if (type16 && type16->GetValue() != 0)
            return {true, ResourceId::InsertErasesBlock16};
    }
    return {true, 0};
}

// Messages outside the list, and a refusal with 0, come out as ValidationFailed, so a refusal is
// not shown without a text.
int shownMessage(const Verdict& verdict)
{
    switch (verdict.messageId) {
    case ResourceId::ModeNotFound:
    case ResourceId::ModeNotReadable:
    case ResourceId::NotInEditState:
    case ResourceId::InsertErasesBlock16:
        return verdict.messageId;
    case 0:
        if (verdict.allowed)
            return 0;
        break;
    default:
        break;
    }
    return ResourceId::ValidationFailed;
}

} // namespace opcheck
