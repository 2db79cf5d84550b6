/*
 * Turns what was typed or chosen for a connection into the texts and attribute word to store. A
 * request is checked completely before a result is assigned, so after a refusal the caller's
 * variables still hold their old contents. Inputs and outputs follow the same kinds, but only
 * inputs have a bit number and a constant flag, which the apmodel functions merge into the current
 * attribute word.
 */
#include "ConnectionEdit.h"

#include "ApModel.h"

#include <QRegularExpression>

namespace connectionedit {

namespace {

// The limit of six digits keeps later integer conversions from overflowing. It is not a 16-bit
// range check: 999999 passes.
bool isWholeNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d{1,6}$"));
    return pattern.match(text.trimmed()).hasMatch();
}

// The pointer number negated when inverted: "-" before a negative number would make no number.
QString pointerText(const QString& number, bool inverted)
{
    // Works on the number, not on the text: "-8409" inverted gives "8409", and "+8409" not
    // inverted gives "8409".
    const qint64 value = number.trimmed().toLongLong();
    return QString::number(inverted ? -value : value);
}

// The number at the start of a bit text, as the C library reads it; 0 without one.
int leadingNumber(const QString& text, bool* ok)
{
    // Text after the number is ignored: "7abc" gives 7, while "abc" and an empty text give 0 with
    // *ok true.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = pattern.match(text);
    *ok = true;
    if (!m.hasMatch())
        return 0;
    // The sign counts towards the six characters, so "-12345" is accepted and "-123456" sets *ok
    // to false.
    if (m.captured(1).size() > 6) {
        *ok = false;
        return 0;
    }
    return m.captured(1).toInt();
}

} // namespace

// An empty text is refused here, unlike in leadingNumber, because the pattern needs at least one
// digit.
bool parseBit(const QString& text, int* bit)
{
    if (!isWholeNumber(text))
        return false;
    const int value = text.trimmed().toInt();
    if (value < 0 || value > 15)
        return false;
    *bit = value;
    return true;
}

Refusal inputWrite(const Request& request, quint16 attribute, int k,
                   const QList<quint16>& candidates, InputWrite* write)
{
    switch (request.kind) {
    case Kind::Parameter: {
        int bit = 0;
        if (!parseBit(request.bitText, &bit))
            return Refusal::InvalidBit;
        // The range is tested before the cast: 73945 would wrap to 8409 in 16 bits and could match
        // a candidate that was not requested.
        if (request.registerNumber <= 0 || request.registerNumber > 0xFFFF ||
            !candidates.contains(quint16(request.registerNumber)))
            return Refusal::NotACandidate;
        write->inputText = QString::number(request.inverted ? -request.registerNumber
                                                            : request.registerNumber);
        write->attribute = apmodel::attributeAfterPointer(attribute, k, bit);
        return Refusal::None;
    }
    case Kind::Constant:
        if (!isWholeNumber(request.valueText))
            return Refusal::InvalidValue;
        // The text is stored as typed apart from outer blanks, so "+12" keeps its sign.
        write->inputText = request.valueText.trimmed();
        write->attribute = apmodel::attributeAfterConstant(attribute, k);
        return Refusal::None;
    case Kind::Advanced: {
        if (!isWholeNumber(request.valueText))
            return Refusal::InvalidValue;
        bool ok = false;
        const int bit = leadingNumber(request.bitText, &ok);
        if (!ok || bit < 0 || bit > 15)
            return Refusal::InvalidBit;
        write->inputText = pointerText(request.valueText, request.inverted);
        write->attribute = apmodel::attributeAfterPointer(attribute, k, bit);
        return Refusal::None;
    }
    case Kind::Undefined:
        write->inputText = QStringLiteral("0");
        write->attribute = apmodel::attributeAfterDisconnect(attribute, k);
        return Refusal::None;
    }
    // Reached only when kind holds a value outside the enumeration.
    return Refusal::InvalidValue;
}

// The bit text is ignored for outputs, and the candidate list limits only Parameter requests; an
// Advanced pointer may name a register outside it.
Refusal outputWrite(const Request& request, const QList<quint16>& candidates, QString* text)
{
    switch (request.kind) {
    case Kind::Parameter:
        if (request.registerNumber <= 0 || request.registerNumber > 0xFFFF ||
            !candidates.contains(quint16(request.registerNumber)))
            return Refusal::NotACandidate;
        *text = QString::number(request.inverted ? -request.registerNumber
                                                 : request.registerNumber);
        return Refusal::None;
    case Kind::Advanced:
        if (!isWholeNumber(request.valueText))
            return Refusal::InvalidValue;
        *text = pointerText(request.valueText, request.inverted);
        return Refusal::None;
    case Kind::Undefined:
        *text = QStringLiteral("0"); // no destination; an empty text is no number to store
        return Refusal::None;
    case Kind::Constant:
        return Refusal::NoConstantOutput;
    }
    return Refusal::InvalidValue;
}

} // namespace connectionedit
