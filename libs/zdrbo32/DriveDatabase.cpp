#include "DriveDatabase.h"

#include "DataFolders.h"
#include "DataType.h"
#include "InputFile.h"

#include "texts/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

// The words accepted after "role="; any other word makes the whole file fail.
const QStringList kRoles = {"status-word",     "control-word", "speed",      "speed-ref",
                            "current",         "torque",       "dc-voltage", "digital-inputs",
                            "digital-outputs", "analog-in"};

// The fields of one record: views into the file's bytes (UTF-8), turned into text only where a
// value is kept, so that reading the database costs little beside the program's start.
using Fields = std::vector<QByteArrayView>;

QString text(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// "-12" and "-1.5": the plain forms, read straight from the bytes; anything else (a sign "+",
// an exponent, other blanks) goes the way of QString's reading, which decides.
bool isPlainNumber(QByteArrayView t, bool fraction)
{
    qsizetype i = t.startsWith('-') ? 1 : 0;
    const qsizetype digits = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    if (i == digits)
        return false;
    if (fraction && i < t.size() && t[i] == '.') {
        const qsizetype point = ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        if (i == point)
            return false;
    }
    return i == t.size();
}

template <typename T>
bool plainValue(QByteArrayView bytes, bool fraction, T* out)
{
    const QByteArrayView t = bytes.trimmed();
    if (!isPlainNumber(t, fraction))
        return false;
    const auto result = std::from_chars(t.data(), t.data() + t.size(), *out);
    return result.ec == std::errc() && result.ptr == t.data() + t.size();
}

// Reads one database file line by line; every failure becomes "FILE, line N: what".
class CDatabaseReader
{
public:
    CDatabaseReader(const QString& path, CDriveDatabase* database, bool identityOnly = false)
        : m_path(path), m_db(database), m_identityOnly(identityOnly)
    {}

    bool run(const QByteArray& bytes, QString* error);

private:
    bool fail(const QString& what)
    {
        m_error = QStringLiteral("%1, line %2: %3").arg(m_path).arg(m_line).arg(what);
        return false;
    }
    bool record(const Fields& fields);
    bool drive(const Fields& f);
    bool group(const Fields& f);
    bool param(const Fields& f);
    bool value(const Fields& f);
    bool flags(QByteArrayView bytes, CParameterSpec* spec);
    bool integer(QByteArrayView bytes, const char* what, qint64 low, qint64 high, int* out);
    bool number(QByteArrayView bytes, const char* what, double* out);
    bool expect(const Fields& f, int count);

    QString m_path;
    CDriveDatabase* m_db;
    bool m_identityOnly; // stop after the drive record
    int m_line = 0;
    QString m_error;
    bool m_headerSeen = false;
    bool m_driveSeen = false;
    // Where `value` records go: the current shared list or the last parameter's own list.
    QVector<CValueListEntry>* m_values = nullptr;
    std::map<QString, QVector<CValueListEntry>> m_lists;
    CGroupSpec* m_group = nullptr;
    // The line of each parameter index of the current group: a register can only repeat inside
    // one group, as a group appears once and its parameters follow it.
    std::array<int, 100> m_indexLines{};

public:
    QString error() const { return m_error; }
};

bool CDatabaseReader::run(const QByteArray& bytes, QString* error)
{
    Fields fields;
    const QByteArrayView all(bytes);
    qsizetype from = 0;
    int lineCount = 0;
    while (from <= all.size()) {
        qsizetype end = all.indexOf('\n', from);
        if (end < 0)
            end = all.size();
        QByteArrayView line = all.sliced(from, end - from);
        from = end + 1;
        m_line = ++lineCount;
        bool blank = false;
        if (isAscii(line)) {
            if (line.endsWith('\r'))
                line.chop(1);
            blank = line.trimmed().isEmpty();
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8);
            QString decoded = decoder(line);
            if (decoder.hasError()) {
                fail(CTexts::text("database.notUtf8"));
                *error = m_error;
                return false;
            }
            if (line.endsWith('\r'))
                line.chop(1);
            if (decoded.endsWith(QLatin1Char('\r')))
                decoded.chop(1);
            blank = decoded.trimmed().isEmpty();
        }
        if (blank || line.startsWith('#'))
            continue;
        fields.clear();
        for (qsizetype at = 0;;) {
            const qsizetype tab = line.indexOf('\t', at);
            fields.push_back(line.sliced(at, (tab < 0 ? line.size() : tab) - at));
            if (tab < 0)
                break;
            at = tab + 1;
        }
        if (!record(fields)) {
            *error = m_error;
            return false;
        }
        if (m_identityOnly && m_driveSeen)
            return true;
    }
    const QString where = QStringLiteral("%1, line %2: ").arg(m_path).arg(lineCount);
    if (!m_headerSeen) {
        *error = where + CTexts::text("database.empty");
        return false;
    }
    if (!m_driveSeen) {
        *error = where + CTexts::text("database.noDrive");
        return false;
    }
    if (m_db->groups.isEmpty()) {
        *error = where + CTexts::text("database.noGroup");
        return false;
    }
    return true;
}

bool CDatabaseReader::expect(const Fields& f, int count)
{
    if (int(f.size()) == count)
        return true;
    return fail(CTexts::text("database.fieldCount")
                    .arg(text(f[0]))
                    .arg(count - 1)
                    .arg(f.size() - 1));
}

bool CDatabaseReader::integer(QByteArrayView bytes, const char* what, qint64 low, qint64 high,
                              int* out)
{
    qint64 v = 0;
    if (!plainValue(bytes, false, &v)) {
        bool ok = false;
        v = text(bytes).trimmed().toLongLong(&ok);
        if (!ok)
            return fail(CTexts::text("database.notWhole").arg(what, text(bytes)));
    }
    if (v < low || v > high)
        return fail(CTexts::text("database.outside").arg(what).arg(v).arg(low).arg(high));
    *out = int(v);
    return true;
}

bool CDatabaseReader::number(QByteArrayView bytes, const char* what, double* out)
{
    double v = 0;
    bool ok = plainValue(bytes, true, &v);
    if (!ok)
        v = text(bytes).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return fail(CTexts::text("database.notANumber").arg(what, text(bytes)));
    *out = v;
    return true;
}

bool CDatabaseReader::record(const Fields& f)
{
    const QByteArrayView kind = f[0];
    if (!m_headerSeen) {
        if (kind != "quillon-drive-db")
            return fail(CTexts::text("database.notADatabase"));
        if (!expect(f, 2))
            return false;
        if (text(f[1]).trimmed() != QLatin1String("1"))
            return fail(CTexts::text("database.version").arg(text(f[1])));
        m_headerSeen = true;
        return true;
    }
    if (kind == "param")
        return param(f);
    if (kind == "value")
        return value(f);
    if (kind == "group")
        return group(f);
    if (kind == "drive")
        return drive(f);
    if (kind == "list") {
        if (!expect(f, 2))
            return false;
        const QString name = text(f[1]).trimmed();
        if (name.isEmpty())
            return fail(CTexts::text("database.listName"));
        if (m_lists.count(name))
            return fail(CTexts::text("database.listTwice").arg(name));
        m_values = &m_lists[name];
        return true;
    }
    if (kind == "quillon-drive-db")
        return fail(CTexts::text("database.headerTwice"));
    return fail(CTexts::text("database.unknownRecord").arg(text(kind)));
}

bool CDatabaseReader::drive(const Fields& f)
{
    if (m_driveSeen)
        return fail(CTexts::text("database.secondDrive"));
    if (!expect(f, 7))
        return false;
    m_db->family = text(f[1]).trimmed();
    if (m_db->family.isEmpty())
        return fail(CTexts::text("database.noFamily"));
    if (!integer(f[2], "kind", 1, 255, &m_db->kind) ||
        !integer(f[3], "model code", 0, 65535, &m_db->modelCode) ||
        !integer(f[4], "model number", 0, 65535, &m_db->modelNumber))
        return false;
    const QString firmware = text(f[5]).trimmed();
    const QStringList fw = firmware.split(QLatin1Char('.'));
    int part = 0;
    if (fw.size() != 2 || !integer(fw[0].toUtf8(), "firmware major", 0, 255, &part) ||
        !integer(fw[1].toUtf8(), "firmware minor", 0, 255, &part))
        return fail(CTexts::text("database.firmware").arg(text(f[5])));
    m_db->firmware = firmware;
    m_db->driveName = text(f[6]).trimmed();
    m_driveSeen = true;
    return true;
}

bool CDatabaseReader::group(const Fields& f)
{
    if (!m_driveSeen)
        return fail(CTexts::text("database.groupFirst"));
    int index = 0;
    if (!expect(f, 3) || !integer(f[1], "group index", 1, 599, &index))
        return false;
    for (const CGroupSpec& g : m_db->groups)
        if (g.index == index)
            return fail(CTexts::text("database.groupTwice").arg(index));
    CGroupSpec g;
    g.index = index;
    g.name = text(f[2]).trimmed();
    m_db->groups.push_back(g);
    m_group = &m_db->groups.last();
    m_indexLines.fill(0);
    m_values = nullptr;
    return true;
}

bool CDatabaseReader::param(const Fields& f)
{
    if (!m_group)
        return fail(CTexts::text("database.parameterFirst"));
    if (!expect(f, 11))
        return false;
    CParameterSpec p;
    p.group = m_group->index;
    if (!integer(f[1], "parameter index", 1, 99, &p.index))
        return false;
    p.name = text(f[2]).trimmed();
    p.unit = text(f[3]).trimmed();
    int defaultValue = 0;
    if (!number(f[4], "min", &p.minimum) || !number(f[5], "max", &p.maximum) ||
        !integer(f[6], "decimals", 0, 9, &p.decimals) ||
        !integer(f[7], "data type", 1, 8, &p.dataType) ||
        !integer(f[8], "type code", 1, 8, &p.typeCode) ||
        !integer(f[9], "default", -32768, 65535, &defaultValue))
        return false;
    const DataTypeRange range = dataTypeRange(p.dataType);
    if (!range.known)
        return fail(CTexts::text("database.dataType").arg(p.dataType));
    if (p.typeCode != 1 && p.typeCode != 2 && p.typeCode != 4 && p.typeCode != 8)
        return fail(CTexts::text("database.typeCode").arg(p.typeCode));
    if (p.minimum > p.maximum)
        return fail(CTexts::text("database.minAboveMax").arg(p.minimum).arg(p.maximum));
    if (p.dataType != DataTypeUnchecked && (p.minimum < range.low || p.maximum > range.high))
        return fail(CTexts::text("database.rangeOutsideType")
                        .arg(p.minimum)
                        .arg(p.maximum)
                        .arg(range.low)
                        .arg(range.high));
    p.defaultValue = quint16(defaultValue);
    if (!flags(f[10], &p))
        return false;
    int& seen = m_indexLines[size_t(p.index)];
    if (seen != 0)
        return fail(CTexts::text("database.registerTwice")
                        .arg(p.registerNumber())
                        .arg(seen));
    seen = m_line;
    m_group->parameters.push_back(std::move(p));
    // Own values may follow unless the parameter takes a shared list.
    CParameterSpec& kept = m_group->parameters.last();
    m_values = kept.valueList.isEmpty() ? &kept.valueList : nullptr;
    return true;
}

bool CDatabaseReader::flags(QByteArrayView bytes, CParameterSpec* spec)
{
    if (bytes.trimmed().isEmpty() && isAscii(bytes))
        return true;
    const QStringList items = text(bytes).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        if (item.startsWith(QLatin1String("list="))) {
            const QString name = item.mid(5);
            auto it = m_lists.find(name);
            if (it == m_lists.end())
                return fail(CTexts::text("database.unknownList").arg(name));
            if (it->second.isEmpty())
                return fail(CTexts::text("database.emptyList").arg(name));
            spec->valueList = it->second;
        } else if (item.startsWith(QLatin1String("role="))) {
            const QString role = item.mid(5);
            if (!kRoles.contains(role))
                return fail(CTexts::text("database.unknownRole").arg(role));
            spec->role = role;
        } else if (item == QLatin1String("mixed")) {
            spec->mixedList = true;
        } else if (item == QLatin1String("secret")) {
            spec->secret = true;
        } else if (!item.isEmpty()) {
            return fail(CTexts::text("database.unknownFlag").arg(item));
        }
    }
    return true;
}

bool CDatabaseReader::value(const Fields& f)
{
    if (!m_values)
        return fail(CTexts::text("database.valueOutside"));
    int number = 0;
    if (!expect(f, 3) || !integer(f[1], "value", -32768, 65535, &number))
        return false;
    for (const CValueListEntry& e : *m_values)
        if (e.value == number)
            return fail(CTexts::text("database.valueTwice").arg(number));
    m_values->push_back({number, text(f[2])});
    return true;
}

} // namespace

bool CDriveDatabase::load(const QString& path, QString* error)
{
    *this = CDriveDatabase();
    QString dummy;
    // Lets callers pass null for error while the code below always has a string to write to.
    QString* err = error ? error : &dummy;
    QByteArray bytes;
    if (!CInputFile::read(path, &bytes, err))
        return false;
    return parse(bytes, path, err);
}

bool CDriveDatabase::parseIdentity(const QByteArray& bytes, const QString& name)
{
    *this = CDriveDatabase();
    QString error;
    CDatabaseReader reader(name, this, true);
    if (!reader.run(bytes, &error)) {
        *this = CDriveDatabase();
        return false;
    }
    return true;
}

bool CDriveDatabase::parse(const QByteArray& bytes, const QString& name, QString* error)
{
    *this = CDriveDatabase();
    QString dummy;
    QString* err = error ? error : &dummy;
    CDatabaseReader reader(name, this);
    if (!reader.run(bytes, err)) {
        *this = CDriveDatabase();
        return false;
    }
    std::sort(groups.begin(), groups.end(),
              [](const CGroupSpec& a, const CGroupSpec& b) { return a.index < b.index; });
    for (CGroupSpec& g : groups)
        std::sort(
            g.parameters.begin(), g.parameters.end(),
            [](const CParameterSpec& a, const CParameterSpec& b) { return a.index < b.index; });
    return true;
}

const CParameterSpec* CDriveDatabase::find(int registerNumber) const
{
    // Groups and their parameters are sorted by index (parse), so both are searched by halves.
    if (registerNumber <= 0)
        return nullptr;
    const int groupIndex = registerNumber / 100;
    const int index = registerNumber % 100;
    const auto group =
        std::lower_bound(groups.cbegin(), groups.cend(), groupIndex,
                         [](const CGroupSpec& g, int wanted) { return g.index < wanted; });
    if (group == groups.cend() || group->index != groupIndex)
        return nullptr;
    const auto parameter =
        std::lower_bound(group->parameters.cbegin(), group->parameters.cend(), index,
                         [](const CParameterSpec& p, int wanted) { return p.index < wanted; });
    return parameter == group->parameters.cend() || parameter->index != index ? nullptr
                                                                              : &*parameter;
}

// Nothing stops two parameters from having the same role; the one in the lowest group, and there
// with the lowest index, is returned.
const CParameterSpec* CDriveDatabase::findRole(const QString& role) const
{
    for (const CGroupSpec& g : groups)
        for (const CParameterSpec& p : g.parameters)
            if (p.role == role)
                return &p;
    return nullptr;
}

const CGroupSpec* CDriveDatabase::findGroup(int index) const
{
    for (const CGroupSpec& g : groups)
        if (g.index == index)
            return &g;
    return nullptr;
}

int CDriveDatabase::parameterCount() const
{
    int count = 0;
    for (const CGroupSpec& g : groups)
        count += g.parameters.size();
    return count;
}

QString CDriveDatabase::locate(const QString& family, const QString& folder)
{
    if (family.isEmpty())
        return QString();
    const QString fileName = family.toLower() + QStringLiteral(".drivedb");
    QStringList folders{folder};
    folders << DataFolders::searchFolders();
    for (const QString& dir : folders) {
        const QFileInfo info(QDir(dir), fileName);
        if (!dir.isEmpty() && info.isFile())
            return info.absoluteFilePath();
    }
    return QString();
}

QString CDriveDatabase::familyOf(int kind, int modelNumber, const QString& folder)
{
    for (const QString& family : families()) {
        const QString path = locate(family, folder);
        QByteArray bytes;
        QString ignored; // a family without a readable database names no drive
        CDriveDatabase database;
        if (!path.isEmpty() && CInputFile::read(path, &bytes, &ignored) &&
            database.parseIdentity(bytes, path) && database.kind == kind &&
            database.modelNumber == modelNumber)
            return family;
    }
    return QString();
}

QStringList CDriveDatabase::families()
{
    // A fixed list: placing another database file in a folder does not add a family here.
    return {QStringLiteral("Taldor"), QStringLiteral("Mirelt")};
}
