#include "RtuFramer.h"

#include "zdrcom32/Crc16.h"

namespace {
constexpr int kLongestFrame = 256;

int byteAt(const QByteArray& buffer, int i)
{
    // A plain char may be signed: a byte count of 200 would then read as -56.
    return static_cast<quint8>(buffer[i]);
}

// A frame whose byte count sits at `at`, followed by `tail` bytes and the CRC.
int countedLength(const QByteArray& buffer, int at, int tail)
{
    if (buffer.size() <= at)
        return 0;
    // A 0x10 request for two registers has its count, 4, at index 6: 6 + 1 + 4 + 0 + 2 = 13 bytes.
    const int length = at + 1 + byteAt(buffer, at) + tail + 2;
    return length <= kLongestFrame ? length : -1;
}
} // namespace

int CRtuFramer::requestLength(const QByteArray& buffer)
{
    if (buffer.size() < 2)
        return 0;
    switch (byteAt(buffer, 1)) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x08:
        return 8;
    case 0x07:
    case 0x0B:
    case 0x0C:
    case 0x11:
        return 4;
    case 0x0F:
    case 0x10:
        return countedLength(buffer, 6, 0);
    case 0x14:
    case 0x15:
        return countedLength(buffer, 2, 0);
    case 0x16:
        return 10;
    case 0x17:
        return countedLength(buffer, 10, 0);
    case 0x18:
        return 6;
    case 0x2B: // encapsulated interface: only "read device identification" has a fixed length
        if (buffer.size() < 3)
            return 0;
        return byteAt(buffer, 2) == 0x0E ? 7 : -1;
    default:
        return -1;
    }
}

int CRtuFramer::answerLength(const QByteArray& buffer)
{
    if (buffer.size() < 2)
        return 0;
    const int function = byteAt(buffer, 1);
    if (function & 0x80)
        return 5;
    switch (function) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x0C:
    case 0x11:
    case 0x14:
    case 0x15:
    case 0x17:
        return countedLength(buffer, 2, 0);
    case 0x05:
    case 0x06:
    case 0x08:
    case 0x0B:
    case 0x0F:
    case 0x10:
        return 8;
    case 0x07:
        return 5;
    case 0x16:
        return 10;
    default:
        return -1;
    }
}

void CRtuFramer::append(const QByteArray& bytes)
{
    m_buffer.append(bytes);
}

void CRtuFramer::discardPending()
{
    m_droppedBytes += int(m_buffer.size());
    m_buffer.clear();
}

bool CRtuFramer::next(QByteArray* frame, bool lineSilent)
{
    while (m_buffer.size() >= 4) {
        const int request = requestLength(m_buffer);
        const int answer = answerLength(m_buffer);
        const int size = int(m_buffer.size());
        if (request > 0 && request <= size && CCrc16::check(m_buffer.constData(), request)) {
            *frame = m_buffer.left(request - 2);
            m_buffer.remove(0, request);
            return true;
        }
        if (answer > 0 && answer <= size && CCrc16::check(m_buffer.constData(), answer)) {
            ++m_skippedAnswers;
            m_buffer.remove(0, answer);
            continue;
        }
        // A function whose length no table knows (a user function, an encapsulated request)
        // ends where the line falls silent: all that came before the silence is the frame
        // when its CRC checks.
        const bool unknown = request < 0 && answer < 0;
        if (unknown && lineSilent && size <= kLongestFrame &&
            CCrc16::check(m_buffer.constData(), size)) {
            *frame = m_buffer.left(size - 2);
            m_buffer.clear();
            return true;
        }
        // Wait while a shape that fits could still complete, unless the line fell silent: a
        // frame is sent in one go, so the buffered start was no frame.
        const bool couldGrow =
            unknown || request == 0 || answer == 0 || request > size || answer > size;
        if (couldGrow && !lineSilent)
            return false;
        ++m_droppedBytes;
        m_buffer.remove(0, 1);
    }
    if (lineSilent)
        discardPending();
    return false;
}
