#pragma once

#include <QByteArray>
#include <QString>

// A text file read line by line in one of two encodings: a file that starts with the bytes
// FF FE is UTF-16 little-endian (the mark is skipped, each 16-bit unit one character); any
// other file is 8-bit text in which every byte becomes the character of the same code.
// Lines end at LF; a CR LF pair, or else one CR, left at the end of a line is removed.
class CTextLineFile
{
public:
    // Opens for reading; false with an error text when the file cannot be read or is not a
    // regular file up to CInputFile::kMaxBytes.
    bool Open(const QString& path, QString* error = nullptr);
    // The same for the bytes of a file already in memory.
    void OpenData(const QByteArray& bytes);
    void Close();
    bool IsOpen() const { return m_open; }
    bool IsUnicode() const { return m_unicode; }

    // The next line without its terminator; false at the end of the file.
    bool ReadString(QString& line);

private:
    QString m_text;
    int m_position = 0;
    bool m_open = false;
    bool m_unicode = false;
};
