#include "QuillonLinkHost.h"

#include "MainFrame.h"

#include "panels/UserPrompts.h"
#include "panels/WaitWindow.h"
#include "resources/ResourceLibrary.h"

#include <QDialog>

CQuillonLinkHost::CQuillonLinkHost(const CResourceLibrary& library, CUserPrompts& prompts)
    : m_library(library), m_prompts(prompts)
{}

CQuillonLinkHost::~CQuillonLinkHost() = default;

void CQuillonLinkHost::showWait(const QString& text)
{
    // One wait window at a time: the old one goes before the next is shown.
    m_wait.reset();
    m_wait = std::make_unique<CWaitWindow>(m_library, m_prompts, m_frame);
    m_wait->show(text);
}

void CQuillonLinkHost::raiseWait()
{
    if (m_wait && m_wait->window())
        m_wait->window()->raise();
}

void CQuillonLinkHost::closeWait()
{
    m_wait.reset(); // with it the busy cursor
}

void CQuillonLinkHost::message(const QString& text, Icon icon)
{
    CUserPrompts& prompts = m_prompts;
    switch (icon) {
    case Icon::Stop:
        prompts.refusal(m_frame, text);
        break;
    case Icon::Exclamation:
        prompts.invalidInput(m_frame, text);
        break;
    case Icon::None:
        prompts.message(m_frame, text);
        break;
    default:
        prompts.information(m_frame, text);
        break;
    }
}

CUserInteraction::Answer CQuillonLinkHost::confirm(const QString& text)
{
    return m_prompts.confirm(m_frame, text) == CUserPrompts::Answer::Yes ? Answer::Yes
                                                                         : Answer::Cancel;
}

CUserInteraction::Answer CQuillonLinkHost::ask(const QString& text, bool withCancel)
{
    if (!withCancel)
        return m_prompts.question(m_frame, text) == CUserPrompts::Answer::Yes ? Answer::Yes
                                                                              : Answer::No;
    switch (m_prompts.questionWithCancel(m_frame, text)) {
    case CUserPrompts::Answer::Yes:
        return Answer::Yes;
    case CUserPrompts::Answer::No:
        return Answer::No;
    case CUserPrompts::Answer::Cancel:
        break;
    }
    return Answer::Cancel;
}

void CQuillonLinkHost::showErrorList()
{
    m_prompts.showErrorList(nullptr);
}
