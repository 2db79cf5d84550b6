/*
 * Carries out Modbus transactions on one serial line or TCP connection, one at a time under
 * m_mutex. The register functions build a PDU for transact, whose attemptsLocked makes the link
 * again if needed, sends, and lets awaitAnswerLocked read until an answer, the time-out or a lost
 * link. Each request sent is entered in m_ledger, so that an answer arriving late is matched to
 * its own request and not taken for the present one's. Functions ending in Locked need m_mutex
 * held; the observers have a mutex of their own and are called with neither held.
 */
#include "ModbusPort.h"

#include "BusMessages.h"
#include "Crc16.h"
#include "Logging.h"

#include <modbus/modbus.h>

#include <QFileInfo>

#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <initializer_list>
#include <vector>

namespace {

bool isException(int code)
{
    return (code >= EMBXILFUN && code <= EMBXGTAR) || code == EMBBADEXC;
}

// Errors after which the descriptor is no use any more and the link is made again.
bool isLinkError(int code)
{
    switch (code) {
    case ECONNRESET:
    case ECONNREFUSED:
    case ECONNABORTED:
    case EPIPE:
    case ENOTCONN:
    case EBADF:
    case EIO:
    case ENXIO:
        return true;
    default:
        return false;
    }
}

// High byte first: address 8401 (0x20D1) goes out as 0x20, 0xD1.
void appendWord(QByteArray* bytes, int word)
{
    bytes->append(char((word >> 8) & 0xFF));
    bytes->append(char(word & 0xFF));
}

// A request PDU: the function code, then 16-bit words high byte first.
QByteArray pduOf(int function, std::initializer_list<int> words)
{
    // Function 3 with the words 8401 and 4 gives 03 20 D1 00 04; an empty list leaves the function
    // code alone, as reportServerId needs.
    QByteArray pdu(1, char(function));
    for (const int word : words)
        appendWord(&pdu, word);
    return pdu;
}

void setError(CBusError* error, CBusError::Kind kind, const QString& text, int code = 0)
{
    if (!error)
        return;
    error->kind = kind;
    error->exceptionCode = code;
    error->text = text;
    // Reset here, so a caller that knows a late node must set it after this call.
    error->lateNode = -1;
}

QByteArray bytesOf(const uint8_t* bytes, int length)
{
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes), std::max(0, length))
                 : QByteArray();
}

template <typename Bytes>
int wordOf(const Bytes& bytes, int index)
{
    // The casts matter for signed chars: without them a byte such as 0xD1 would be extended to a
    // negative number and spoil the word.
    return (quint8(bytes[index]) << 8) | quint8(bytes[index + 1]);
}

// The time one character takes on the line: start bit, data bits, parity bit, stop bits.
double characterMicroseconds(const CPortParameters& p)
{
    // 8 data bits, no parity and 2 stop bits make 11 bits, about 1146 µs at 9600 baud.
    const int bits = 1 + p.dataBits + (p.parity == 'N' ? 0 : 1) + p.stopBits;
    return bits * 1e6 / std::max(1, p.baudRate);
}

// The one exception code that leads to another attempt instead of ending the transaction.
constexpr int kServerBusy = 6;
// How long a busy drive is left alone before it is asked again (at most a time-out).
constexpr std::chrono::milliseconds kBusyPause(100);

} // namespace

CModbusPort::CModbusPort(const CPortParameters& parameters) : m_parameters(parameters) {}

CModbusPort::~CModbusPort()
{
    // On a serial line this can wait for answers still owed, see collectOwedLocked.
    close();
}

bool CModbusPort::open(QString* error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return connectLocked(error);
}

void CModbusPort::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    closeLocked();
}

bool CModbusPort::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stays true while the link is broken: the context is kept and the next transaction makes the
    // link again.
    return m_context != nullptr;
}

CPortParameters CModbusPort::parameters() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_parameters;
}

void CModbusPort::setTiming(int timeOutMs, int retries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A running transaction holds the mutex, so new values apply from the next one on. Zero
    // retries still leave one attempt.
    m_parameters.timeOutMs = std::max(1, timeOutMs);
    m_parameters.retries = std::max(0, retries);
}

void CModbusPort::closeLocked()
{
    if (!m_context)
        return;
    // Must come before modbus_close: answers still on their way would otherwise reach whoever
    // opens the line next. A TCP connection takes its late answers with it.
    if (m_parameters.transport == CPortParameters::Rtu)
        collectOwedLocked();
    modbus_close(m_context);
    modbus_free(m_context);
    m_context = nullptr;
    m_linkBroken = false;
    // What was owed, half received or heard belongs to the old link. m_noAnswerRun and
    // m_requestCount are kept.
    m_ledger.clear();
    m_stream.clear();
    m_answered.clear();
}

bool CModbusPort::connectLocked(QString* error)
{
    // Opening an open port starts over; the old context would otherwise be lost without being
    // freed.
    closeLocked();
    const CPortParameters& p = m_parameters;
    if (p.transport == CPortParameters::Rtu) {
        const QByteArray path = p.serialPath.toLocal8Bit();
        m_context = modbus_new_rtu(path.constData(), p.baudRate, p.parity, p.dataBits, p.stopBits);
    } else {
        const QByteArray host = p.host.toLocal8Bit();
        // A dotted IPv4 address needs no name look-up: libmodbus's IPv4 context connects to it
        // straight away, where the protocol-independent one asks the resolver (and the kernel
        // for the machine's addresses) first. Names and IPv6 addresses take the resolver.
        in_addr address{};
        if (inet_pton(AF_INET, host.constData(), &address) == 1) {
            m_context = modbus_new_tcp(host.constData(), p.tcpPort);
        } else {
            const QByteArray service = QByteArray::number(p.tcpPort);
            m_context = modbus_new_tcp_pi(host.constData(), service.constData());
        }
    }
    if (!m_context) {
        if (error)
            *error =
                CBusMessages::text(CBusMessages::OpenFailed).arg(p.device, qt_error_string(errno));
        return false;
    }
    // No error recovery inside libmodbus: its link recovery can loop for ever; retries are ours.
    modbus_set_error_recovery(m_context, MODBUS_ERROR_RECOVERY_NONE);
    // No byte time-out: the whole answer must then arrive within the response time-out, which
    // is what bounds an attempt.
    modbus_set_byte_timeout(m_context, 0, 0);
    setResponseTimeoutLocked(std::chrono::milliseconds(p.timeOutMs));

    if (!linkUpLocked(error)) {
        qCDebug(logBus).noquote() << "cannot connect to" << p.device << "-"
                                  << (error ? *error : QString());
        // Freed here and not in linkUpLocked, because relinkLocked needs the context again for its
        // next try.
        modbus_free(m_context);
        m_context = nullptr;
        return false;
    }
    qCDebug(logBus).noquote() << "connected to" << p.device << "time-out" << p.timeOutMs
                              << "ms, retries" << p.retries;
    return true;
}

bool CModbusPort::linkUpLocked(QString* error)
{
    const CPortParameters& p = m_parameters;
    if (modbus_connect(m_context) == -1) {
        // Saved at once, since building the texts may change errno.
        const int code = errno;
        QString text;
        if (p.transport == CPortParameters::Rtu && code == EACCES)
            text = CBusMessages::text(CBusMessages::PermissionDenied).arg(p.device);
        else if (p.transport == CPortParameters::Rtu &&
                 (code == ENOENT || code == ENODEV || code == ENXIO))
            text = CBusMessages::text(CBusMessages::DeviceMissing).arg(p.device);
        else if (p.transport == CPortParameters::Rtu)
            text =
                CBusMessages::text(CBusMessages::OpenFailed).arg(p.device, qt_error_string(code));
        else
            text = CBusMessages::text(CBusMessages::ConnectFailed)
                       .arg(p.device, qt_error_string(code));
        if (error)
            *error = text;
        return false;
    }
    if (p.transport == CPortParameters::Rtu) {
        // libmodbus sets the line up without hardware handshake; add RTS/CTS on request.
        const int fd = modbus_get_socket(m_context);
        termios tio;
        // Only the handshake flag is changed in the settings read back; the rest stays as
        // libmodbus set it.
        if (fd >= 0 && tcgetattr(fd, &tio) == 0) {
            if (p.rtsCtsFlow)
                tio.c_cflag |= CRTSCTS;
            else
                tio.c_cflag &= ~CRTSCTS;
            tcsetattr(fd, TCSANOW, &tio);
        }
    }
    // Bytes that arrived before this moment answer nothing asked on this link. The silence before
    // the first request is counted from here.
    modbus_flush(m_context);
    m_stream.clear();
    m_linkBroken = false;
    m_lineQuietSince = Clock::now();
    return true;
}

void CModbusPort::setResponseTimeoutLocked(std::chrono::milliseconds wait)
{
    // libmodbus refuses a time-out of zero, hence at least 1 ms. It takes seconds and microseconds
    // apart: 2500 ms becomes 2 and 500000.
    const qint64 ms = std::max<qint64>(1, wait.count());
    modbus_set_response_timeout(m_context, uint32_t(ms / 1000), uint32_t((ms % 1000) * 1000));
}

int CModbusPort::lowestNode(CPortParameters::Transport transport)
{
    // On a serial line address 0 is the broadcast, which no node answers; over TCP it is an
    // ordinary unit id.
    return transport == CPortParameters::Rtu ? 1 : 0;
}

int CModbusPort::highestNode(CPortParameters::Transport transport)
{
    // Serial addresses above 247 are reserved by the standard; over TCP the whole byte may be
    // used.
    return transport == CPortParameters::Rtu ? 247 : 255;
}

std::chrono::microseconds CModbusPort::frameGap(const CPortParameters& p)
{
    // Above 19200 baud the silence is fixed, as the serial line standard says.
    if (p.baudRate > 19200)
        return std::chrono::microseconds(1750);
    // Three and a half characters: 4010 µs at 9600 baud with 11 bits a character. The 0.5 rounds
    // to the nearest microsecond.
    return std::chrono::microseconds(qint64(3.5 * characterMicroseconds(p) + 0.5));
}

bool CModbusPort::transact(int node, const Request& request, CBusError* error)
{
    // Kept locally because the log, the run of failures and the observers need the outcome even
    // when the caller passes no error.
    CBusError outcome;
    bool ok = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A closed port or a bad node number returns before m_noAnswerRun is touched and without
        // telling the observers: nothing was asked.
        if (!m_context) {
            setError(error, CBusError::PortClosed, CBusMessages::text(CBusMessages::PortClosed));
            return false;
        }
        const CPortParameters::Transport transport = m_parameters.transport;
        // On a serial line libmodbus must also know the node, since it checks the frames of that
        // address only; receiveSerialLocked sees to the others.
        if (node < lowestNode(transport) || node > highestNode(transport) ||
            (transport == CPortParameters::Rtu && modbus_set_slave(m_context, node) == -1)) {
            setError(error, CBusError::BadRequest,
                     CBusMessages::text(CBusMessages::BadNode).arg(node));
            return false;
        }
        // A negative number in the request stands for the port's own setting; 0 means a single
        // attempt.
        const int retries = request.retries >= 0 ? request.retries : m_parameters.retries;
        ok = attemptsLocked(request, node, retries, &outcome);
        // An exception also proves that the node is there, so it ends the run just as a good
        // answer does.
        if (ok || outcome.kind == CBusError::Exception)
            m_noAnswerRun = 0;
        else
            ++m_noAnswerRun;
    }
    if (ok)
        qCDebug(logBus).noquote() << "node" << node << QuillonLogging::describeRequest(request.pdu)
                                  << "answered";
    else
        qCDebug(logBus).noquote() << "node" << node << QuillonLogging::describeRequest(request.pdu)
                                  << "failed:" << outcome.text;
    if (!ok && error)
        *error = outcome;
    // The mutex is released by now, so an observer may use the port itself; with it held, such a
    // call would deadlock.
    if (outcome.isNoAnswer())
        notifyNoAnswer();
    return ok;
}

bool CModbusPort::relinkLocked(QString* error)
{
    // Answers owed on the old link never come on the new one.
    m_ledger.clear();
    m_stream.clear();
    // modbus_close first: a failed connect would otherwise leak the descriptor.
    modbus_close(m_context);
    // m_answered is kept, unlike in closeLocked: a node heard before the break still gets its
    // retries.
    return linkUpLocked(error);
}

void CModbusPort::setExceptionError(int code, CBusError* error)
{
    // A code of 0 names no exception and is shown as "?".
    setError(error, CBusError::Exception,
             code <= 0 ? CBusMessages::text(CBusMessages::UnknownException).arg("?")
                       : CBusMessages::exceptionText(code),
             code);
}

// What the attempts of one transaction saw.
struct CModbusPort::Attempts
{
    // Starts as a time-out, which is what gets reported if the deadline passes before anything
    // else has happened.
    int lastErrno = ETIMEDOUT;
    int corruptErrno = 0;  // the last check that failed (CRC, length) on an answer of the node
    int lateOwn = 0;       // answers of the node's earlier requests
    int lateOther = -1;    // a node that answered an earlier request late meanwhile
    // Also set by garbled bytes, whose sender cannot be told.
    bool nodeSentBytes = false;
    bool busy = false;     // the last answer was "server busy"
    bool done = false;     // an answer ended the transaction (an exception)
    // The text of the last failed relink; emptied once a relink succeeds.
    QString connectError;
};

bool CModbusPort::attemptsLocked(const Request& request, int node, int retries, CBusError* error)
{
    // All attempts share one id, so an answer to the first attempt that arrives during the second
    // still counts as the answer.
    const quint64 id = ++m_lastRequest;
    const auto timeOut = std::chrono::milliseconds(m_parameters.timeOutMs);
    // 750 ms with 4 retries gives 750 × 5 = 3750 ms for all attempts together, busy pauses
    // included.
    const auto deadline = Clock::now() + timeOut * (retries + 1);
    const bool serial = m_parameters.transport == CPortParameters::Rtu;
    Attempts seen;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        // waitReadableLocked counts whole milliseconds, so a shorter rest could not be waited for.
        if (deadline - Clock::now() < std::chrono::milliseconds(1))
            break;
        if (seen.busy) {
            // A busy drive is asked again after a pause, within the transaction's bound.
            const auto pause = std::min<Clock::duration>(std::min(timeOut, kBusyPause),
                                                         deadline - Clock::now());
            std::this_thread::sleep_for(pause);
            // Only the last answer decides: if the next attempt times out, the time-out is
            // reported and not the busy drive.
            seen.busy = false;
        }
        // Finds a connection the peer closed while idle. Sending into it would use up an attempt
        // for nothing.
        if (!serial && !m_linkBroken && peerClosedLocked())
            m_linkBroken = true;
        if (m_linkBroken) {
            if (!relinkLocked(&seen.connectError)) {
                seen.lastErrno = errno;
                continue; // a refused connect returns at once: a dead link is reported quickly
            }
            // Otherwise an earlier refused connect would hide what happens on the new link.
            seen.connectError.clear();
        }
        // Done before attemptEnd is worked out, so the silence does not shorten the wait for the
        // answer.
        if (serial)
            keepSilenceLocked();
        const auto attemptEnd = std::min(deadline, Clock::now() + timeOut);
        int sendErrno = 0;
        QByteArray sentBytes;
        const auto sentAt = Clock::now();
        if (!sendLocked(id, node, request.pdu, &sendErrno, &sentBytes)) {
            // A failed send uses up an attempt. After a link error the next pass makes the link
            // again first.
            seen.lastErrno = sendErrno;
            if (isLinkError(sendErrno))
                m_linkBroken = true;
            continue;
        }
        // Must be read before the wait, because awaitAnswerLocked itself adds the nodes it hears.
        const bool answeredBefore =
            std::find(m_answered.begin(), m_answered.end(), node) != m_answered.end();
        // awaitAnswerLocked leaves this value alone on a plain time-out and on a lost link.
        CBusFrame::Status status = CBusFrame::TimeOut;
        Frame answer;
        const bool answered =
            awaitAnswerLocked(request, id, node, attemptEnd, &seen, error, &status, &answer);
        // Traced before the next attempt, since answer points into m_frame, which the next receive
        // overwrites.
        if (m_tracer.active())
            traceAttemptLocked(node, sentBytes, request.pdu, sentAt, status,
                               status == CBusFrame::Exception ? answer.pdu[1] : 0,
                               answer.bytes ? &answer : nullptr);
        if (answered)
            return true;
        // An exception other than busy is the node's final word; asking again would not change it.
        if (seen.done)
            return false;
        // A node never heard on this link that sent not a byte is not there: no retry.
        if (!answeredBefore && !seen.nodeSentBytes && !m_linkBroken && !seen.busy &&
            seen.lateOwn == 0)
            break;
    }
    // The most telling cause wins: busy, then a failed connect, the node's own late answers, a
    // garbled answer, another node's late answer, and last the plain error number.
    if (seen.busy) {
        setExceptionError(kServerBusy, error);
        return false;
    }
    if (!seen.connectError.isEmpty()) {
        setError(error, CBusError::NoAnswer, seen.connectError);
    } else if (seen.lateOwn > 0) {
        setError(error, CBusError::TooLate,
                 CBusMessages::text(CBusMessages::TooLate).arg(node).arg(m_parameters.timeOutMs));
        if (error)
            error->lateNode = node;
        // Returns here so that lateNode keeps this node and is not replaced by lateOther below.
        return false;
    } else if (seen.corruptErrno != 0) {
        setError(error, CBusError::Corrupted, noAnswerText(seen.corruptErrno, node));
    } else if (seen.lateOther >= 0 && seen.lastErrno == ETIMEDOUT) {
        setError(error, CBusError::NoAnswer,
                 CBusMessages::text(CBusMessages::NoAnswerOtherLate)
                     .arg(node)
                     .arg(m_parameters.timeOutMs)
                     .arg(seen.lateOther));
    } else {
        setError(error, CBusError::NoAnswer, noAnswerText(seen.lastErrno, node));
    }
    // Has to follow setError, which resets the field; it stays -1 when no other node was late.
    if (error)
        error->lateNode = seen.lateOther;
    return false;
}

bool CModbusPort::awaitAnswerLocked(const Request& request, quint64 id, int node,
                                    Clock::time_point end, Attempts* seen, CBusError* error,
                                    CBusFrame::Status* status, Frame* answer)
{
    // Frames that belong to other requests are passed over, but end stays fixed, so they do not
    // lengthen the attempt.
    for (;;) {
        Frame frame;
        int errorNumber = 0;
        bool someByte = false;
        const Received received = receiveLocked(end, &frame, &errorNumber, &someByte);
        if (received == Received::TimedOut) {
            seen->lastErrno = ETIMEDOUT;
            // Bytes that never made a frame: the answer came garbled.
            if (someByte) {
                seen->nodeSentBytes = true;
                seen->corruptErrno = EMBBADDATA;
                *status = CBusFrame::BadAnswer;
                flushLocked();
            }
            return false;
        }
        if (received == Received::LinkLost) {
            // No relink here: attemptsLocked does it at the start of the next attempt, if one is
            // left.
            seen->lastErrno = errorNumber;
            m_linkBroken = true;
            return false;
        }
        if (received == Received::Spoiled) {
            seen->nodeSentBytes = true;
            seen->corruptErrno = errorNumber;
            *status = errorNumber == EMBBADCRC ? CBusFrame::CrcError : CBusFrame::BadAnswer;
            // The sink shows a frame whose CRC failed; bytes that fit nothing, no answer row.
            if (errorNumber == EMBBADCRC)
                *answer = frame;
            // The rest of a spoiled frame must not be read as the start of the next.
            flushLocked();
            return false;
        }
        // The id of the request this frame answers, or 0 when it fits none.
        const quint64 owner = takeOwnerLocked(&frame);
        // Late and unexpected frames count as well: whoever sent one is on the link, gets retries
        // and is waited for on closing.
        if (std::find(m_answered.begin(), m_answered.end(), frame.node) == m_answered.end())
            m_answered.push_back(frame.node);
        if (owner != id) {
            if (owner == 0 && frame.node == node) {
                // An answer of the node that fits nothing it was asked: garbled, asked again.
                seen->nodeSentBytes = true;
                seen->corruptErrno = EMBBADDATA;
                *status = CBusFrame::BadAnswer;
                flushLocked();
                return false;
            }
            // Late answers are noted for the error text only. A frame that fits nothing and comes
            // from another node is skipped without a note.
            if (owner != 0 && frame.node == node) {
                ++seen->lateOwn;
            } else if (owner != 0) {
                seen->lateOther = frame.node;
            }
            if (owner != 0 && m_tracer.active())
                m_tracer.lateAnswer(frame.node, bytesOf(frame.bytes, frame.byteLength),
                                    bytesOf(frame.pdu, frame.pduLength));
            continue;
        }
        seen->nodeSentBytes = true;
        *answer = frame;
        // An exception answer repeats the function code with the high bit set, so function 3 comes
        // back as 0x83, followed by the exception code.
        if (frame.pdu[0] & 0x80) {
            const int code = frame.pdu[1];
            *status = CBusFrame::Exception;
            // done stays false, so attemptsLocked pauses and asks again.
            if (code == kServerBusy) {
                seen->busy = true;
                return false;
            }
            setExceptionError(code, error);
            seen->done = true;
            return false;
        }
        *status = CBusFrame::Answered;
        // Runs under the mutex with a pointer into m_frame: keep must copy what it needs and must
        // not call the port. It is not called on failure, so the caller's values then stay as they
        // were.
        request.keep(frame.pdu, frame.pduLength);
        return true;
    }
}

quint64 CModbusPort::takeOwnerLocked(Frame* frame)
{
    // Over TCP the transaction id names the request, and the node is the one it was sent to.
    if (frame->transaction >= 0)
        return m_ledger.takeByTransaction(frame->transaction, frame->pdu, frame->pduLength,
                                          &frame->node);
    // A line's frame with its node address in front, as the ledger takes it.
    return m_ledger.take(frame->pdu - 1, frame->pduLength + 1);
}

void CModbusPort::traceAttemptLocked(int node, const QByteArray& sentBytes, const QByteArray& pdu,
                                     Clock::time_point sentAt, CBusFrame::Status status, int code,
                                     const Frame* answer)
{
    // Copies, because the answer's pointers last only until the next receive; with no answer both
    // are empty.
    const QByteArray answerBytes = answer ? bytesOf(answer->bytes, answer->byteLength) : QByteArray();
    const QByteArray answerPdu = answer ? bytesOf(answer->pdu, answer->pduLength) : QByteArray();
    m_tracer.attempt(node, sentBytes, pdu, sentAt, status, code, answerBytes, answerPdu);
}

bool CModbusPort::sendLocked(quint64 id, int node, const QByteArray& pdu, int* errorNumber,
                             QByteArray* sentBytes)
{
    // Counts attempts and not transactions, including those whose sending fails.
    ++m_requestCount;
    const bool serial = m_parameters.transport == CPortParameters::Rtu;
    QByteArray frame;
    if (serial) {
        frame.append(char(node));
        frame.append(pdu);
        // libmodbus adds the CRC itself, so frame holds only the address and the PDU.
        const auto start = Clock::now();
        if (modbus_send_raw_request(m_context, reinterpret_cast<const uint8_t*>(frame.constData()),
                                    int(frame.size())) == -1) {
            *errorNumber = errno;
            return false;
        }
        // The kernel takes the frame at once; its last byte leaves the line a frame's wire time
        // (with the CRC) after the first.
        const auto wire =
            std::chrono::microseconds(qint64(characterMicroseconds(m_parameters) *
                                             double(frame.size() + 2)));
        // A register read is 8 bytes on the wire with its CRC, about 9.2 ms at 9600 baud and 11
        // bits a character. Without this the next silence would be counted from a moment when the
        // line was still sending.
        m_lineQuietSince = std::max(Clock::now(), start + wire);
        if (m_tracer.active())
            *sentBytes = CCrc16::append(frame);
    } else {
        // MBAP: transaction id, protocol 0, the length of unit id and PDU, the unit id.
        appendWord(&frame, int(id & 0xFFFF));
        appendWord(&frame, 0);
        // A read's PDU of 5 bytes gives length 6: the unit id counts, the six bytes before it do
        // not.
        appendWord(&frame, int(pdu.size()) + 1);
        frame.append(char(node));
        frame.append(pdu);
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t sent = ::send(modbus_get_socket(m_context), frame.constData(),
                                    size_t(frame.size()), MSG_NOSIGNAL);
        // A frame sent in part leaves the stream out of step. EPIPE counts as a link error, so the
        // connection is made anew.
        if (sent != frame.size()) {
            *errorNumber = sent < 0 ? errno : EPIPE;
            return false;
        }
        if (m_tracer.active())
            *sentBytes = frame.mid(6); // the unit id and the PDU
    }
    // Entered only once it is sent: a request that never went out is owed no answer.
    m_ledger.sent(id, node, pdu);
    return true;
}

bool CModbusPort::waitReadableLocked(Clock::time_point deadline)
{
    const int fd = modbus_get_socket(m_context);
    for (;;) {
        // Worked out again on each pass, so that interrupting signals do not lengthen the wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 1)
            return false;
        pollfd wait{fd, POLLIN, 0};
        // The cap keeps the number within poll's int.
        const int ready = ::poll(&wait, 1, int(std::min<qint64>(left.count(), 3600000)));
        // A hang-up or an error wakes poll too; the read that follows tells which it is.
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

CModbusPort::Received CModbusPort::receiveLocked(Clock::time_point deadline, Frame* frame,
                                                 int* errorNumber, bool* someByte)
{
    // The frame's pointers refer to m_frame and hold until the next call.
    return m_parameters.transport == CPortParameters::Rtu
               ? receiveSerialLocked(deadline, frame, errorNumber, someByte)
               : receiveStreamLocked(deadline, frame, errorNumber, someByte);
}

CModbusPort::Received CModbusPort::receiveSerialLocked(Clock::time_point deadline, Frame* frame,
                                                       int* errorNumber, bool* someByte)
{
    // Waiting first tells a silent node from a garbled answer: someByte stays false when nothing
    // came at all.
    if (!waitReadableLocked(deadline))
        return Received::TimedOut;
    *someByte = true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The rest of the frame must arrive in what is left of the attempt.
    setResponseTimeoutLocked(left);
    const int length = modbus_receive_confirmation(m_context, m_frame);
    const int code = errno;
    m_lineQuietSince = Clock::now();
    // A read of one register answers with 7 bytes: the address, a PDU of 4 and the CRC, hence
    // length - 3.
    if (length > 0) {
        *frame = Frame{m_frame[0], m_frame + 1, length - 3, -1, m_frame, length};
        return Received::Frame;
    }
    if (length == 0) {
        // libmodbus passes over a frame of another node without checking it.
        const int whole = CAnswerLedger::frameLength(m_frame);
        // Address, function code and CRC make 4 bytes, the shortest frame possible. The upper
        // limit keeps the check inside the buffer.
        if (whole >= 4 && whole <= int(sizeof m_frame) &&
            CCrc16::check(reinterpret_cast<const char*>(m_frame), whole)) {
            *frame = Frame{m_frame[0], m_frame + 1, whole - 3, -1, m_frame, whole};
            return Received::Frame;
        }
        *errorNumber = EMBBADCRC;
        return Received::Spoiled;
    }
    *errorNumber = code;
    if (code == EMBBADCRC) {
        // The length is worked out from bytes that may themselves be wrong, so it is held within
        // the buffer.
        const int whole = std::clamp(CAnswerLedger::frameLength(m_frame), 0, int(sizeof m_frame));
        m_ledger.takeSpoiled(m_frame, whole - 2);
        *frame = Frame{m_frame[0], m_frame + 1, std::max(0, whole - 3), -1, m_frame, whole};
        return Received::Spoiled;
    }
    // A time-out here comes after the first byte; someByte is already true, so awaitAnswerLocked
    // reports a garbled answer.
    if (code == EMBBADDATA || code == ETIMEDOUT)
        return code == ETIMEDOUT ? Received::TimedOut : Received::Spoiled;
    return isLinkError(code) ? Received::LinkLost : Received::Spoiled;
}

CModbusPort::Received CModbusPort::receiveStreamLocked(Clock::time_point deadline, Frame* frame,
                                                       int* errorNumber, bool* someByte)
{
    const int fd = modbus_get_socket(m_context);
    for (;;) {
        // TCP keeps no frame borders: one read may bring half a frame or several. m_stream carries
        // the rest from call to call, and a whole frame already there is returned without waiting.
        if (m_stream.size() >= 7) {
            const int protocol = wordOf(m_stream, 2);
            const int length = wordOf(m_stream, 4); // unit id and PDU
            // The length covers the unit id and the PDU: at least 1 + 2 for an exception, at most
            // 1 + 253.
            if (protocol != 0 || length < 3 || length > 254) {
                *errorNumber = EMBBADDATA;
                return Received::Spoiled; // no way to find the next frame in the stream
            }
            if (m_stream.size() >= 6 + length) {
                // Copied out first, so that removing the bytes from m_stream does not move what
                // the frame points to.
                std::copy(m_stream.constData(), m_stream.constData() + 6 + length,
                          reinterpret_cast<char*>(m_frame));
                m_stream.remove(0, 6 + length);
                *frame = Frame{m_frame[6], m_frame + 7, length - 1, wordOf(m_frame, 0),
                               m_frame + 6, length};
                return Received::Frame;
            }
        }
        if (!waitReadableLocked(deadline))
            return Received::TimedOut;
        char bytes[512];
        const ssize_t got = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        // Nothing to read after all, or a signal: wait again until the same deadline.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // Zero bytes mean the peer closed the connection; errno is not set then, so a link error
        // is supplied.
        if (got <= 0) {
            *errorNumber = got == 0 ? ECONNRESET : errno;
            return Received::LinkLost;
        }
        *someByte = true;
        m_stream.append(bytes, int(got));
    }
}

void CModbusPort::keepSilenceLocked()
{
    // Time already passed since the last byte counts; if the gap is over, this returns at once.
    std::this_thread::sleep_until(m_lineQuietSince + frameGap(m_parameters));
}

bool CModbusPort::peerClosedLocked()
{
    pollfd check{modbus_get_socket(m_context), POLLIN | POLLRDHUP, 0};
    // Nothing pending means that the connection still stands as far as this side can tell.
    if (::poll(&check, 1, 0) <= 0)
        return false;
    if (check.revents & (POLLRDHUP | POLLHUP | POLLERR))
        return true;
    // Readable: a late answer waits, or the end of the stream.
    char byte = 0;
    // Only peeked at, so the first byte of a late answer stays for receiveStreamLocked.
    return ::recv(check.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

void CModbusPort::flushLocked()
{
    // The ledger is left alone: answers still on their way can be matched when they come.
    m_stream.clear();
    modbus_flush(m_context);
    if (m_parameters.transport == CPortParameters::Rtu)
        m_lineQuietSince = Clock::now();
}

int CModbusPort::awaitLateAnswer()
{
    // Held for up to one time-out, so transactions of other threads wait that long.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_context || m_ledger.isEmpty() || m_linkBroken)
        return -1;
    const auto end = Clock::now() + std::chrono::milliseconds(m_parameters.timeOutMs);
    for (;;) {
        Frame frame;
        int errorNumber = 0;
        bool someByte = false;
        const Received received = receiveLocked(end, &frame, &errorNumber, &someByte);
        if (received == Received::Frame) {
            // Any earlier request will do, whichever node it went to; frames that fit none are
            // passed over until the same end.
            if (takeOwnerLocked(&frame) != 0) {
                if (std::find(m_answered.begin(), m_answered.end(), frame.node) ==
                    m_answered.end())
                    m_answered.push_back(frame.node);
                return frame.node;
            }
            continue;
        }
        if (received == Received::Spoiled) {
            flushLocked();
            continue;
        }
        // Only marked; the next transaction makes the link again.
        if (received == Received::LinkLost)
            m_linkBroken = true;
        return -1;
    }
}

void CModbusPort::collectOwedLocked()
{
    // Only a node heard on the line is waited for: one that never sent a byte is not there.
    if (!m_ledger.owesAnyOf(m_answered) || m_linkBroken)
        return;
    // With 750 ms and 4 retries closing takes at most about 3750 ms, and it ends sooner once
    // nothing is owed.
    const auto timeOut = std::chrono::milliseconds(m_parameters.timeOutMs);
    const auto end = Clock::now() + timeOut * (m_parameters.retries + 1);
    while (!m_ledger.isEmpty()) {
        // Until the line is quiet for a time-out, or the bound.
        const Clock::time_point quietEnd = std::min(end, Clock::now() + timeOut);
        Frame frame;
        int errorNumber = 0;
        bool someByte = false;
        const Received received = receiveLocked(quietEnd, &frame, &errorNumber, &someByte);
        if (received == Received::Frame)
            takeOwnerLocked(&frame);
        else if (received == Received::Spoiled)
            flushLocked();
        else
            break; // quiet for a time-out, or the line is gone
    }
}

QString CModbusPort::noAnswerText(int lastErrno, int node) const
{
    switch (lastErrno) {
    case ETIMEDOUT:
        return CBusMessages::text(CBusMessages::TimeOut).arg(node).arg(m_parameters.timeOutMs);
    case EMBBADCRC:
        return CBusMessages::text(CBusMessages::BadCrc).arg(node);
    default:
        // A link error names the device, since the node is not at fault; the remaining codes mean
        // an answer that could not be used.
        if (isLinkError(lastErrno))
            return CBusMessages::text(CBusMessages::LinkBroken).arg(m_parameters.device);
        return CBusMessages::text(CBusMessages::BadAnswer).arg(node);
    }
}

void CModbusPort::notifyNoAnswer()
{
    // Copied, so that an observer may add or remove observers without a deadlock. One removed
    // meanwhile may still be called this once.
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard<std::mutex> lock(m_observerMutex);
        for (const auto& entry : m_observers)
            observers.push_back(entry.second);
    }
    for (const auto& observer : observers)
        observer();
}

bool CModbusPort::readRegisters(int node, int address, int count, quint16* values, CBusError* error)
{
    // The sum may reach 65536: one register at address 65535 is allowed, two are not.
    if (count < 1 || count > MODBUS_MAX_READ_REGISTERS || address < 0 || address + count > 65536) {
        setError(error, CBusError::BadRequest,
                 CBusMessages::text(CBusMessages::BadRequest).arg(count).arg(address));
        return false;
    }
    Request request;
    request.pdu = pduOf(MODBUS_FC_READ_HOLDING_REGISTERS, {address, count});
    // Capturing by reference works because transact calls keep before it returns.
    request.keep = [&](const uint8_t* pdu, int) {
        // The answer fits the request (CAnswerLedger::fits): 2 × count data bytes.
        for (int i = 0; i < count; ++i)
            values[i] = quint16((pdu[2 + 2 * i] << 8) | pdu[3 + 2 * i]);
    };
    return transact(node, request, error);
}

bool CModbusPort::writeRegisters(int node, int address, int count, const quint16* values,
                                 CBusError* error, Sending sending)
{
    if (count < 1 || count > MODBUS_MAX_WRITE_REGISTERS || address < 0 || address + count > 65536) {
        setError(error, CBusError::BadRequest,
                 CBusMessages::text(CBusMessages::BadRequest).arg(count).arg(address));
        return false;
    }
    Request request;
    request.pdu = pduOf(MODBUS_FC_WRITE_MULTIPLE_REGISTERS, {address, count});
    // The largest count libmodbus allows, 123, gives 246, which still fits the byte.
    request.pdu.append(char(2 * count));
    for (int i = 0; i < count; ++i)
        appendWord(&request.pdu, values[i]);
    // Nothing to keep, but it must be set: awaitAnswerLocked calls it without asking.
    request.keep = [](const uint8_t*, int) {};
    // For writes that must not be carried out twice: a time-out does not tell whether the drive
    // received the request.
    if (sending == Sending::Once)
        request.retries = 0;
    return transact(node, request, error);
}

bool CModbusPort::writeRegister(int node, int address, quint16 value, CBusError* error,
                                Sending sending)
{
    const int count = 1;
    if (address < 0 || address > 65535) {
        setError(error, CBusError::BadRequest,
                 CBusMessages::text(CBusMessages::BadRequest).arg(count).arg(address));
        return false;
    }
    Request request;
    request.pdu = pduOf(MODBUS_FC_WRITE_SINGLE_REGISTER, {address, value});
    request.keep = [](const uint8_t*, int) {};
    if (sending == Sending::Once)
        request.retries = 0;
    return transact(node, request, error);
}

bool CModbusPort::reportServerId(int node, QByteArray* data, CBusError* error)
{
    uint8_t buffer[MODBUS_MAX_PDU_LENGTH];
    int length = 0;
    Request request;
    request.pdu = pduOf(MODBUS_FC_REPORT_SLAVE_ID, {});
    // The byte count sent by the node is limited to what really arrived.
    request.keep = [&](const uint8_t* pdu, int pduLength) {
        // Function code, byte count, then the data.
        length = std::min<int>(pdu[1], pduLength - 2);
        std::copy(pdu + 2, pdu + 2 + length, buffer);
    };
    const bool ok = transact(node, request, error);
    // On failure the caller's data stays as it was.
    if (ok && data)
        *data = QByteArray(reinterpret_cast<const char*>(buffer),
                           std::clamp<int>(length, 0, int(sizeof buffer)));
    return ok;
}

int CModbusPort::noAnswerRun() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts whole transactions in a row; the retries within one do not add to it.
    return m_noAnswerRun;
}

quint64 CModbusPort::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requestCount;
}

int CModbusPort::addNoAnswerObserver(std::function<void()> observer)
{
    std::lock_guard<std::mutex> lock(m_observerMutex);
    // The counter only rises, so an old token does not come to mean a newer observer.
    const int token = m_nextObserverToken++;
    m_observers[token] = std::move(observer);
    return token;
}

void CModbusPort::removeNoAnswerObserver(int token)
{
    std::lock_guard<std::mutex> lock(m_observerMutex);
    // An unknown token removes nothing.
    m_observers.erase(token);
}
