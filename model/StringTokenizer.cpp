/*
 * Cuts the text at each separator and keeps the rest in m_remaining. Once the rest has no
 * separator, m_lastTokenPending marks it as the final token, so an empty last field is still
 * handed out.
 */
#include "StringTokenizer.h"

CStringTokenizer::CStringTokenizer(const QString& text, const QString& separator)
    : m_text(text), m_remaining(text), m_separator(separator)
{}

bool CStringTokenizer::HasMoreTokens() const
{
    return m_lastTokenPending || (!m_separator.isEmpty() && m_remaining.contains(m_separator));
}

QString CStringTokenizer::NextToken()
{
    if (m_lastTokenPending) {
        m_lastTokenPending = false;
        QString last = m_remaining;
        m_remaining.clear();
        return last;
    }
    // An empty separator would match at index 0 without using up any text, so it counts as not
    // found.
    const int at = m_separator.isEmpty() ? -1 : m_remaining.indexOf(m_separator);
    if (at < 0)
        return QString();
    const QString token = m_remaining.left(at);
    m_remaining = m_remaining.mid(at + m_separator.size());
    m_lastTokenPending = !m_remaining.contains(m_separator);
    return token;
}
