#pragma once

#include <QList>
#include <QString>

class CDescriptionFile;
class CParameterGroup;

// One difference between two parameter sets, as the engineer reads it: where ("Block 3 input
// 2", "12.05 Speed ramp"), and the value in each set as the rest of the program shows it (in
// the parameter's unit with its decimals, a pointer as its register text). A value the set
// does not hold is "-".
struct CProgramDifference
{
    enum Section
    {
        Program,     // the blocks and the time level
        Constants,   // 85.01 … 85.10
        DataStorage, // 19.01 … 19.12
        Header,      // 600.01 … 600.11
        Other        // every other parameter, by group and index
    };

    // What the difference is about, so that a list in another language can name it: a block's
    // type, input (index 1 … 3), attribute, output destination, output users or output value,
    // the time level, a constant or data storage row (index 1 … 10, 1 … 12), a header field
    // (index 0 … 10, as apmodel::headerFieldName) or any other parameter.
    enum Aspect
    {
        Parameter,
        BlockType,
        BlockInput,
        BlockAttribute,
        BlockOutputDestination,
        BlockOutputUsers,
        BlockOutput,
        TimeLevel,
        Constant,
        DataStorageRow,
        HeaderField
    };

    Section section = Other;
    Aspect aspect = Parameter;
    int index = 0;        // the input, row or header field the aspect names, else 0
    int block = 0;        // the block it concerns (1 … 16), 0 for none
    QString registerText; // "84.05", "12.05": the parameter shown, its display form
    QString where;        // "Block 3 input 2", "12.05 Speed ramp"
    QString before;       // the first set's value
    QString after;        // the second set's value

    // "12.05 Speed ramp: 200 → 300"
    QString text() const;
    bool operator==(const CProgramDifference& other) const;
};

// The value of a block input or output destination that is connected to nothing ("none"), as
// the comparison writes it; a list in another language shows its own word instead.
QString unconnectedText();

// The section's name as the lists show it ("Program", "Constants", "Data storage", "Header",
// "Other parameters") and its key in JSON ("program" … "other").
QString sectionName(CProgramDifference::Section section);
QString sectionKey(CProgramDifference::Section section);

// Compares the program and parameters of two parameter trees, first → second: every block's
// type, inputs (pointer, constant, bit, inverted), attribute, output destination and output
// users, the constants, data storage pointers, header fields and time level, then every other
// parameter by group and index. The pass code 83.05 and the edit command 83.02 are never
// compared; read-only measured values (types 2, 4, 8) and the block outputs only with
// `all`. The description file (may be null) decides bit inputs and the output users. Equal
// sets give an empty list; the order is section by section, block by block, register order.
QList<CProgramDifference> compareParameterSets(CParameterGroup* first, CParameterGroup* second,
                                               const CDescriptionFile* description,
                                               bool all = false);
