#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The AP program's parameters and encodings: pure functions of block numbers and parameter
// values. Blocks are 1 … 16, inputs 1 … 3; a register is group × 100 + index (8409 is 84.09),
// written as decimal text for every lookup. Arguments outside their range give the neutral
// answer stated per function, never undefined behaviour.
namespace apmodel {

constexpr int kBlockCount = 16;
constexpr int kInputCount = 3;
constexpr int kNoSourceBlock = 17; // "no source block"; also 83.03's operand "whole program"
constexpr int kConstantCount = 10;
constexpr int kDataStorageCount = 12;
constexpr int kHeaderFieldCount = 11;
constexpr int kTypeRegister = 8404;
constexpr int kBlockRegisterStride = 6;

// Values of 83.01 and 83.02.
enum ApMode
{
    ModeStop = 0,
    ModeStart = 1,
    ModeEdit = 2,
    ModeSingleCycle = 3,
    ModeSingleStep = 4
};
enum ApEdit
{
    EditNone = 0,
    EditInsert = 1,
    EditDelete = 2,
    EditProtect = 3,
    EditUnprotect = 4
};

// Roles of block n's seven parameters, in the order of blockParameterNumbers.
enum BlockRole
{
    RoleType,
    RoleInput1,
    RoleInput2,
    RoleInput3,
    RoleAttribute,
    RoleOutput,
    RoleOutputSignal,
    BlockRoleCount
};

// The seven register numbers / texts of block n: type, inputs 1 … 3, attribute, output, output
// signal ("8404" … "8409", "8601" for n = 1). Empty for n outside 1 … 16.
QList<int> blockRegisters(int n);
QStringList blockParameterNumbers(int n);
// Block n's output register, 8409 + 6(n − 1); 0 for n outside 1 … 16.
int outputRegister(int n);
// The block whose output register is |v|, else kNoSourceBlock.
int sourceBlock(int pointerValue);

// Attribute word: bit 11 + k is input k's constant flag, bits 4(k − 1) … 4(k − 1) + 3 its bit
// number; bit 15 is never touched. k outside 1 … 3: false / 0 / the attribute unchanged.
bool constantFlag(quint16 attribute, int k);
int bitNumber(quint16 attribute, int k);
quint16 attributeAfterPointer(quint16 attribute, int k, int bit);
quint16 attributeAfterConstant(quint16 attribute, int k);
quint16 attributeAfterDisconnect(quint16 attribute, int k);

// Input k is in use when its value is not 0 or its constant flag is set.
bool inputInUse(qint16 inputValue, quint16 attribute, int k);

// "%s%s" and "%s.%s" of a group's and a parameter's index texts.
QString registerText(const QString& groupText, const QString& indexText);
QString displayText(const QString& groupText, const QString& indexText);
// The display form of a register number as the model writes it: 8409 → "84.09",
// 60011 → "600.11", 1901 → "19.01". Used where no parameter (and so no index text) exists.
QString displayTextOfRegister(int registerNumber);

// The fixed register texts: 83.01 … 83.06, 84.01 … 84.03, 85.01 … 85.10, 19.01 … 19.12,
// 600.01 … 600.11.
QStringList controlRegisters();
QStringList statusRegisters();
QStringList constantRegisters();
QStringList dataStorageRegisters();
QStringList headerRegisters();

// The header block fields, index 0 … 10 for 600.01 … 600.11: name and number of lines shown.
QString headerFieldName(int field);
int headerFieldLines(int field);

// The header field's line mark: the two characters backslash and n (not a line feed).
inline QString headerLineMark()
{
    return QStringLiteral("\\n");
}
// Line i (1-based) of a header field text: " " is an empty field; tabs and ";" are left out.
QString headerLine(const QString& text, int i);
// Every line of a header field text, at least `minimum` of them (an empty field has none).
QStringList headerLines(const QString& text, int minimum = 0);

} // namespace apmodel
