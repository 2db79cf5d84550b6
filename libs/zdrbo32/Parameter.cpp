/*
 * Holds one 16-bit drive word, decides which new words it takes and how it is shown. SetValue
 * passes a candidate through accepts, stores it and, on request, sends it with the inherited
 * Write; words that come from the drive skip that check through setDriveValue. The data type
 * decides whether the word is read as signed, both for range checks and for display.
 */
#include "Parameter.h"

#include "texts/Texts.h"

#include "DataType.h"
#include "LibraryMessages.h"
#include "NumberText.h"
#include "ParameterGroup.h"
#include "ShownValue.h"

namespace {

QString shortNumber(double value)
{
    return QString::number(value, 'g', 10);
}

} // namespace

CParameter::CParameter(CParameterGroup* parent, const QString& index, const QString& name,
                       int registerNumber, int typeCode, double minimum, double maximum,
                       int scaling, const QString& unit, int dataType,
                       const QVector<CValueListEntry>& valueList, int valueListMode)
    : CParameterSet(parent, index, name), m_register(registerNumber), m_typeCode(typeCode),
      m_dataType(dataType), m_minimum(minimum), m_maximum(maximum), m_scaling(scaling),
      m_unit(unit), m_valueList(valueList)
{
    // A mode outside the enum counts as NoValueList, and so does any mode that comes with an empty
    // list.
    m_listMode = valueListMode == ValueListOnly || valueListMode == ValueListAndValue
                     ? valueListMode
                     : NoValueList;
    if (m_valueList.isEmpty())
        m_listMode = NoValueList;
}

CParameter::CParameter(CParameterGroup* parent, const CParameterSpec& spec, bool driveParameter)
    : CParameterSet(parent, indexText(spec.index), spec.name), m_register(spec.registerNumber()),
      m_value(spec.defaultValue), m_actual(spec.defaultValue), m_typeCode(spec.typeCode),
      m_dataType(spec.dataType), m_minimum(spec.minimum), m_maximum(spec.maximum),
      m_decimals(spec.decimals), m_unit(spec.unit), m_role(spec.role),
      m_driveParameter(driveParameter), m_driveWritable(driveParameter && !spec.isReadOnly()),
      m_secret(spec.secret), m_valueList(spec.valueList)
{
    if (!m_valueList.isEmpty())
        m_listMode = spec.mixedList ? ValueListAndValue : ValueListOnly;
}

int CParameter::GetSignedValue() const
{
    return isSignedDataType(m_dataType) ? int(qint16(m_value)) : int(m_value);
}

QString CParameter::GetNumberText() const
{
    const QString group = GetParent() ? GetParent()->GetIndex() : CTexts::string(CTexts::kNotAvailable);
    return group + QLatin1Char('.') + GetIndex();
}

bool CParameter::accepts(int value, QString* error) const
{
    // Both messages below use this text, so the refused number of a secret does not reach
    // GetLastError.
    const QString shown = m_secret ? QStringLiteral("****") : QString::number(value);
    const DataTypeRange anyWord = dataTypeRange(DataTypeUnchecked);
    // This has to come before the cast to 16 bits, which would wrap 70000 to 4464 and might then
    // pass.
    if (!anyWord.contains(value)) {
        *error = CLibraryMessages::text(CLibraryMessages::ParameterOutsideRange)
                     .arg(GetNumberText(), shown, shortNumber(anyWord.low),
                          shortNumber(anyWord.high));
        return false;
    }
    // The value as this parameter's data type reads the word.
    const quint16 word = quint16(value);
    // -8409 becomes the word 57127; a signed type compares it with the limits as -8409, an
    // unsigned one as 57127.
    const double asType = isSignedDataType(m_dataType) ? double(qint16(word)) : double(word);
    double low = m_minimum;
    double high = m_maximum;
    // Two zero limits mean that no range was given, so the data type's own range applies; without
    // a known one every word passes.
    if (low == 0 && high == 0) {
        const DataTypeRange range = dataTypeRange(m_dataType);
        if (m_dataType == DataTypeUnchecked || !range.known)
            return true;
        low = range.low;
        high = range.high;
    }
    if (asType < low || asType > high) {
        *error = CLibraryMessages::text(CLibraryMessages::ParameterOutsideRange)
                     .arg(GetNumberText(), m_secret ? shown : shortNumber(asType), shortNumber(low),
                          shortNumber(high));
        return false;
    }
    return true;
}

bool CParameter::SetValue(int value, bool writeThrough)
{
    QString error;
    if (!accepts(value, &error)) {
        SetLastError(error);
        return false;
    }
    const quint16 old = m_value;
    m_value = quint16(value);
    // On failure transferList restores what it found on entry, which is already the new word, so
    // the older one has to be put back here.
    if (writeThrough && !Write()) {
        m_value = old;
        return false;
    }
    return true;
}

const CValueListEntry* CParameter::entryOf(quint16 word) const
{
    // A list may name a word in either form: entries -1 and 65535 both match the word 65535, and
    // the first in the list wins.
    const int asSigned = int(qint16(word));
    for (const CValueListEntry& e : m_valueList)
        if (e.value == int(word) || e.value == asSigned)
            return &e;
    return nullptr;
}

QString CParameter::GetStringValue() const
{
    if (m_secret)
        return QStringLiteral("****");
    if (const CValueListEntry* e = entryOf(m_value))
        return e->text;
    return shownvalue::text(GetSignedValue(), m_decimals);
}

void CParameter::setDriveValue(quint16 word)
{
    m_value = word;
    m_actual = word;
}

void CParameter::SetValueList(const QVector<CValueListEntry>& list)
{
    m_valueList = list;
    // A parameter already in ValueListAndValue mode keeps it when it gets another non-empty list.
    if (m_valueList.isEmpty())
        m_listMode = NoValueList;
    else if (m_listMode == NoValueList)
        m_listMode = ValueListOnly;
}

void CParameter::collectForWrite(std::vector<CParameter*>* out)
{
    // A parameter written by itself is sent even if it is not marked writable; the filter on
    // IsDriveWritable is in the group's override.
    if (m_driveParameter)
        out->push_back(this);
}
