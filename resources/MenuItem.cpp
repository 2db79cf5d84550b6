/*
 * Drops each "&" that has a character after it and copies that character unchecked, so "&&" leaves
 * one "&" and a final lone "&" stays.
 */
#include "resources/MenuItem.h"

QString withoutMnemonics(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain.append(text.at(i));
    }
    return plain;
}

QString MenuItem::plainLabel() const
{
    return withoutMnemonics(label());
}
