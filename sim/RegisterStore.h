#pragma once

#include "zdrbo32/DriveDatabase.h"

#include <map>

// The drive's parameter values, one 16-bit word per register of the family's drive database.
// Holds values only; what a write means is the program engine's and the drive's business.
class CRegisterStore
{
public:
    // Every register of the database starts at its default value. The database must outlive
    // the store.
    explicit CRegisterStore(const CDriveDatabase& database);

    const CDriveDatabase& database() const { return m_database; }
    bool contains(int registerNumber) const;
    // The description of a register, or null when the database does not have it.
    const CParameterSpec* spec(int registerNumber) const;
    // Raw word; 0 for a register the database does not have.
    quint16 value(int registerNumber) const;
    // The value as a number: signed for S16 parameters, unsigned otherwise.
    int number(int registerNumber) const;
    // Stores a raw word without any check; ignored for a register the database does not have.
    void setValue(int registerNumber, quint16 value);
    // Stores a number clamped to the parameter's range and data type (the drive's own writes).
    void setNumber(int registerNumber, int number);

    // Whether the raw word lies in the parameter's data type, range and value list.
    static bool accepts(const CParameterSpec& spec, quint16 value);
    // The number a raw word stands for (signed for S16).
    static int toNumber(const CParameterSpec& spec, quint16 value);
    // Lowest and highest number the parameter takes.
    static void limits(const CParameterSpec& spec, int* low, int* high);

    // All values, for taking back a multiple write that failed part-way.
    std::map<int, quint16> snapshot() const { return m_values; }
    void restore(const std::map<int, quint16>& values) { m_values = values; }

private:
    const CDriveDatabase& m_database;
    std::map<int, quint16> m_values;
};
