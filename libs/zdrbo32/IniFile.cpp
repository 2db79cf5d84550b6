#include "IniFile.h"

#include "texts/Texts.h"
#include "OutputFile.h"
#include "InputFile.h"
#include "NumberText.h"
#include "zdrcom32/Logging.h"

#include <QFileInfo>

// SimpleIni is used header-only with 8-bit keys and values, which hold UTF-8 text.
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
        m_withSignature = false;
        m_trailer.clear();
    }
    // Parses the bytes; false when SimpleIni refuses them.
    bool load(const QByteArray& bytes)
    {
        reset();
        m_withSignature = bytes.startsWith("\xEF\xBB\xBF");
        m_trailer = trailingComments(bytes);
        return m_ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size())) >= 0;
    }
    QByteArray save() const
    {
        std::string out;
        m_ini.Save(out, m_withSignature);
        QByteArray bytes = QByteArray::fromStdString(out);
        if (!m_trailer.isEmpty()) {
            if (!bytes.isEmpty() && !bytes.endsWith('\n'))
                bytes += '\n';
            bytes += m_trailer;
        }
        return bytes;
    }
    // SimpleIni keeps a comment with the section or key that follows it, so comment lines
    // after the last key would be lost on a write: they are kept here and written back last.
    static QByteArray trailingComments(const QByteArray& bytes)
    {
        const QList<QByteArray> lines = bytes.split('\n');
        int last = -1;
        for (int i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (!line.isEmpty() && !line.startsWith(';') && !line.startsWith('#'))
                last = i;
        }
        if (last < 0)
            return QByteArray(); // a file of comments only: SimpleIni keeps them itself
        QByteArray trailer;
        bool anyComment = false;
        for (int i = last + 1; i < lines.size(); ++i) {
            anyComment = anyComment || !lines[i].trimmed().isEmpty();
            if (i + 1 < lines.size() || !lines[i].isEmpty())
                trailer += lines[i] + '\n';
        }
        return anyComment ? trailer : QByteArray();
    }
    CSimpleIniA m_ini;
    bool m_withSignature = false;
    QByteArray m_trailer;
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
    m_contents->m_ini.SetValue(s.constData(), k.constData(), v.constData(), nullptr, true);
    return !writeThrough || writeKey(section, key, value);
}

bool CIniFile::writeKey(const QString& section, const QString& key, const QString& value)
{
    CContents disk;
    if (QFileInfo::exists(m_path)) {
        QByteArray bytes;
        QString error;
        if (!CInputFile::read(m_path, &bytes, &error)) {
            m_lastError = CTexts::text("ini.cannotRead").arg(error);
            return false;
        }
        if (!disk.load(bytes)) {
            m_lastError = QStringLiteral("Cannot parse %1").arg(m_path);
            return false;
        }
    }
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const QByteArray v = value.toUtf8();
    disk.m_ini.SetValue(s.constData(), k.constData(), v.constData(), nullptr, true);
    if (!COutputFile::writeFile(m_path, disk.save(), &m_lastError))
        return false;
    qCDebug(logFiles).noquote() << "configuration" << m_path << "written:" << section << key;
    return true;
}
