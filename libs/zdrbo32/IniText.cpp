#include "IniText.h"

#include <QList>

namespace initext {

namespace {

// A line's text without its line end and the blanks around it.
QByteArray content(const QByteArray& line)
{
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text.trimmed();
}

bool isSection(const QByteArray& text, QByteArray* name)
{
    if (!text.startsWith('[') || !text.endsWith(']'))
        return false;
    *name = text.mid(1, text.size() - 2).trimmed();
    return true;
}

bool isKey(const QByteArray& text, const QByteArray& key)
{
    if (text.startsWith(';') || text.startsWith('#'))
        return false;
    const int equals = text.indexOf('=');
    return equals > 0 && text.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray withValue(const QByteArray& file, const QString& section, const QString& key,
                     const QString& value)
{
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();
    const QByteArray eol = file.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    const QByteArray keyLine = keyName + '=' + value.toUtf8() + eol;

    // The lines with their line ends, so that joining them gives the file back.
    QList<QByteArray> lines;
    for (qsizetype start = 0; start < file.size();) {
        const qsizetype end = file.indexOf('\n', start);
        const qsizetype next = end < 0 ? file.size() : end + 1;
        lines.append(file.mid(start, next - start));
        start = next;
    }

    bool inSection = false;
    qsizetype lastKey = -1; // the last key line of the section, or its header
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray text =
            content(i == 0 && lines[i].startsWith("\xEF\xBB\xBF") ? lines[i].mid(3) : lines[i]);
        QByteArray name;
        if (isSection(text, &name)) {
            if (inSection)
                break;
            inSection = name.compare(sectionName, Qt::CaseInsensitive) == 0;
            if (inSection)
                lastKey = i;
            continue;
        }
        if (!inSection)
            continue;
        if (isKey(text, keyName)) {
            const QByteArray prefix = i == 0 && lines[i].startsWith("\xEF\xBB\xBF")
                                          ? QByteArray("\xEF\xBB\xBF")
                                          : QByteArray();
            lines[i] = prefix + keyLine;
            return lines.join();
        }
        if (!text.isEmpty() && !text.startsWith(';') && !text.startsWith('#'))
            lastKey = i;
    }
    if (lastKey >= 0) {
        // A last line without its line end gets one before the key follows it.
        if (!lines[lastKey].endsWith('\n'))
            lines[lastKey] += eol;
        lines.insert(lastKey + 1, keyLine);
        return lines.join();
    }
    // A new section follows the others after one blank line.
    QByteArray appended = file;
    if (!appended.isEmpty() && !appended.endsWith('\n'))
        appended += eol;
    if (!appended.isEmpty() && !appended.endsWith(eol + eol))
        appended += eol;
    return appended + '[' + sectionName + ']' + eol + keyLine;
}

} // namespace initext
