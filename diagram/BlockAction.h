#pragma once

#include "drivelink/OperationValidation.h"

// The actions of a block control's mouse table. The numbers are the block operation codes the
// validation knows (picks and the connection dialog are validated, the value display is not).
enum class CBlockAction
{
    PickOutput = opcheck::PickOutput, ///< Alt on the output pin: the pick's source
    PickInput1 = opcheck::PickInput1, ///< Alt on input pin k: the pick's target, or disconnect
    PickInput2,
    PickInput3,
    ShowOutputValue, ///< Shift on the output pin while its value is hidden
    ShowInput1Value, ///< Shift on input pin k while its value is hidden
    ShowInput2Value,
    ShowInput3Value,
    HideOutputValue, ///< Shift on the output pin while its value is shown
    HideInput1Value,
    HideInput2Value,
    HideInput3Value,
    EditBlock = opcheck::ChangeType,        ///< Ctrl on the body: the block dialog
    ConnectInput1 = opcheck::ConnectInput1, ///< Ctrl on input pin k: the connection dialog
    ConnectInput2,
    ConnectInput3
};

// Input k's member (1 … 3) of a family of input actions: inputAction(PickInput1, 2) is
// PickInput2.
inline CBlockAction inputAction(CBlockAction input1, int k)
{
    return CBlockAction(int(input1) + k - 1);
}

// The input 1 … 3 an input action is about, 0 for the output and the body.
int inputOfAction(CBlockAction action);
// Whether the action passes the block operation check first.
bool actionIsValidated(CBlockAction action);
