#include "IniFile.h"

#include "IniText.h"
#include "texts/Texts.h"
#include "OutputFile.h"
#include "InputFile.h"
#include "NumberText.h"
#include "zdrcom32/Logging.h"

#include <QFileInfo>

// SimpleIni is used header-only with 8-bit keys and values, which hold UTF-8 text. It reads the
// file; a write changes the file's text in the one line (IniText.h), which SimpleIni's own
// output would not keep as it was (blank lines, comments after the last key).
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

class CIniFile::CContents
{
public:
    CContents() { reset(); }
    void reset()
    {
        m_ini.Reset();
        m_ini.SetUnicode(true);
        // Keys that occur twice are kept as they are; a read takes the first, as Windows does.
        m_ini.SetMultiKey(true);
        m_ini.SetSpaces(false);
    }
    // Parses the bytes; false when SimpleIni refuses them.
    bool load(const QByteArray& bytes)
    {
        reset();
        return m_ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size())) >= 0;
    }
    CSimpleIniA m_ini;
};

CIniFile::CIniFile() : m_contents(std::make_unique<CContents>()) {}

CIniFile::~CIniFile() = default;

void CIniFile::SetPath(const QString& path)
{
    m_path = path;
}

bool CIniFile::ReadFile()
{
    m_contents->reset();
    QByteArray bytes;
    QString error;
    if (!CInputFile::read(m_path, &bytes, &error)) {
        m_lastError = CTexts::text("ini.cannotRead").arg(error);
        qCDebug(logFiles).noquote() << "configuration" << m_path << "not read:" << error;
        return false;
    }
    qCDebug(logFiles).noquote() << "configuration" << m_path << "read";
    return ReadData(bytes);
}

bool CIniFile::ReadData(const QByteArray& bytes)
{
    if (!m_contents->load(bytes)) {
        // load() has already set the signature flag and the trailer, so a refused file must be
        // cleared again.
        m_contents->reset();
        m_lastError = QStringLiteral("Cannot parse %1").arg(m_path);
        return false;
    }
    return true;
}

bool CIniFile::find(const QString& section, const QString& key, QString* value)
{
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const char* found = m_contents->m_ini.GetValue(s.constData(), k.constData(), nullptr);
    if (!found) {
        m_lastError =
            CTexts::text("ini.keyNotFound").arg(key, section, m_path);
        return false;
    }
    *value = QString::fromUtf8(found);
    return true;
}

QString CIniFile::GetValue(const QString& section, const QString& key)
{
    QString value;
    find(section, key, &value);
    return value;
}

int CIniFile::GetIntValue(const QString& section, const QString& key)
{
    QString value;
    return find(section, key, &value) ? wtoiNumber(value) : 0;
}

bool CIniFile::SetIntValue(const QString& section, const QString& key, int value,
                           bool writeThrough)
{
    return SetValue(section, key, QString::number(value), writeThrough);
}

bool CIniFile::SetValue(const QString& section, const QString& key, const QString& value,
                        bool writeThrough)
{
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const QByteArray v = value.toUtf8();
    // The last argument replaces all values of a repeated key; without it, multi-key mode would
    // add another one.
    m_contents->m_ini.SetValue(s.constData(), k.constData(), v.constData(), nullptr, true);
    // The value stays in the contents held even when writing it to the file fails.
    return !writeThrough || writeKey(section, key, value);
}

bool CIniFile::writeKey(const QString& section, const QString& key, const QString& value)
{
    // The file as it is on disk now gets the one line; its layout stays as it was.
    CContents disk;
    QByteArray bytes;
    if (QFileInfo::exists(m_path)) {
        QString error;
        if (!CInputFile::read(m_path, &bytes, &error)) {
            m_lastError = CTexts::text("ini.cannotRead").arg(error);
            return false;
        }
        if (!disk.load(bytes)) {
            m_lastError = CTexts::text("ini.cannotParse").arg(m_path);
            return false;
        }
    }
    if (!COutputFile::writeFile(m_path, initext::withValue(bytes, section, key, value),
                                &m_lastError))
        return false;
    qCDebug(logFiles).noquote() << "configuration" << m_path << "written:" << section << key;
    return true;
}
