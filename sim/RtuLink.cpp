/*
 * Carries Modbus requests between a serial line and the drives. The server loop asks for
 * descriptors and the next deadline, waits, then calls service(), which reopens a lost device,
 * reads bytes, ends partial frames after a silence and sends the answers that are due. Received
 * bytes go through m_framer to takeFrames(), which hands a frame for a served node to the
 * inherited answer() and a broadcast write to every responder. m_fd is -1 while the device is
 * closed, and after a hang-up m_reopenAt holds the time of the next attempt.
 */
#include "RtuLink.h"

#include "zdrcom32/Crc16.h"
#include "SimOptions.h"
#include "texts/Texts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr int kBroadcast = 0;
constexpr std::chrono::milliseconds kShortestSilence(10);
constexpr std::chrono::milliseconds kReopenDelay(500);

// B0 marks a rate that has no constant here. open() turns it away before the device is touched,
// because termios takes B0 as an order to hang up.
speed_t speedOf(int baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        return B0;
    }
}
} // namespace

CRtuLink::CRtuLink(const CDriveSet& drives, const CSimOptions& options)
    : CLink(drives, options), m_device(options.device), m_baud(options.baud),
      m_parity(options.parity), m_stopBits(options.stopBits),
      m_silence(std::max<Clock::duration>(CAnswerScheduler::wireTime(3.5, options.baud),
                                          kShortestSilence))
{}

bool CRtuLink::isSupportedBaud(int baud)
{
    return speedOf(baud) != B0;
}

CRtuLink::~CRtuLink()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

CRtuLink::OpenResult CRtuLink::open(QString* error)
{
    const speed_t speed = speedOf(m_baud);
    if (speed == B0) {
        *error = CTexts::text("sim.baudNotSupported").arg(m_baud);
        return OpenResult::NotSerialLine;
    }
    const QByteArray path = m_device.toLocal8Bit();
    // O_NONBLOCK keeps open() from waiting for a carrier and write() from blocking the loop;
    // O_NOCTTY keeps the line from becoming the process's controlling terminal.
    m_fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        *error = CTexts::text("sim.cannotOpen")
                     .arg(m_device, CTexts::systemError(errno));
        if (errno == EACCES)
            *error += CTexts::text("sim.dialout");
        return OpenResult::Failed;
    }
    // Only a terminal device (a serial port or a pseudo-terminal) is a line: anything else
    // (/dev/null, a file) reads at once without end and would keep the loop spinning.
    termios settings{};
    if (::tcgetattr(m_fd, &settings) != 0) {
        ::close(m_fd);
        m_fd = -1;
        *error = CTexts::text("sim.notSerial")
                     .arg(m_device);
        return OpenResult::NotSerialLine;
    }
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(PARENB | PARODD | CSTOPB | CRTSCTS);
    if (m_parity != 'N')
        settings.c_cflag |= PARENB | (m_parity == 'O' ? PARODD : 0);
    if (m_stopBits == 2)
        settings.c_cflag |= CSTOPB;
    ::cfsetispeed(&settings, speed);
    ::cfsetospeed(&settings, speed);
    // read() returns at once with what has arrived. It may then give 0 on an idle line, which
    // receive() takes for a hang-up, so receive() is only for a descriptor that polled readable.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    ::tcsetattr(m_fd, TCSANOW, &settings);
    ::tcflush(m_fd, TCIOFLUSH);
    // Without this the past reopening time would stay the earliest deadline, and the loop would
    // never sleep.
    m_reopenAt = Clock::time_point::max();
    return OpenResult::Opened;
}

void CRtuLink::addPollDescriptors(std::vector<pollfd>* descriptors)
{
    if (m_fd >= 0)
        descriptors->push_back({m_fd, POLLIN, 0});
}

CLink::Clock::time_point CRtuLink::nextDeadline() const
{
    Clock::time_point deadline = std::min(CLink::nextDeadline(), m_reopenAt);
    if (m_framer.pendingBytes() > 0)
        deadline = std::min(deadline, m_lastByte + m_silence);
    return deadline;
}

void CRtuLink::service(const std::vector<pollfd>& ready, Clock::time_point now)
{
    if (m_fd < 0 && now >= m_reopenAt) {
        QString ignored;
        if (open(&ignored) != OpenResult::Opened)
            m_reopenAt = now + kReopenDelay;
    }
    if (m_fd >= 0) {
        const int events = findReady(ready, m_fd);
        // Input goes before the hang-up: bytes still waiting are read first, and a read that finds
        // the end closes the device.
        if (events & POLLIN)
            receive(now);
        else if (events & (POLLHUP | POLLERR))
            hangUp(now);
    }
    // Tested after receive(), which moves m_lastByte: bytes that came in this round renew the wait
    // instead of having their partial frame cut off.
    if (m_framer.pendingBytes() > 0 && now - m_lastByte >= m_silence)
        takeFrames(now, true);
    for (const Outgoing& outgoing : takeDue(now))
        send(outgoing.bytes);
}

void CRtuLink::hangUp(Clock::time_point now)
{
    ::close(m_fd);
    m_fd = -1;
    // The discarded bytes must be in the framer's total before countFramer() copies it.
    m_framer.discardPending();
    countFramer();
    m_reopenAt = now + kReopenDelay;
}

void CRtuLink::receive(Clock::time_point now)
{
    char buffer[1024];
    const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        hangUp(now);
        return;
    }
    m_statistics.bytesReceived += got;
    m_lastByte = now;
    m_framer.append(QByteArray(buffer, int(got)));
    takeFrames(now, false);
}

void CRtuLink::takeFrames(Clock::time_point now, bool lineSilent)
{
    QByteArray frame;
    while (m_framer.next(&frame, lineSilent)) {
        ++m_statistics.framesReceived;
        const int address = static_cast<quint8>(frame[0]);
        if (address == kBroadcast) {
            carryOutBroadcast(frame.mid(1));
            continue;
        }
        if (!servesNode(address)) {
            ++m_statistics.framesForOtherNodes;
            continue;
        }
        const int node = address;
        // The first function wraps the answer's PDU in node address and CRC. The second spoils a
        // finished frame: XOR with 0x5A always changes the last CRC byte, 0x84 to 0xDE for
        // instance, so the check at the other end fails.
        answer(
            node, frame.mid(1), 0, now,
            [node](const QByteArray& pdu) {
                QByteArray bytes;
                bytes.append(char(node));
                bytes.append(pdu);
                return CCrc16::append(bytes);
            },
            [](QByteArray* bytes) { (*bytes)[bytes->size() - 1] ^= char(0x5A); });
    }
    countFramer();
}

void CRtuLink::carryOutBroadcast(const QByteArray& pdu)
{
    // A frame from the framer has at least address and function, so the PDU is never empty here.
    const int function = static_cast<quint8>(pdu[0]);
    // Only writes can be broadcast: every drive on the line carries them out, none answers.
    if (m_scheduler.linkDropped() || (function != 0x06 && function != 0x10))
        return;
    ++m_statistics.requestsByFunction[function];
    ++m_statistics.broadcasts;
    for (auto& responder : m_responders)
        responder.second.respond(pdu);
}

void CRtuLink::countFramer()
{
    m_statistics.bytesDropped = m_framer.droppedBytes();
    m_statistics.answersOfOtherDrives = m_framer.skippedAnswers();
}

void CRtuLink::send(const QByteArray& bytes)
{
    if (m_fd < 0)
        return;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(m_fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd wait{m_fd, POLLOUT, 0};
            // A full output buffer gets up to 100 ms to make room; after that the rest of the
            // frame is given up and the frame is not counted. The loop's thread stands still
            // meanwhile.
            if (::poll(&wait, 1, 100) <= 0)
                return;
            continue;
        }
        if (n <= 0)
            return;
        written += n;
    }
    ++m_statistics.framesSent;
    m_statistics.bytesSent += written;
}
