/*
 * Turns a command's arguments into one open program, from a file or from the drive, along with its
 * description. The constructor takes the options, argumentsFit judges what is left, and open comes
 * last because it relies on that check when it reads the first remaining argument.
 */
#include "ProgramSource.h"

#include "CliContext.h"
#include "OnlineCommands.h"

#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/Target.h"

// Members are initialised in the order of their declaration, and m_online must come before
// m_optionsTaken, which depends on it.
CProgramSource::CProgramSource(CCliContext& context)
    : m_context(context), m_online(context.takeFlag(QStringLiteral("--online"))),
      m_session(context), m_optionsTaken(!m_online || m_session.takeOptions()),
      m_descriptionOptions(context)
{}

bool CProgramSource::argumentsFit(bool* reported) const
{
    *reported = !m_optionsTaken;
    return m_optionsTaken && m_context.arguments().size() == (m_online ? 0 : 1);
}

int CProgramSource::open()
{
    if (!m_descriptionOptions.checkLanguage())
        return CCliContext::BadInput;
    if (m_online) {
        if (const int code = readOnlineProgram(m_session); code != CCliContext::Success)
            return code;
        m_session.noteUnfinishedDownload();
        m_target = m_session.target();
    } else {
        int code = CCliContext::Success;
        m_file = m_context.openProgram(m_context.arguments().first(), &code);
        if (!m_file)
            return code;
        // m_target only points at the tree; m_file, or the session when online, keeps it alive.
        m_target = m_file.get();
    }
    if (!m_descriptionOptions.load(*m_target, &m_description, &m_haveDescription))
        return CCliContext::BadInput;
    return CCliContext::Success;
}
