#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

// Words that mark a text as English: common in the programs' English messages and not words of
// German (so no "in", "an", "was", "Name", "Parameter", "Block").
namespace englishwords {

inline const QSet<QString>& list()
{
    static const QSet<QString> words = {
        "the",   "is",      "are",     "not",     "cannot",   "could",   "can",     "be",
        "been",  "has",     "have",    "of",      "from",     "to",      "with",    "without",
        "and",   "or",      "for",     "must",    "only",     "this",    "that",    "there",
        "its",   "failed",  "found",   "file",    "drive",    "value",   "given",   "takes",
        "needs", "unknown", "missing", "invalid", "error",    "line",    "read",    "written",
        "write", "opened",  "saved",   "number",  "should",   "please",  "select",  "enter",
        "no",    "does",    "did",     "answer",  "answered", "refused", "allowed", "out",
        "range", "one",     "none",    "which",   "while",    "before",  "after",   "than"};
    return words;
}

// The distinct English words of text, in the order met.
inline QStringList in(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    // Option names of a synopsis (--before, -h) are syntax, not English.
    static const QRegularExpression option(QStringLiteral("(^|[\\s\\[(|])--?[A-Za-z][A-Za-z-]*"));
    const QString prose = QString(text).replace(option, QStringLiteral(" "));
    QStringList found;
    for (auto it = word.globalMatch(prose); it.hasNext();) {
        const QString captured = it.next().captured();
        // A word in capitals is a placeholder of a synopsis (FILE, VALUE), not English.
        if (captured.size() > 1 && captured == captured.toUpper())
            continue;
        const QString w = captured.toLower();
        if (list().contains(w) && !found.contains(w))
            found << w;
    }
    return found;
}

// A text reads as an English sentence when it holds two English words or more.
inline bool looksEnglish(const QString& text)
{
    return in(text).size() >= 2;
}

} // namespace englishwords
