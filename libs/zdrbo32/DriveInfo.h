#pragma once

#include <QString>

// The identification of a drive: kind (2 = DC drive), the model code that marks its family,
// the model number, the firmware version ("major.minor") and its name ("Taldor TD400").
class CDriveInfo
{
public:
    CDriveInfo() = default;
    CDriveInfo(int kind, int modelCode, int modelNumber, const QString& firmware,
               const QString& name);

    int GetType() const { return m_kind; }
    int GetModelCode() const { return m_modelCode; }
    int GetModelNumber() const { return m_modelNumber; }
    QString GetFirmware() const { return m_firmware; }
    QString GetName() const { return m_name; }
    // A drive that refused report server id was identified from its identification registers;
    // its name is then its drive database's.
    bool IsIdentifiedByRegisters() const { return m_byRegisters; }
    void SetIdentifiedByRegisters(bool byRegisters) { m_byRegisters = byRegisters; }

private:
    int m_kind = 0;
    int m_modelCode = 0;
    int m_modelNumber = 0;
    QString m_firmware;
    QString m_name;
    bool m_byRegisters = false;
};
