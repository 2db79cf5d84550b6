#include "Parameter.h"

#include "texts/Texts.h"

#include "DataType.h"
#include "LibraryMessages.h"
#include "NumberText.h"
#include "ParameterGroup.h"

#include <cmath>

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
    const QString shown = m_secret ? QStringLiteral("****") : QString::number(value);
    const DataTypeRange anyWord = dataTypeRange(DataTypeUnchecked);
    if (!anyWord.contains(value)) {
        *error = CLibraryMessages::text(CLibraryMessages::ParameterOutsideRange)
                     .arg(GetNumberText(), shown, shortNumber(anyWord.low),
                          shortNumber(anyWord.high));
        return false;
    }
    // The value as this parameter's data type reads the word.
    const quint16 word = quint16(value);
    const double asType = isSignedDataType(m_dataType) ? double(qint16(word)) : double(word);
    double low = m_minimum;
    double high = m_maximum;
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
    if (writeThrough && !Write()) {
        m_value = old;
        return false;
    }
    return true;
}

bool CParameter::SetValue(const QString& text)
{
    for (int pass = 0; pass < 2; ++pass) {
        const Qt::CaseSensitivity cs = pass == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (const CValueListEntry& e : m_valueList)
            if (e.text.compare(text, cs) == 0)
                return SetValue(e.value, false);
    }
    bool isInt = false;
    const int number = text.trimmed().toInt(&isInt);
    if (m_listMode != ValueListOnly && isInt)
        return SetValue(number, false);
    SetLastError(
        CLibraryMessages::text(CLibraryMessages::NotInValueList).arg(GetNumberText(), text));
    return false;
}

bool CParameter::SetStringValue(const QString& text)
{
    for (const CValueListEntry& e : m_valueList)
        if (e.text == text)
            return SetValue(e.value, false);
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!IsNumber(number)) {
        if (m_listMode != NoValueList)
            return SetValue(text); // the list lookup ignoring case, with its error
        SetLastError(CLibraryMessages::text(CLibraryMessages::NotANumber)
                         .arg(GetNumberText(), m_secret ? QStringLiteral("****") : text));
        return false;
    }
    const double shown = number.toDouble();
    const double raw = std::round(shown * std::pow(10.0, m_decimals));
    // A shown number is the data type's reading of the whole word: signed only for S16, either
    // for the unchecked type. U8's narrower range and the parameter's own are accepts()'s.
    const DataTypeRange word = dataTypeRange(m_dataType == DataTypeU8 ? DataTypeU16 : m_dataType);
    const double low = word.low;
    const double high = word.high;
    if (raw < low || raw > high) {
        SetLastError(CLibraryMessages::text(CLibraryMessages::ParameterOutsideRange)
                         .arg(GetNumberText(), m_secret ? QStringLiteral("****") : text.trimmed(),
                              shortNumber(low), shortNumber(high)));
        return false;
    }
    return SetValue(int(raw), false);
}

const CValueListEntry* CParameter::entryOf(quint16 word) const
{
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
    const int value = GetSignedValue();
    if (m_decimals > 0)
        return dtoa(value / std::pow(10.0, m_decimals), m_decimals);
    return QString::number(value);
}

void CParameter::setDriveValue(quint16 word)
{
    m_value = word;
    m_actual = word;
}

void CParameter::SetValueList(const QVector<CValueListEntry>& list)
{
    m_valueList = list;
    if (m_valueList.isEmpty())
        m_listMode = NoValueList;
    else if (m_listMode == NoValueList)
        m_listMode = ValueListOnly;
}

void CParameter::collectForWrite(std::vector<CParameter*>* out)
{
    if (m_driveParameter)
        out->push_back(this);
}
