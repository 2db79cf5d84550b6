#pragma once

#include "drivelink/UserInteraction.h"
#include "texts/Texts.h"

#include <QString>

#include <functional>

class CDescriptionFile;

// What the drive link takes from the program that runs it, besides the document it works on:
// the texts of the user's language (by string number), the description file of the variant
// and the user interaction. A context left as constructed is silent: the language file's texts, no
// description file and CNullLinkHost. Nothing given is owned; it
// outlives the context. Not copyable: documents and commands keep a reference to it.
class CLinkContext
{
public:
    using Texts = std::function<QString(int stringId)>;

    CLinkContext() = default;
    CLinkContext(const CLinkContext&) = delete;
    CLinkContext& operator=(const CLinkContext&) = delete;

    void setTexts(Texts texts) { m_texts = std::move(texts); }
    // Null: no description file (names come from the parameters themselves).
    void setDescriptionFile(const CDescriptionFile* file) { m_description = file; }
    // Null: back to the silent interaction.
    void setInteraction(CUserInteraction* interaction)
    {
        m_interaction = interaction ? interaction : &m_silent;
    }

    // The numbered string of the user's language: the bundle's, or without texts given the
    // language file's compiled-in copy (CTexts).
    QString text(int stringId) const
    {
        const QString found = m_texts ? m_texts(stringId) : QString();
        return found.isEmpty() ? CTexts::string(stringId) : found;
    }
    const CDescriptionFile* descriptionFile() const { return m_description; }
    CUserInteraction& interaction() const { return *m_interaction; }

private:
    Texts m_texts;
    const CDescriptionFile* m_description = nullptr;
    mutable CNullLinkHost m_silent;
    CUserInteraction* m_interaction = &m_silent;
};
