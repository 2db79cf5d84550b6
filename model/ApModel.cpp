/*
 * Computes the register numbers, register texts and attribute words of the AP program and splits
 * header texts into lines. The functions keep no state, so they can be called in any order. Block
 * numbers pass validBlock and input numbers validInput before any arithmetic or shift, which is
 * what yields the neutral answers. The block registers build on typeRegister and
 * outputSignalRegister, and the lists and range tests are derived from these.
 */
#include "ApModel.h"

#include "zdrbo32/OnlineMessages.h"

namespace apmodel {

namespace {

bool validBlock(int n)
{
    return n >= 1 && n <= kBlockCount;
}

bool validInput(int k)
{
    return k >= 1 && k <= kInputCount;
}

// Group 83 with count 6 gives "8301" … "8306". The index has two digits, so a count above 99 would
// run into the next group.
QStringList numberedRegisters(int group, int count)
{
    QStringList registers;
    for (int i = 1; i <= count; ++i)
        registers << QString::number(group * 100 + i);
    return registers;
}

struct HeaderField
{
    const char* name;
    int lines;
};

// Indexed by register index less one: entry 0 is 600.01. A reordered entry would put its name and
// line count on another register.
const HeaderField kHeaderFields[kHeaderFieldCount] = {
    {"Based on", 1},  {"Customer", 2},    {"Cust.Doc.No", 1},  {"Date", 1},
    {"Prepared", 1},  {"Approved", 1},    {"Project name", 3}, {"Title", 4},
    {"Doc. des.", 2}, {"Resp. dept.", 1}, {"Doc. No", 2}};

} // namespace

QList<int> blockRegisters(int n)
{
    if (!validBlock(n))
        return {};
    // The order must stay that of BlockRole. The output signal lies outside the stride of six:
    // block 2 gives 8410 … 8415, then 8602.
    const int b = typeRegister(n);
    return {b, b + 1, b + 2, b + 3, b + 4, b + 5, outputSignalRegister(n)};
}

int typeRegister(int n)
{
    return validBlock(n) ? kTypeRegister + kBlockRegisterStride * (n - 1) : 0;
}

QStringList blockParameterNumbers(int n)
{
    QStringList texts;
    for (int r : blockRegisters(n))
        texts << QString::number(r);
    return texts;
}

int outputRegister(int n)
{
    // The check is repeated here because typeRegister's 0 plus RoleOutput would give 5 instead of
    // 0.
    return validBlock(n) ? typeRegister(n) + RoleOutput : 0;
}

int outputSignalRegister(int n)
{
    return validBlock(n) ? kOutputSignalGroup * 100 + n : 0;
}

bool isStepMode(int mode)
{
    return mode == ModeSingleCycle || mode == ModeSingleStep;
}

bool downloadNeedsEditMode(int storedMode)
{
    return storedMode != ModeEdit;
}

bool isBlockRegister(int r)
{
    // The blocks follow each other without gaps, so one range covers them: 8404 up to 8404 + 6 ×
    // 15 + 5 = 8499.
    return r >= kTypeRegister && r <= outputRegister(kBlockCount);
}

bool isProgramRegister(int r)
{
    return r == kTimeLevelRegister || isBlockRegister(r) ||
           (r >= outputSignalRegister(1) && r <= outputSignalRegister(kBlockCount));
}

bool isActionRegister(int r)
{
    return r == kEditCommandRegister || r == kPassCodeRegister;
}

bool changesDriveEachTime(int r, int value)
{
    return (r == kModeRegister && isStepMode(value)) ||
           (r == kEditCommandRegister && (value == EditInsert || value == EditDelete));
}

QList<int> applicationGroups()
{
    return {kDataStorageGroup, kControlGroup, kBlockGroup, kConstantGroup, kOutputSignalGroup};
}

bool isApplicationGroup(int group)
{
    return applicationGroups().contains(group);
}

bool isHeaderRegister(int registerNumber)
{
    return registerNumber / 100 == kHeaderGroup;
}

// Only an exact output register counts, with either sign: -8415 gives block 2, while 8414, that
// block's attribute, gives kNoSourceBlock.
int sourceBlock(int pointerValue)
{
    const int v = pointerValue < 0 ? -pointerValue : pointerValue;
    for (int n = 1; n <= kBlockCount; ++n) {
        if (outputRegister(n) == v)
            return n;
    }
    return kNoSourceBlock;
}

bool constantFlag(quint16 attribute, int k)
{
    return validInput(k) && (attribute & (1u << (11 + k))) != 0;
}

int bitNumber(quint16 attribute, int k)
{
    return validInput(k) ? (attribute >> (4 * (k - 1))) & 0xF : 0;
}

quint16 attributeAfterPointer(quint16 attribute, int k, int bit)
{
    // Each mask clears input k's bit number and its constant flag and keeps the rest. For k = 2,
    // 0xDF0F drops bits 4 … 7 and 13; bit number 5 then puts 0x50 in their place.
    static const quint16 keep[kInputCount] = {0xEFF0, 0xDF0F, 0xB0FF};
    if (!validInput(k))
        return attribute;
    return static_cast<quint16>((attribute & keep[k - 1]) | ((bit & 0xF) << (4 * (k - 1))));
}

quint16 attributeAfterConstant(quint16 attribute, int k)
{
    if (!validInput(k))
        return attribute;
    // Only the flag is set, bit 12, 13 or 14; the input's bit number stays as it was.
    return static_cast<quint16>(attribute | (1u << (11 + k)));
}

// Clears the flag alone. The input still counts as in use by inputInUse until its value is 0 too.
quint16 attributeAfterDisconnect(quint16 attribute, int k)
{
    if (!validInput(k))
        return attribute;
    return static_cast<quint16>(attribute & ~(1u << (11 + k)));
}

bool inputInUse(qint16 inputValue, quint16 attribute, int k)
{
    return inputValue != 0 || constantFlag(attribute, k);
}

QString registerText(const QString& groupText, const QString& indexText)
{
    return groupText + indexText;
}

QString displayText(const QString& groupText, const QString& indexText)
{
    return groupText + QLatin1Char('.') + indexText;
}

QString displayTextOfRegister(int registerNumber)
{
    // The parameter library's form of a register number, with the pointer's sign.
    const QString text = COnlineMessages::registerText(qAbs(registerNumber));
    return registerNumber < 0 ? QLatin1Char('-') + text : text;
}

QStringList controlRegisters()
{
    return numberedRegisters(kControlGroup, 6);
}

QStringList statusRegisters()
{
    return numberedRegisters(kBlockGroup, 3);
}

QStringList constantRegisters()
{
    return numberedRegisters(kConstantGroup, kConstantCount);
}

QStringList dataStorageRegisters()
{
    return numberedRegisters(kDataStorageGroup, kDataStorageCount);
}

QStringList headerRegisters()
{
    return numberedRegisters(kHeaderGroup, kHeaderFieldCount);
}

QString headerFieldName(int field)
{
    if (field < 0 || field >= kHeaderFieldCount)
        return QString();
    return QString::fromLatin1(kHeaderFields[field].name);
}

int headerFieldLines(int field)
{
    if (field < 0 || field >= kHeaderFieldCount)
        return 0;
    return kHeaderFields[field].lines;
}

QString headerLine(const QString& text, int i)
{
    if (text == QLatin1String(" ") || i < 1)
        return QString();
    const QString mark = headerLineMark();
    QString rest = text;
    // Each pass drops one line with its mark, so that rest begins at line i. For a two-line text,
    // i = 2 takes one pass and i = 3 runs out of marks and gives an empty line.
    for (int skip = 1; skip < i; ++skip) {
        const int at = rest.indexOf(mark);
        if (at < 0)
            return QString();
        rest = rest.mid(at + mark.size());
    }
    const int end = rest.indexOf(mark);
    QString line = end < 0 ? rest : rest.left(end);
    line.remove(QLatin1Char('\t'));
    line.remove(QLatin1Char(';'));
    return line;
}

QStringList headerLines(const QString& text, int minimum)
{
    // Marks separate lines, so two marks make three lines. A larger minimum pads the list, as
    // headerLine answers with an empty text past the last mark.
    const int present = text == QLatin1String(" ") ? 0 : text.count(headerLineMark()) + 1;
    QStringList lines;
    for (int i = 1; i <= qMax(present, minimum); ++i)
        lines << headerLine(text, i);
    return lines;
}

} // namespace apmodel
