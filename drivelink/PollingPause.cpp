/*
 * Remembers the running state before stopping; the destructor restarts only while a polling root
 * exists.
 */
#include "PollingPause.h"

#include "Polling.h"

CPollingPause::CPollingPause(CPolling& polling)
    : m_polling(polling), m_wasRunning(polling.isRunning())
{
    m_polling.stopPolling();
}

CPollingPause::~CPollingPause()
{
    if (m_wasRunning && m_polling.hasPollingRoot())
        m_polling.startPolling();
}
