#pragma once

#include <QString>

// Splits one line at a separator. The last field is handed out only after a separator has been
// consumed, so a text without any separator yields no token when HasMoreTokens is asked first,
// while NextToken without asking returns "" for it. Two adjacent separators give an empty token.
class CStringTokenizer
{
public:
    explicit CStringTokenizer(const QString& text, const QString& separator = QStringLiteral(" "));

    bool HasMoreTokens() const;
    QString NextToken();

    QString GetText() const { return m_text; }
    QString GetRemainingText() const { return m_remaining; }

private:
    QString m_text;
    QString m_remaining;
    QString m_separator;
    bool m_lastTokenPending = false;
};
