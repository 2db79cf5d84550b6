/*
 * Holds the current raw 16-bit word of each parameter in the drive database and converts between
 * words and numbers by data type. Reads and writes by raw value are unchecked; accepts judges a
 * word before it is written, while setNumber forces a number into range.
 */
#include "RegisterStore.h"

#include "zdrbo32/DataType.h"

#include <algorithm>
#include <cmath>

CRegisterStore::CRegisterStore(const CDriveDatabase& database) : m_database(database)
{
    for (const CGroupSpec& group : database.groups) {
        for (const CParameterSpec& parameter : group.parameters)
            m_values[parameter.registerNumber()] = parameter.defaultValue;
    }
}

bool CRegisterStore::contains(int registerNumber) const
{
    return m_values.count(registerNumber) != 0;
}

const CParameterSpec* CRegisterStore::spec(int registerNumber) const
{
    return m_database.find(registerNumber);
}

// An unknown register reads as 0, the same as a real one holding 0; contains tells them apart.
quint16 CRegisterStore::value(int registerNumber) const
{
    const auto it = m_values.find(registerNumber);
    return it == m_values.end() ? 0 : it->second;
}

int CRegisterStore::number(int registerNumber) const
{
    const CParameterSpec* parameter = spec(registerNumber);
    return parameter ? toNumber(*parameter, value(registerNumber)) : 0;
}

void CRegisterStore::setValue(int registerNumber, quint16 value)
{
    const auto it = m_values.find(registerNumber);
    // An unknown register is ignored and not added, so the store keeps just the registers of the
    // database.
    if (it != m_values.end())
        it->second = value;
}

void CRegisterStore::setNumber(int registerNumber, int number)
{
    const CParameterSpec* parameter = spec(registerNumber);
    if (!parameter)
        return;
    int low = 0;
    int high = 0;
    limits(*parameter, &low, &high);
    // A negative number is kept as its 16-bit pattern: -5 becomes 65531, and toNumber turns it
    // back into -5 for a signed type.
    setValue(registerNumber, static_cast<quint16>(std::clamp(number, low, high)));
}

int CRegisterStore::toNumber(const CParameterSpec& spec, quint16 value)
{
    return isSignedDataType(spec.dataType) ? static_cast<int>(static_cast<qint16>(value)) : value;
}

// Starts with what the data type can hold and narrows it by the database's range. A minimum and
// maximum that are both 0 mean that no range is given.
void CRegisterStore::limits(const CParameterSpec& spec, int* low, int* high)
{
    // A number kept in an unchecked word is its unsigned reading.
    const DataTypeRange range =
        dataTypeRange(spec.dataType == DataTypeUnchecked ? DataTypeU16 : spec.dataType);
    *low = range.low;
    *high = range.high;
    if (spec.dataType == DataTypeUnchecked || (spec.minimum == 0 && spec.maximum == 0))
        return;
    // The database gives the range in raw words; decimals only change how a value is shown.
    *low = std::max(*low, static_cast<int>(std::ceil(spec.minimum)));
    *high = std::min(*high, static_cast<int>(std::floor(spec.maximum)));
}

// The word is judged by its signed or unsigned reading: 65531 is tested as -5 for a signed
// parameter.
bool CRegisterStore::accepts(const CParameterSpec& spec, quint16 value)
{
    if (spec.dataType == DataTypeUnchecked)
        return true;
    const int number = toNumber(spec, value);
    int low = 0;
    int high = 0;
    limits(spec, &low, &high);
    if (number < low || number > high)
        return false;
    // The value list is binding only for a parameter without a range whose list is not mixed;
    // otherwise passing the limits is enough.
    if (spec.minimum == 0 && spec.maximum == 0 && !spec.valueList.isEmpty() && !spec.mixedList) {
        return std::any_of(spec.valueList.begin(), spec.valueList.end(),
                           [number](const CValueListEntry& e) { return e.value == number; });
    }
    return true;
}
