/*
 * Sorts block actions by input pin and by need for validation, relying on each input family being
 * numbered consecutively.
 */
#include "diagram/BlockAction.h"

#include <initializer_list>

// HideInput2Value lies outside the pick and show families but gives 1 + 1 = 2 from
// HideInput1Value.
int inputOfAction(CBlockAction action)
{
    using A = CBlockAction;
    for (A first : {A::PickInput1, A::ShowInput1Value, A::HideInput1Value, A::ConnectInput1}) {
        const int k = int(action) - int(first) + 1;
        if (k >= 1 && k <= 3)
            return k;
    }
    return 0;
}

bool actionIsValidated(CBlockAction action)
{
    switch (action) {
    case CBlockAction::PickOutput:
    case CBlockAction::PickInput1:
    case CBlockAction::PickInput2:
    case CBlockAction::PickInput3:
    case CBlockAction::EditBlock:
    case CBlockAction::ConnectInput1:
    case CBlockAction::ConnectInput2:
    case CBlockAction::ConnectInput3:
        return true;
    default:
        return false;
    }
}
