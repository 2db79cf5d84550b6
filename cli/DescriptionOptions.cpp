/*
 * Supplies the shared option tables, takes both options out of the context on construction and
 * loads the description file they lead to. The context's parseOptions must have run before. Call
 * checkLanguage ahead of load, because language() turns any text other than "1" into 0.
 */
#include "DescriptionOptions.h"

#include "CliContext.h"

#include "model/DescriptionFile.h"
#include "texts/Texts.h"
#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/Target.h"

// texts: English on purpose (--help)
const CCommandOptions& CDescriptionOptions::languageOption()
{
    static const CCommandOptions table = {
        {"language", "0|1", "The language of the names: 0 English (the default), 1 German."},
    };
    return table;
}

const CCommandOptions& CDescriptionOptions::options()
{
    // Built on the first call and kept to the end of the program, so the returned reference stays
    // valid.
    static const CCommandOptions table = joinOptions(
        {{{"description", "FILE",
           "The description file; by default the one of the program's family in the working "
           "directory or beside the program."}},
         languageOption()});
    return table;
}
// texts: end

CDescriptionOptions::CDescriptionOptions(CCliContext& context) : m_context(context)
{
    m_explicit = context.takeOption(QStringLiteral("--description"), &m_path);
    context.takeOption(QStringLiteral("--language"), &m_language);
}

bool CDescriptionOptions::checkLanguage()
{
    if (m_language == QLatin1String("0") || m_language == QLatin1String("1"))
        return true;
    m_context.fail(CTexts::text("cli.languageValue").arg(m_language));
    return false;
}

bool CDescriptionOptions::load(const CTarget& target, CDescriptionFile* description,
                               bool* loaded)
{
    QString path = m_path;
    // The family is known only through the target's database; without one the path stays empty and
    // no load is tried.
    if (!m_explicit && target.GetDatabase())
        path = m_context.defaultDescriptionPath(target.GetDatabase()->family);
    description->SetLanguageIndex(language());
    QString error;
    *loaded = !path.isEmpty() && description->Load(path, &error);
    // For a default file the error text is dropped: *loaded is false, the result is true and the
    // command goes on without names.
    if (m_explicit && !*loaded) {
        m_context.fail(error);
        return false;
    }
    return true;
}
