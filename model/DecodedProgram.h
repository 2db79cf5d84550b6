#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CDescriptionFile;
class CParameterGroup;

// One input of a block as its parameter values encode it. Values are the signed 16-bit word.
struct CDecodedInput
{
    int k = 0;
    bool present = false; // the input parameter exists
    int value = 0;
    bool constant = false;
    int bit = 0;
    bool wordInput = true;
    bool inUse = false;
    int sourceBlock = 17; // apmodel::kNoSourceBlock
    QString text;         // the block's pointer text (inputPointerText), "" when hidden
    // What the input's online value label shows (without its leading blank): the value of the
    // parameter the pointer names (its bit on a bit input); empty for a constant, a pointer 0
    // or a pointer to nothing. valueFound is false when the input, its attribute or the
    // parameter pointed to is missing.
    QString valueText;
    bool valueFound = false;

    bool operator==(const CDecodedInput& other) const;
    bool operator!=(const CDecodedInput& other) const { return !(*this == other); }
};

struct CDecodedBlock
{
    int n = 0;
    bool present = false; // all seven parameters exist
    int type = 0;
    QString typeName; // the type parameter's value text
    bool inUse = false;
    int attribute = 0;
    int output = 0;       // the output as its data type reads it
    int outputSignal = 0; // ± the destination's register, 0 none
    QString outputText;   // the output's value text
    // How many of the description file's pointer parameters point to the block's output (a
    // block input only while it is not a constant); -1 without the list or when one of its
    // registers is missing. Only the whole program's decode counts them.
    int users = -1;
    QList<CDecodedInput> inputs;

    bool operator==(const CDecodedBlock& other) const;
    bool operator!=(const CDecodedBlock& other) const { return !(*this == other); }
};

// Block b and input k (1 … 3) of a block input register (8405 → 1, 1); false otherwise.
bool blockInputOfRegister(int registerNumber, int* block, int* input);

// Whether the parameter with this register and (signed) value points to a block output
// register: its value is the register or its negative, and a block input only while its
// constant flag (in its block's attribute under root) is clear.
bool pointsToOutput(CParameterGroup* root, int registerNumber, int value, int outputRegister);

// Block n (1 … 16) alone, as the whole program's decode reads it (users stays -1); missing
// registers are appended to missing when it is given.
CDecodedBlock decodeBlock(CParameterGroup* root, int n, const CDescriptionFile* description,
                          QStringList* missing = nullptr);

// A parameter of a fixed role (constants, data storage, control) and its value.
struct CDecodedValue
{
    QString registerText;
    bool present = false;
    bool secret = false; // the pass code: value 0, text "****"
    int value = 0;       // as the parameter's data type reads it
    QString valueText;   // GetStringValue
};

// A decoded view of the AP program held by a parameter tree: what every block, constant, data
// storage parameter, header field and control parameter holds. Decoding only reads; registers
// the tree lacks are listed in `missing` and decode as absent, never as an error.
class CDecodedProgram
{
public:
    // The description file (may be null) decides bit inputs and the pointer texts' bit suffix.
    void decode(CParameterGroup* root, const CDescriptionFile* description);

    QString name;
    QList<CDecodedBlock> blocks;       // 16, block 1 first
    QList<CDecodedValue> constants;    // 85.01 … 85.10
    QList<CDecodedValue> dataStorage;  // 19.01 … 19.12
    QList<CDecodedValue> control;      // 83.01 … 83.06, 84.01 … 84.03
    QMap<QString, QStringList> header; // register text → lines; empty without group 600
    QStringList missing;               // register texts the tree does not hold

    // The value of a control parameter ("8306"), 0 when it is missing.
    int controlValue(const QString& registerText) const;

    // Every pointer the program holds (block inputs that are pointers, output signals) whose
    // register the tree does not hold, as "84.05 -> 9999" texts; empty when all resolve.
    QStringList unresolvedPointers(CParameterGroup* root) const;
};
