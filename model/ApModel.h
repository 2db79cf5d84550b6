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
constexpr int kNoSourceBlock = 17; // "no source block"
constexpr int kWholeProgram = 17;  // 83.03's operand of a delete that removes every block
constexpr int kConstantCount = 10;
constexpr int kDataStorageCount = 12;
constexpr int kHeaderFieldCount = 11;
constexpr int kTypeRegister = 8404;
constexpr int kBlockRegisterStride = 6;

// The groups of the AP program; the first five are what the drive holds of it ("the
// application"), the header group lives only in the editor's parameter set and its files.
constexpr int kDataStorageGroup = 19;
constexpr int kControlGroup = 83;
constexpr int kBlockGroup = 84;
constexpr int kConstantGroup = 85;
constexpr int kOutputSignalGroup = 86;
constexpr int kHeaderGroup = 600;

// The control and status parameters.
constexpr int kModeRegister = 8301;        // 83.01 mode command and state (ApMode)
constexpr int kEditCommandRegister = 8302; // 83.02 edit command (ApEdit)
constexpr int kOperandRegister = 8303;     // 83.03 block operand of the edit command
constexpr int kTimeLevelRegister = 8304;   // 83.04
constexpr int kPassCodeRegister = 8305;    // 83.05, written just before protect or unprotect
constexpr int kBreakpointRegister = 8306;  // 83.06 the marked block, 0 none
constexpr int kStatusRegister = 8401;      // 84.01 AP status (ApStatus bits)
constexpr int kFaultedRegister = 8402;     // 84.02 the parameter a fault stopped the program at
constexpr int kCurrentBlockRegister = 8403; // 84.03 the block a stepping mode is at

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
// Bits of the AP status 84.01.
enum ApStatus : quint16
{
    StatusRunning = 0x01,
    StatusEditing = 0x02,
    StatusFaulted = 0x08,
    StatusProtected = 0x10
};

// The step commands of the two stepping modes (3, 4): each runs one cycle or one block, after
// which 83.01 reads back as the mode the drive left, not as the value written.
bool isStepMode(int mode);
// A program goes to the drive in edit mode, the only one in which the drive takes its blocks,
// time level and output signals: a download whose stored 83.01 is not edit changes it to edit
// first (and tells the user so).
bool downloadNeedsEditMode(int storedMode);
// The block parameters 84.04 … 84.99, the six of each of the 16 blocks.
bool isBlockRegister(int registerNumber);
// The registers the drive takes only in edit and unprotected: the block parameters 84.04 …
// 84.99, the output signals 86.01 … 86.16 and the time level 83.04.
bool isProgramRegister(int registerNumber);
// The control registers that are actions, not values: the edit command 83.02 and the pass code
// 83.05 are never sent from a stored program.
bool isActionRegister(int registerNumber);
// The writes that change the drive each time they run, so that sending one twice does the
// work twice: a step (83.01 = 3, 4) and a block insert or delete (83.02 = 1, 2). Protect and
// unprotect and every other value leave the same drive however often they arrive.
bool changesDriveEachTime(int registerNumber, int value);

// The groups the drive holds of the program, in the order 19, 83, 84, 85, 86: a download of
// "the application" writes these and no other.
QList<int> applicationGroups();
bool isApplicationGroup(int group);
// Whether the register is a header field (group 600), which only the editor keeps.
bool isHeaderRegister(int registerNumber);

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
// Block n's type register b = 8404 + 6(n − 1); its role r is register b + r (RoleType …
// RoleOutput). 0 for n outside 1 … 16.
int typeRegister(int n);
// Block n's output register, 8409 + 6(n − 1); 0 for n outside 1 … 16.
int outputRegister(int n);
// Block n's output signal 86.n (8600 + n); 0 for n outside 1 … 16.
int outputSignalRegister(int n);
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
