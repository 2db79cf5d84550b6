/*
 * Gives the drive link its texts and files its messages in the error storage, where a refused
 * value's reason replaces the text.
 */
#include "CliLink.h"

#include "texts/Texts.h"
#include "zdrbo32/ErrorStorage.h"

CCliLink::CCliLink(bool online) : m_online(online)
{
    m_context.setTexts([](int id) { return CTexts::string(id); });
    m_context.setInteraction(this);
}

void CCliLink::message(const QString& text, Icon)
{
    CErrorStorage::AddError(text);
}

void CCliLink::refusedValue(const QString& text, const QString& reason)
{
    CErrorStorage::AddError(reason.isEmpty() ? text : reason);
}
