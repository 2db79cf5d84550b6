#pragma once

// The data types of a parameter's 16-bit word (CParameter::GetDataType, the data type of the
// drive database and of a program file's own parameters).
enum DataTypeCode
{
    DataTypeU8 = 1,
    DataTypeS16 = 2,
    DataTypeUnchecked = 4,
    DataTypeU16 = 8
};

// The numbers a data type holds.
struct DataTypeRange
{
    int low = 0;
    int high = 65535;
    bool known = false; // one of the four data types

    bool contains(double value) const { return low <= value && value <= high; }
};

// U8 0 … 255, S16 −32768 … 32767, U16 0 … 65535, and the unchecked type any 16-bit word read
// signed or unsigned (−32768 … 65535). Any other code is not known and holds 0 … 65535.
constexpr DataTypeRange dataTypeRange(int dataType)
{
    switch (dataType) {
    case DataTypeU8:
        return {0, 255, true};
    case DataTypeS16:
        return {-32768, 32767, true};
    case DataTypeUnchecked:
        return {-32768, 65535, true};
    case DataTypeU16:
        return {0, 65535, true};
    default:
        return {0, 65535, false};
    }
}

// Whether the word is read as a signed number: S16 only.
constexpr bool isSignedDataType(int dataType)
{
    return dataType == DataTypeS16;
}
