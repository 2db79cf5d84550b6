#pragma once

#include <QString>

class CTarget;

// The writes of one block's wiring and type, through the access layer (online straight to the
// drive, offline into the local values; a failed write restores the old value and leaves its
// text in the error storage). Blocks are 1 … 16, inputs 1 … 3; each is false when a register
// is missing or a write failed.

// Input k of block n points to sourceRegister ("%d"), then its constant flag is cleared.
bool connectBlockInput(CTarget* target, int n, int k, int sourceRegister);
// Input k of block n to "0", then its constant flag is cleared.
bool disconnectBlockInput(CTarget* target, int n, int k);
// Block n's type parameter to the value text (a block type name).
bool setBlockTypeText(CTarget* target, int n, const QString& text);
