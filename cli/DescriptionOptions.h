#pragma once

#include "options/CommandOptions.h"

#include <QString>

class CCliContext;
class CDescriptionFile;
class CTarget;

// The options "--description FILE" and "--language 0|1" that the commands showing a program
// share, and the loading of the description file they name (or of the program's family).
class CDescriptionOptions
{
public:
    // "--description FILE" and "--language 0|1", for the commands' option tables.
    static const CCommandOptions& options();
    // "--language 0|1" alone.
    static const CCommandOptions& languageOption();

    // Takes both options from the context's parsed options.
    explicit CDescriptionOptions(CCliContext& context);

    // False after the context has reported a language other than 0 or 1.
    bool checkLanguage();
    int language() const { return m_language == QLatin1String("1") ? 1 : 0; }

    // Loads the named description file, or the one of the target's family when none was
    // named. *loaded tells whether a file was loaded; a named file that cannot be loaded is a
    // failure the context has reported (false), a missing default is not.
    bool load(const CTarget& target, CDescriptionFile* description, bool* loaded);

private:
    CCliContext& m_context;
    QString m_path;
    QString m_language = QStringLiteral("0");
    bool m_explicit = false;
};
