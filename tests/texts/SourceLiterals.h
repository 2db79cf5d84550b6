/*
 * Scans C++ source once, character by character, and returns its string literals with their line
 * and the code leading up to them. Comments are skipped and character literals are replaced by a
 * placeholder, so quotes and semicolons inside them do not mislead the scan. For text("a" "b") it
 * returns one literal, "ab", whose statement is text( with the opening parenthesis.
 */
#pragma once

#include <QString>
#include <QVector>

// The string literals of a C++ source, adjacent ones joined, comments skipped.
struct CSourceLiteral
{
    QString text;
    int line = 0;
    QString statement; ///< the code before the literal since the last ';', '{' or '}'
};

inline QVector<CSourceLiteral> sourceLiterals(const QString& source)
{
    QVector<CSourceLiteral> literals;
    QString statement;
    bool joinable = false; // only blanks since the last literal
    int line = 1;
    const int n = source.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = source.at(i);
        if (c == '\n')
            ++line;
        if (c == '/' && i + 1 < n && source.at(i + 1) == '/') {
            while (i < n && source.at(i) != '\n')
                ++i;
            // The loop stopped on the newline and the for statement steps over it, so it is
            // counted here.
            ++line;
            continue;
        }
        if (c == '/' && i + 1 < n && source.at(i + 1) == '*') {
            for (i += 2; i + 1 < n && !(source.at(i) == '*' && source.at(i + 1) == '/'); ++i)
                if (source.at(i) == '\n')
                    ++line;
            // Moves to the closing slash; joinable is untouched, so literals with a comment
            // between them still join.
            ++i;
            continue;
        }
        if (c == '\'') {
            for (++i; i < n && source.at(i) != '\''; ++i)
                if (source.at(i) == '\\')
                    ++i;
            joinable = false;
            statement += QLatin1String("' '");
            continue;
        }
        if (c == '"') {
            QString text;
            for (++i; i < n && source.at(i) != '"'; ++i) {
                if (source.at(i) == '\\' && i + 1 < n) {
                    ++i;
                    const QChar e = source.at(i);
                    // Only \n and \t are translated; after any other backslash the next character
                    // stands for itself, so \" does not end the literal.
                    text += e == 'n' ? QChar('\n') : e == 't' ? QChar('\t') : e;
                } else {
                    text += source.at(i);
                }
            }
            if (joinable && !literals.isEmpty()) {
                literals.last().text += text;
            } else {
                // The statement is stored before the "" placeholder is added, so it ends right
                // where the literal begins.
                literals.push_back({text, line, statement});
            }
            joinable = true;
            statement += QLatin1String("\"\"");
            continue;
        }
        if (c == ';' || c == '{' || c == '}') {
            statement.clear();
        } else {
            statement += c;
        }
        if (!c.isSpace())
            joinable = false;
    }
    return literals;
}
