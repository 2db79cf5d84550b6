#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// An INI file that another tool shares ("czdr2.ini"): comments, the order of sections and keys
// and every section this program does not know survive a write. Section and key names are
// compared without regard to case. The file is UTF-8 (a UTF-8 byte-order mark is kept).
// Every failing operation leaves a non-empty text in GetLastError; a success leaves it alone,
// so a caller clears it, does a series of reads and then asks whether any of them failed.
class CIniFile
{
public:
    CIniFile();
    ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    void SetPath(const QString& path);
    QString GetPath() const { return m_path; }

    // Replaces the contents held with those of the file. False when the file cannot be read or
    // parsed; the contents are then empty and the last error names the file and the reason.
    // Only a regular file up to CInputFile::kMaxBytes is read.
    bool ReadFile();
    // The same for the bytes of a file already in memory.
    bool ReadData(const QByteArray& bytes);

    // The key's value; a missing section or key gives 0 or "" and sets the last error.
    int GetIntValue(const QString& section, const QString& key);
    QString GetValue(const QString& section, const QString& key);

    // Stores the value in the contents held. With writeThrough the key is also written to the
    // file at once: the file as it is on disk now is re-read (so another tool's changes are
    // kept), the key set and the file replaced atomically; a missing file is created. False,
    // with the last error, when the file cannot be read or written.
    bool SetIntValue(const QString& section, const QString& key, int value, bool writeThrough);
    bool SetValue(const QString& section, const QString& key, const QString& value,
                  bool writeThrough);

    QString GetLastError() const { return m_lastError; }
    void ClearLastError() { m_lastError.clear(); }

private:
    class CContents;
    bool find(const QString& section, const QString& key, QString* value);
    bool writeKey(const QString& section, const QString& key, const QString& value);

    QString m_path;
    QString m_lastError;
    std::unique_ptr<CContents> m_contents;
};
