#pragma once

#include <QString>
#include <QVector>

// One entry of a value list: the drive's number and its text.
struct CValueListEntry
{
    int value = 0;
    QString text;
};

// A parameter as the drive database describes it (data/README.md, "Drive database").
struct CParameterSpec
{
    int group = 0; // 1 … 599
    int index = 0; // 1 … 99
    QString name;
    QString unit;
    double minimum = 0; // minimum and maximum both 0: no range
    double maximum = 0;
    int decimals = 0;
    int dataType = 8;         // 1 U8, 2 S16, 4 unchecked, 8 U16
    int typeCode = 1;         // 1 writable; 2, 4, 8 read-only
    quint16 defaultValue = 0; // the raw 16-bit word
    QString role;             // "" or one of the roles of the file format
    bool mixedList = false;   // flag `mixed`: the list names some values, others are numbers
    bool secret = false;      // flag `secret`: never shown and never saved (the pass code)
    QVector<CValueListEntry> valueList;

    int registerNumber() const { return group * 100 + index; }
    bool isReadOnly() const { return typeCode == 2 || typeCode == 4 || typeCode == 8; }
};

struct CGroupSpec
{
    int index = 0;
    QString name;
    QVector<CParameterSpec> parameters; // ascending by index
};

// The parameter tree, ranges and identification of one drive family, read from a data file.
// Read-only after loading; shared by the parameter library and the simulated drive.
class CDriveDatabase
{
public:
    // Reads and validates the file. On failure returns false and sets *error to a text that
    // names the file and the line; the object is then left empty.
    // Only a regular file up to CInputFile::kMaxBytes is read.
    bool load(const QString& path, QString* error);
    // The same for bytes already in memory; name stands for the file in the messages.
    bool parse(const QByteArray& bytes, const QString& name, QString* error);
    // Reads the records only as far as the drive record: family, kind, model code and number,
    // firmware and name as parse reads them, no groups. False when the bytes do not get that far
    // (parse then tells why). Lets a caller pass over the database of another drive cheaply.
    bool parseIdentity(const QByteArray& bytes, const QString& name);

    QString family; // "Taldor" or "Mirelt"
    int kind = 0;   // 2 = DC drive
    int modelCode = 0;
    int modelNumber = 0;
    QString firmware; // "major.minor"
    QString driveName;
    QVector<CGroupSpec> groups; // ascending by index

    // The parameter of a register number (group × 100 + index), or null.
    const CParameterSpec* find(int registerNumber) const;
    // The first parameter with the role, or null.
    const CParameterSpec* findRole(const QString& role) const;
    const CGroupSpec* findGroup(int index) const;
    int parameterCount() const;

    // The database file of a family ("Taldor" → "taldor.drivedb"), searched in the folder given,
    // then beside the running program, then in the installation's data folder. Empty when none
    // exists.
    static QString locate(const QString& family, const QString& folder = QString());
    // The family whose database (found by locate) names a drive of this kind and model number
    // in its drive record; empty when none does. Reads no database further than that record.
    static QString familyOf(int kind, int modelNumber, const QString& folder = QString());
    // The known families, in a fixed order.
    static QStringList families();
};
