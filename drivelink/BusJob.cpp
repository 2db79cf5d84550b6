#include "BusJob.h"

CBusJob::CBusJob(BusWork work, QObject* parent) : QObject(parent), m_work(std::move(work)) {}

CBusJob::~CBusJob()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CBusJob::start()
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] {
        const bool ok = m_work ? m_work(*this) : true;
        m_result = ok;
        m_ended = true;
        emit ended(ok);
    });
}
