#pragma once

#include "DriveDatabase.h"
#include "ParameterSet.h"

#include <QVector>

#include <atomic>

// One drive parameter (or a pseudo-parameter of the editor's own header group 600): a 16-bit
// word with its description. Values are held as the unsigned word; S16 parameters show and
// range-check it as signed. Ranges (GetMinValue, GetMaxValue) are in raw units; decimals only
// scale the shown text (value 1500 with 1 decimal shows "150.0").
class CParameter : public CParameterSet
{
public:
    enum ValueListMode
    {
        NoValueList = 0,
        ValueListOnly = 1,     // every value is named by the list
        ValueListAndValue = 2, // the list names some values, others are plain numbers
    };

    // The constructor of the header panel: CParameter(group, "01", "Based on", 60001, 3, 1.0,
    // 1.0, 1, "", 8, list, 1). scaling is the drive's raw units per shown unit (kept for the
    // callers; conversions use decimals only, which start at 0); valueListMode one of the
    // enum above. The value starts at 0; parent->AddChild is the caller's.
    CParameter(CParameterGroup* parent, const QString& index, const QString& name,
               int registerNumber, int typeCode, double minimum, double maximum, int scaling,
               const QString& unit, int dataType, const QVector<CValueListEntry>& valueList,
               int valueListMode);
    // A parameter as the database (or a program file's `x` record) describes it; its value
    // starts at the described default. driveParameter: whether the drive has this register.
    CParameter(CParameterGroup* parent, const CParameterSpec& spec, bool driveParameter);

    bool IsGroup() const override { return false; }

    // The local value as the unsigned 16-bit word.
    quint16 GetValue() const { return m_value; }
    // The value the drive held at the last successful Read or Write (the file's after a load).
    quint16 GetActualValue() const { return m_actual; }
    // The local value as the parameter's data type reads it (signed for S16).
    int GetSignedValue() const;

    // Sets the local value; -32768 … 65535 are taken as 16 bits (-8409 stores 57127). Refused,
    // with GetLastError set and the value unchanged, outside the 16-bit word, outside the range
    // (min … max when one is given, else the data type's). writeThrough also calls Write; when
    // that fails the old value is restored.
    bool SetValue(int value, bool writeThrough);
    // A typed text is read by the access layer's checkValueText (drivelink/ValueCheck.h), which
    // hands the word it stands for to SetValue.
    // The value-list text of the value; without an entry the number (scaled by decimals).
    QString GetStringValue() const;
    // Stores a word read from (or written to) the drive or a file: no checks, both the local
    // and the actual value change.
    void setDriveValue(quint16 word);
    void setActualValue(quint16 word) { m_actual = word; }

    int GetRegister() const { return m_register; }
    int GetType() const { return m_typeCode; }
    void SetType(int typeCode) { m_typeCode = typeCode; }
    bool IsReadOnly() const { return m_typeCode == 2 || m_typeCode == 4 || m_typeCode == 8; }
    int GetDataType() const { return m_dataType; }
    double GetMinValue() const { return m_minimum; }
    double GetMaxValue() const { return m_maximum; }
    QString GetUnit() const { return m_unit; }
    int GetDecimals() const { return m_decimals; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    int GetScaling() const { return m_scaling; }
    QString GetRole() const { return m_role; }
    // A secret (the AP pass code) shows as "****", is saved to program files as 0 and is
    // never named with its value in a message.
    bool IsSecret() const { return m_secret; }
    // "84.09": the parent's index text and this index text; "N/A.09" without a parent.
    QString GetNumberText() const;

    // Whether the drive has this register (false for the header group 600): only such
    // parameters are read from and written to the drive.
    bool IsDriveParameter() const { return m_driveParameter; }
    // Whether the drive database marks it writable (what a group's Write sends).
    bool IsDriveWritable() const { return m_driveWritable; }

    bool IsValueList() const { return m_listMode != NoValueList; }
    bool IsValueListAndValueParameter() const { return m_listMode == ValueListAndValue; }
    int GetValueListMode() const { return m_listMode; }
    // A copy of the value list, the caller's to keep or change.
    QVector<CValueListEntry> GetValueList() const { return m_valueList; }
    // Replaces the value list with a copy of the caller's. An empty list ends the value-list
    // mode; a list on a parameter without one makes it ValueListOnly. The header fields keep
    // their text as the one entry whose value is the parameter's value (1).
    void SetValueList(const QVector<CValueListEntry>& list);
    virtual bool IsValueListInitialized() const { return true; }

protected:
    void collectForWrite(std::vector<CParameter*>* out) override;

private:
    // The range check of SetValue; false with *error set.
    bool accepts(int value, QString* error) const;
    const CValueListEntry* entryOf(quint16 word) const;

    int m_register = 0;
    // Atomic: the polling worker stores the words it reads while the user-interface thread shows
    // and edits them.
    std::atomic<quint16> m_value{0};
    std::atomic<quint16> m_actual{0};
    int m_typeCode = 1;
    int m_dataType = 8;
    double m_minimum = 0;
    double m_maximum = 0;
    int m_decimals = 0;
    int m_scaling = 1;
    QString m_unit;
    QString m_role;
    bool m_driveParameter = false;
    bool m_driveWritable = false;
    bool m_secret = false;
    int m_listMode = NoValueList;
    QVector<CValueListEntry> m_valueList;
};
