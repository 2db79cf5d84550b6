#pragma once

#include <QString>
#include <QVector>

// One entry of a menu resource: a popup with its items, a command or a separator. Texts carry
// their mnemonic ("&File") and, after a tab, the shortcut shown at the right ("&Save\tCtrl+S").
// A menu or control text without its mnemonic marks: "Export &CSV..." reads "Export CSV...", a
// doubled "&&" is one "&".
QString withoutMnemonics(const QString& text);

struct MenuItem
{
    QString text;
    int commandId = 0; ///< 0 for popups and separators
    bool popup = false;
    bool separator = false;
    bool grayed = false;     ///< shown disabled until the program enables it
    QVector<MenuItem> items; ///< the entries of a popup

    QString label() const { return text.section(QLatin1Char('\t'), 0, 0); }
    // The label as a title or plain text shows it: without mnemonic marks, "&&" as one "&".
    QString plainLabel() const;
    QString shortcutText() const { return text.section(QLatin1Char('\t'), 1); }
};
