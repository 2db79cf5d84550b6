#include "BusTraceFile.h"

#include "zdrcom32/BusFrameCsv.h"

CBusTraceFile::CBusTraceFile(const QString& path) : m_file(path) {}

bool CBusTraceFile::open(QString* error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file.open(error))
        return false;
    m_open = true;
    m_file.device()->write(busframecsv::header().toUtf8() + '\n');
    return true;
}

void CBusTraceFile::frame(const CBusFrame& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open)
        m_file.device()->write(busframecsv::row(frame).toUtf8() + '\n');
}

bool CBusTraceFile::finish(QString* error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return false;
    m_open = false;
    return m_file.commit(error);
}
