/*
 * Takes in a whole file at once, decodes it into m_text and then hands out lines from m_position
 * on. Open and OpenData both close first, so after a failed Open the object is closed and the
 * earlier text is gone.
 */
#include "TextLineFile.h"

#include "zdrbo32/InputFile.h"

bool CTextLineFile::Open(const QString& path, QString* error)
{
    Close();
    QByteArray bytes;
    QString reason;
    if (!CInputFile::read(path, &bytes, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    OpenData(bytes);
    return true;
}

void CTextLineFile::OpenData(const QByteArray& bytes)
{
    Close();
    // The casts matter where char is signed: a byte FF would be -1 there and never equal 0xFF.
    m_unicode = bytes.size() >= 2 && static_cast<uchar>(bytes[0]) == 0xFF &&
                static_cast<uchar>(bytes[1]) == 0xFE;
    if (m_unicode) {
        // Raw mode: 16-bit units as they are; an odd last byte is no whole unit and is dropped.
        const int units = int((bytes.size() - 2) / 2);
        m_text.resize(units);
        for (int i = 0; i < units; ++i) {
            const uchar lo = static_cast<uchar>(bytes[2 + 2 * i]);
            const uchar hi = static_cast<uchar>(bytes[3 + 2 * i]);
            // The low byte comes first: 41 00 gives U+0041.
            m_text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
        }
    } else {
        // Text mode: every byte is one character; a CR LF pair reads as LF.
        m_text = QString::fromLatin1(bytes);
        m_text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    m_position = 0;
    m_open = true;
}

void CTextLineFile::Close()
{
    m_text.clear();
    m_position = 0;
    m_open = false;
    m_unicode = false;
}

bool CTextLineFile::ReadString(QString& line)
{
    // A final LF adds no empty line: "a\n" gives one line, while the blank line inside "a\n\nb" is
    // returned as an empty one.
    if (!m_open || m_position >= m_text.size())
        return false;
    const int end = m_text.indexOf(QLatin1Char('\n'), m_position);
    if (end < 0) {
        line = m_text.mid(m_position);
        m_position = m_text.size();
    } else {
        line = m_text.mid(m_position, end - m_position);
        m_position = end + 1;
    }
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return true;
}
