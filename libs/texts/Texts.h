#pragma once

#include <QString>
#include <QStringList>

// Every user-visible text of the programs and libraries, one home per language: the language
// files resources/bundle/vexomE.json (English) and vexomG.json (German). Their "messages" are
// named by key ("cli.noSuchParameter"), their "strings" by number (21463); both are compiled
// into this library and a language's file is read once, on the first lookup in it.
//
// The language is process-wide: chosen once at start (the libraries' SetResourceHandle, or
// setLanguage) and read from any thread. A key or number the language lacks gives a visible
// "[missing text KEY]"; the text tests keep both files complete.
class CTexts
{
public:
    // The numbered string "N/A" (21463), which the core libraries show for what is not there.
    static constexpr int kNotAvailable = 21463;

    // 0 English, 1 German; other values mean English.
    static void setLanguage(int language);
    static int language();
    static bool isGerman() { return language() == 1; }

    // The message in the current language, or in the given one.
    static QString text(const char* key);
    static QString text(const char* key, int language);
    static QString text(const QString& key, int language);
    // The numbered string in the current language.
    static QString string(int id);

    // The reason of a failed system call (errno) in the current language: the common ones from
    // the language files, any other as the C library words it.
    static QString systemError(int code);

    // Every message key of a language, for the tests that keep the files complete.
    static QStringList keys(int language);
};
