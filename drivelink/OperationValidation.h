#pragma once

class CParameterAccess;
class CTarget;

// The check that every block operation and every pin pick goes through before it runs: 83.01
// must exist and be readable, and online the program must be in the edit state (83.01 = 2).
// Operation codes: 2 pick an output, 3 … 5 pick input 1 … 3, 14 change type, 15 insert after,
// 16 insert before, 17 remove, 18 … 20 open the connection dialog of input 1 … 3.
namespace opcheck {

enum Code
{
    PickOutput = 2,
    PickInput1 = 3,
    ChangeType = 14,
    InsertAfter = 15,
    InsertBefore = 16,
    RemoveBlock = 17,
    ConnectInput1 = 18,
    ConnectInput3 = 20
};

struct Verdict
{
    bool allowed = false;
    // 0 for none, else the string to show: a refusal (stop icon) when not allowed, a Yes/No
    // question when allowed (insert while block 16 is in use).
    int messageId = 0;
};

// Reads 83.01 through the access layer (online from the drive); a failed read leaves its text
// in the error storage. Codes outside 2 … 5 and 14 … 20 are refused without a message.
Verdict validateOperation(const CParameterAccess& access, CTarget* target, int code);

// The string a verdict shows: its own message, the unspecified validation error for a refusal
// without a text of its own; 0 for an operation allowed without a question.
int shownMessage(const Verdict& verdict);

} // namespace opcheck
