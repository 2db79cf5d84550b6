#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// What an OK of the connection dialog writes, as pure rules over the typed texts and the
// current attribute word, shared by the dialog and quillon-cli connect / output. Input k of a
// block gets its input word first and then its attribute word; an output gets its output
// signal (86.n). Nothing here writes: the caller stores the words through the access layer.
namespace connectionedit {

enum class Kind
{
    Parameter, ///< a pointer to one of the candidate registers, maybe inverted
    Constant,  ///< a number kept in the input itself (inputs only)
    Advanced,  ///< a free pointer number, maybe inverted
    Undefined  ///< not connected
};

enum class Refusal
{
    None,
    InvalidBit,      ///< the bit is no whole number in 0 … 15 ("Given bit value was invalid.")
    InvalidValue,    ///< the constant or pointer is no number ("Given value was invalid.")
    NotACandidate,   ///< the register is not one the description file offers for this end
    NoConstantOutput ///< an output cannot hold a constant
};

struct Request
{
    Kind kind = Kind::Undefined;
    int registerNumber = 0; ///< Parameter: the register pointed to (8409)
    QString valueText;      ///< Constant: the number; Advanced: the pointer number
    QString bitText;        ///< Parameter and Advanced on inputs: the bit number, "" for 0
    bool inverted = false;  ///< Parameter and Advanced: the pointer is negated
};

// The texts an OK writes, in this order.
struct InputWrite
{
    QString inputText;      ///< "8409", "-8409", the constant's text, or "0"
    quint16 attribute = 0;  ///< the attribute word after the change
};

// Input k (1 … 3) of a block whose attribute word is `attribute`: the input word and the new
// attribute (input k's bit number and constant flag; every other bit kept), or a refusal.
// `candidates` are the description file's input signals; a Parameter request must name one.
// A Parameter request's bit is required and must be 0 … 15; an Advanced request's bit is
// the number at the start of its bit text (0 when there is none).
Refusal inputWrite(const Request& request, quint16 attribute, int k,
                   const QList<quint16>& candidates, InputWrite* write);

// A block's output signal: the text for 86.n ("2101", "-2101", "0" for none), or a refusal.
// `candidates` are the description file's output destinations.
Refusal outputWrite(const Request& request, const QList<quint16>& candidates, QString* text);

// A whole bit number 0 … 15 (blanks around it allowed); false otherwise.
bool parseBit(const QString& text, int* bit);

} // namespace connectionedit
