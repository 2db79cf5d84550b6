#pragma once

#include <QList>
#include <QString>

class CDecodedProgram;
class CDescriptionFile;
class CParameterGroup;

// One mistake (or doubtful spot) the program check found. Blocks are numbers 1 … 16, the block
// the finding is about first; registers are register numbers (8409, 1201), the one the finding
// is about first.
struct CProgramFinding
{
    enum Severity
    {
        Error,   // the drive faults or the program cannot do what it says
        Warning, // the program runs, but a block cannot work as its type means
        Note     // worth a look; often intended
    };

    enum Rule
    {
        SharedDestination,      // blocks[0] and the earlier blocks[1] write registers[0]
        DataStorageDestination, // blocks[0] writes registers[0], the pointer that connects
                                // data storage registers[1]
        ReadOnlyDestination,    // blocks[0] writes registers[0], which is read-only
        MissingDestination,     // blocks[0] writes registers[0], which the drive lacks
        ControlDestination,     // blocks[0] writes registers[0], a program control parameter
        MissingSource,          // input `input` of blocks[0] reads registers[0], which the
                                // drive lacks
        EmptySource,            // input `input` of blocks[0] reads the output registers[0] of
                                // the empty block blocks[1]
        UnconnectedInput,       // input `input` of blocks[0] is needed and not connected
        IgnoredInput,           // input `input` of blocks[0] is connected, the type ignores it
        LaterSource,            // input `input` of blocks[0] reads blocks[1]'s output, which
                                // is computed later in the cycle (or is its own)
        ZeroDivisor,            // input `input` of blocks[0], the divisor, is the constant 0
        ZeroTime,               // input `input` of blocks[0], a time, is the constant 0
        TimeLevelOff,           // registers[0] (83.04) is Off while registers[1] (83.01) starts
        UnusedOutput            // nothing reads blocks[0]'s output registers[0]
    };

    Rule rule = SharedDestination;
    Severity severity = Error;
    QList<int> blocks;
    QList<int> registers;
    int input = 0;    // 1 … 3 for the input rules, else 0
    QString typeName; // the block type's name for the input rules

    bool operator==(const CProgramFinding& other) const;
};

// The check of a whole program as the drive will run it: a pure function of the decoded
// program, the parameter tree it came from (which parameters the drive has, which are
// read-only) and the description file (the data storage pointers; may be null). Findings come
// block by block (block 1 first, then the program-wide ones), errors before warnings before
// notes within a block.
QList<CProgramFinding> checkProgram(CParameterGroup* root, const CDecodedProgram& program,
                                    const CDescriptionFile* description);

// Whether any finding is an error or a warning (what makes the check fail).
bool hasErrorOrWarning(const QList<CProgramFinding>& findings);
// How many findings have this severity.
int countOf(const QList<CProgramFinding>& findings, CProgramFinding::Severity severity);
