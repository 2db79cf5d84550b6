#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// What the program that owns some of a drive's parameters tells the library about writing
// them: the library itself knows parameters, values and ranges only. The base class is the
// library's own view: every writable parameter is a value, sent in one pass by a download and
// expected back as written, and a refusal has no reason beyond the drive's answer. A target
// holds its rules for its whole life (CTarget::SetWriteRules); they are asked on any thread
// that writes, so they keep no state.
class CWriteRules
{
public:
    enum class Pass
    {
        Skip,   // never sent from a stored set: an action, not a value
        First,  // in a request of its own before the others
        Normal, // with the others
        Last    // in a request of its own after the others
    };
    // Reads one register of the drive; false when it cannot.
    using ReadRegister = std::function<bool(int registerNumber, quint16* value)>;

    virtual ~CWriteRules() = default;

    // When DownloadAll sends the register with this value.
    virtual Pass downloadPass(int registerNumber, quint16 value) const;
    // Whether the drive reads the written value back as it was written (a command may act
    // and then read back as another value).
    virtual bool readsBackAsWritten(int registerNumber, quint16 value) const;
    // Whether the write is a command that changes the drive each time it arrives (a value
    // written twice is the same value; a command run twice does its work twice). Such a write
    // goes out once, never retried after a failed or spoiled answer.
    virtual bool changesDriveEachTime(int registerNumber, quint16 value) const;
    // Why the drive refused to take a value of the register in its present state (the drive's
    // Modbus exception 4), as a short text for the message ("program protected"), or empty.
    virtual QString stateRefusal(int registerNumber, const ReadRegister& read) const;

    // The library's own view, shared by every target without rules of its own.
    static const CWriteRules& none();
};
