#include "ModbusPort.h"

#include "BusMessages.h"
#include "Crc16.h"
#include "Logging.h"

#include <modbus/modbus.h>

#include <QFileInfo>

#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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

void appendWord(QByteArray* bytes, int word)
{
    bytes->append(char((word >> 8) & 0xFF));
    bytes->append(char(word & 0xFF));
}

// A request PDU: the function code, then 16-bit words high byte first.
QByteArray pduOf(int function, std::initializer_list<int> words)
{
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
}

} // namespace

CModbusPort::CModbusPort(const CPortParameters& parameters) : m_parameters(parameters) {}

CModbusPort::~CModbusPort()
{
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
    m_parameters.timeOutMs = std::max(1, timeOutMs);
    m_parameters.retries = std::max(0, retries);
}

void CModbusPort::closeLocked()
{
    if (!m_context)
        return;
    if (m_parameters.transport == CPortParameters::Rtu)
        collectOwedLocked();
    modbus_close(m_context);
    modbus_free(m_context);
    m_context = nullptr;
    m_linkBroken = false;
    m_unflushed = false;
}

bool CModbusPort::connectLocked(QString* error)
{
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
        if (fd >= 0 && tcgetattr(fd, &tio) == 0) {
            if (p.rtsCtsFlow)
                tio.c_cflag |= CRTSCTS;
            else
                tio.c_cflag &= ~CRTSCTS;
            tcsetattr(fd, TCSANOW, &tio);
        }
    }
    modbus_flush(m_context);
    m_linkBroken = false;
    m_unflushed = false;
    return true;
}

void CModbusPort::setResponseTimeoutLocked(std::chrono::milliseconds wait)
{
    const qint64 ms = std::max<qint64>(1, wait.count());
    modbus_set_response_timeout(m_context, uint32_t(ms / 1000), uint32_t((ms % 1000) * 1000));
}

bool CModbusPort::transact(int node, const Request& request, CBusError* error)
{
    CBusError outcome;
    bool ok = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_context) {
            setError(error, CBusError::PortClosed, CBusMessages::text(CBusMessages::PortClosed));
            return false;
        }
        if (modbus_set_slave(m_context, node) == -1) {
            setError(error, CBusError::BadRequest,
                     CBusMessages::text(CBusMessages::BadNode).arg(node));
            return false;
        }
        const int retries = request.retries >= 0 ? request.retries : m_parameters.retries;
        ok = m_parameters.transport == CPortParameters::Rtu
                 ? attemptSerialLocked(request, node, retries, &outcome)
                 : attemptStreamLocked(request, node, retries, &outcome);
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
    if (outcome.isNoAnswer())
        notifyNoAnswer();
    return ok;
}

bool CModbusPort::relinkLocked(QString* error)
{
    // modbus_close first: a failed connect would otherwise leak the descriptor.
    modbus_close(m_context);
    return linkUpLocked(error);
}

void CModbusPort::setExceptionError(int errorNumber, CBusError* error) const
{
    const int code = errorNumber == EMBBADEXC ? 0 : errorNumber - MODBUS_ENOBASE;
    setError(error, CBusError::Exception,
             code == 0 ? CBusMessages::text(CBusMessages::UnknownException).arg("?")
                       : CBusMessages::exceptionText(code),
             code);
}

bool CModbusPort::attemptStreamLocked(const Request& request, int node, int retries,
                                      CBusError* error)
{
    if (m_unflushed && !m_linkBroken)
        modbus_flush(m_context);
    m_unflushed = false;
    const auto timeOut = std::chrono::milliseconds(m_parameters.timeOutMs);
    const auto deadline = Clock::now() + timeOut * (retries + 1);
    int lastErrno = ETIMEDOUT;
    QString connectError;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 1)
            break;
        setResponseTimeoutLocked(std::min(timeOut, left));
        if (m_linkBroken) {
            if (!relinkLocked(&connectError)) {
                lastErrno = errno;
                continue; // a refused connect returns at once: a dead link is reported quickly
            }
            connectError.clear();
        }
        ++m_requestCount;
        const auto sentAt = Clock::now();
        if (request.call(m_context) >= 0) {
            if (m_tracer.active())
                traceStream(node, request, sentAt, CBusFrame::Answered, 0);
            return true;
        }
        lastErrno = errno;
        if (isException(lastErrno)) {
            modbus_flush(m_context);
            setExceptionError(lastErrno, error);
            if (m_tracer.active())
                traceStream(node, request, sentAt, CBusFrame::Exception,
                            error ? error->exceptionCode : 0);
            return false;
        }
        if (m_tracer.active())
            traceStream(node, request, sentAt,
                        lastErrno == EMBBADDATA || lastErrno == EMBBADCRC ? CBusFrame::BadAnswer
                                                                          : CBusFrame::TimeOut,
                        0);
        if (isLinkError(lastErrno))
            m_linkBroken = true;
        else
            modbus_flush(m_context);
    }
    m_unflushed = true;
    const bool checksFailed = lastErrno == EMBBADCRC || lastErrno == EMBBADDATA;
    setError(error, checksFailed ? CBusError::Corrupted : CBusError::NoAnswer,
             connectError.isEmpty() ? noAnswerText(lastErrno, node) : connectError);
    return false;
}

bool CModbusPort::attemptSerialLocked(const Request& request, int node, int retries,
                                      CBusError* error)
{
    const quint64 id = ++m_lastRequest;
    const auto timeOut = std::chrono::milliseconds(m_parameters.timeOutMs);
    const auto deadline = Clock::now() + timeOut * (retries + 1);
    QByteArray frame(1, char(node));
    frame.append(request.pdu);
    int lastErrno = ETIMEDOUT;
    int corruptErrno = 0;
    int lateAnswers = 0;
    QString connectError;
    uint8_t answer[MODBUS_RTU_MAX_ADU_LENGTH];
    for (int attempt = 0; attempt <= retries; ++attempt) {
        const auto attemptEnd = std::min(deadline, Clock::now() + timeOut);
        if (attemptEnd - Clock::now() < std::chrono::milliseconds(1))
            break;
        if (m_linkBroken) {
            if (!relinkLocked(&connectError)) {
                lastErrno = errno;
                continue;
            }
            connectError.clear();
        }
        ++m_requestCount;
        if (modbus_send_raw_request(m_context, reinterpret_cast<const uint8_t*>(frame.constData()),
                                    int(frame.size())) == -1) {
            lastErrno = errno;
            if (isLinkError(lastErrno))
                m_linkBroken = true;
            continue;
        }
        m_ledger.sent(id, node, request.pdu);
        const auto sentAt = Clock::now();
        const QByteArray sentBytes = m_tracer.active() ? CCrc16::append(frame) : QByteArray();
        auto trace = [&](CBusFrame::Status status, int code, const uint8_t* bytes, int length) {
            if (!m_tracer.active())
                return;
            const QByteArray answerBytes(reinterpret_cast<const char*>(bytes), std::max(0, length));
            m_tracer.attempt(node, sentBytes, request.pdu, sentAt, status, code, answerBytes,
                             answerBytes.mid(1, std::max(0, length - 3)));
        };
        bool traced = false;
        // Frames until this request's own answer: those of earlier requests are dropped.
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(attemptEnd - Clock::now());
            if (left.count() < 1)
                break;
            setResponseTimeoutLocked(left);
            const int length = modbus_receive_confirmation(m_context, answer);
            if (length == 0)
                continue; // a frame for another node
            if (length > 0) {
                const int pduLength = length - 3; // without address and CRC
                if (pduLength < 1 || m_ledger.take(answer, length - 2) != id) {
                    ++lateAnswers;
                    if (m_tracer.active()) {
                        const QByteArray late(reinterpret_cast<const char*>(answer), length);
                        m_tracer.lateAnswer(answer[0], late, late.mid(1, std::max(0, length - 3)));
                    }
                    continue;
                }
                const uint8_t* pdu = answer + 1;
                if (pdu[0] & 0x80) {
                    const int code = pdu[1];
                    setExceptionError(
                        code > 0 && code < MODBUS_EXCEPTION_MAX ? MODBUS_ENOBASE + code : EMBBADEXC,
                        error);
                    trace(CBusFrame::Exception, code, answer, length);
                    return false;
                }
                request.keep(pdu, pduLength);
                trace(CBusFrame::Answered, 0, answer, length);
                return true;
            }
            lastErrno = errno;
            if (lastErrno == EMBBADCRC || lastErrno == EMBBADDATA) {
                corruptErrno = lastErrno;
                trace(lastErrno == EMBBADCRC ? CBusFrame::CrcError : CBusFrame::BadAnswer, 0,
                      answer, lastErrno == EMBBADCRC ? CAnswerLedger::frameLength(answer) : 0);
                traced = true;
                if (lastErrno == EMBBADCRC)
                    m_ledger.takeSpoiled(answer, CAnswerLedger::frameLength(answer) - 2);
                // The rest of a spoiled frame must not be read as the start of the next.
                modbus_flush(m_context);
            } else if (isLinkError(lastErrno)) {
                m_linkBroken = true;
            }
            break;
        }
        if (!traced)
            trace(CBusFrame::TimeOut, 0, nullptr, 0);
    }
    if (!connectError.isEmpty())
        setError(error, CBusError::NoAnswer, connectError);
    else if (lateAnswers > 0)
        setError(error, CBusError::TooLate,
                 CBusMessages::text(CBusMessages::TooLate).arg(node).arg(m_parameters.timeOutMs));
    else if (corruptErrno != 0)
        setError(error, CBusError::Corrupted, noAnswerText(corruptErrno, node));
    else
        setError(error, CBusError::NoAnswer, noAnswerText(lastErrno, node));
    return false;
}

void CModbusPort::collectOwedLocked()
{
    if (m_ledger.isEmpty() || m_linkBroken)
        return;
    const auto timeOut = std::chrono::milliseconds(m_parameters.timeOutMs);
    const auto end = Clock::now() + timeOut * (m_parameters.retries + 1);
    uint8_t answer[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!m_ledger.isEmpty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min(end - Clock::now(), Clock::duration(timeOut)));
        if (left.count() < 1)
            break;
        setResponseTimeoutLocked(left);
        const int length = modbus_receive_confirmation(m_context, answer);
        if (length > 2) {
            m_ledger.take(answer, length - 2);
        } else if (length < 0 && (errno == EMBBADCRC || errno == EMBBADDATA)) {
            if (errno == EMBBADCRC)
                m_ledger.takeSpoiled(answer, CAnswerLedger::frameLength(answer) - 2);
            modbus_flush(m_context);
        } else if (length < 0) {
            break; // quiet for a time-out, or the line is gone
        }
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
        if (isLinkError(lastErrno))
            return CBusMessages::text(CBusMessages::LinkBroken).arg(m_parameters.device);
        return CBusMessages::text(CBusMessages::BadAnswer).arg(node);
    }
}

void CModbusPort::traceStream(int node, const Request& request, Clock::time_point sentAt,
                              CBusFrame::Status status, int exceptionCode)
{
    QByteArray answerPdu;
    if (status == CBusFrame::Answered && request.answer)
        answerPdu = request.answer();
    else if (status == CBusFrame::Exception)
        answerPdu = QByteArray(1, char(quint8(request.pdu.at(0)) | 0x80)) + char(exceptionCode);
    const QByteArray unit(1, char(node));
    m_tracer.attempt(node, unit + request.pdu, request.pdu, sentAt, status, exceptionCode,
                     answerPdu.isEmpty() ? QByteArray() : unit + answerPdu, answerPdu);
}

void CModbusPort::notifyNoAnswer()
{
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
    if (count < 1 || count > MODBUS_MAX_READ_REGISTERS || address < 0 || address + count > 65536) {
        setError(error, CBusError::BadRequest,
                 CBusMessages::text(CBusMessages::BadRequest).arg(count).arg(address));
        return false;
    }
    Request request;
    request.pdu = pduOf(MODBUS_FC_READ_HOLDING_REGISTERS, {address, count});
    request.call = [&](modbus_t* ctx) {
        return modbus_read_registers(ctx, address, count, values);
    };
    request.keep = [&](const uint8_t* pdu, int) {
        // The answer fits the request (CAnswerLedger::fits): 2 × count data bytes.
        for (int i = 0; i < count; ++i)
            values[i] = quint16((pdu[2 + 2 * i] << 8) | pdu[3 + 2 * i]);
    };
    request.answer = [&] {
        QByteArray pdu(1, char(MODBUS_FC_READ_HOLDING_REGISTERS));
        pdu.append(char(2 * count));
        for (int i = 0; i < count; ++i)
            appendWord(&pdu, values[i]);
        return pdu;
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
    request.pdu.append(char(2 * count));
    for (int i = 0; i < count; ++i)
        appendWord(&request.pdu, values[i]);
    request.call = [&](modbus_t* ctx) {
        return modbus_write_registers(ctx, address, count, values);
    };
    request.keep = [](const uint8_t*, int) {};
    if (sending == Sending::Once)
        request.retries = 0;
    request.answer = [&] { return pduOf(MODBUS_FC_WRITE_MULTIPLE_REGISTERS, {address, count}); };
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
    request.call = [&](modbus_t* ctx) { return modbus_write_register(ctx, address, value); };
    request.keep = [](const uint8_t*, int) {};
    if (sending == Sending::Once)
        request.retries = 0;
    request.answer = [&] { return request.pdu; }; // the echo of the request
    return transact(node, request, error);
}

bool CModbusPort::reportServerId(int node, QByteArray* data, CBusError* error)
{
    uint8_t buffer[MODBUS_MAX_PDU_LENGTH];
    int length = 0;
    Request request;
    request.pdu = pduOf(MODBUS_FC_REPORT_SLAVE_ID, {});
    request.call = [&](modbus_t* ctx) {
        length = modbus_report_slave_id(ctx, int(sizeof buffer), buffer);
        return length;
    };
    request.keep = [&](const uint8_t* pdu, int pduLength) {
        // Function code, byte count, then the data.
        length = std::min<int>(pdu[1], pduLength - 2);
        std::copy(pdu + 2, pdu + 2 + length, buffer);
    };
    request.answer = [&] {
        QByteArray pdu(1, char(MODBUS_FC_REPORT_SLAVE_ID));
        const int size = std::clamp<int>(length, 0, int(sizeof buffer));
        pdu.append(char(size));
        pdu.append(reinterpret_cast<const char*>(buffer), size);
        return pdu;
    };
    const bool ok = transact(node, request, error);
    if (ok && data)
        *data = QByteArray(reinterpret_cast<const char*>(buffer),
                           std::clamp<int>(length, 0, int(sizeof buffer)));
    return ok;
}

int CModbusPort::noAnswerRun() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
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
    const int token = m_nextObserverToken++;
    m_observers[token] = std::move(observer);
    return token;
}

void CModbusPort::removeNoAnswerObserver(int token)
{
    std::lock_guard<std::mutex> lock(m_observerMutex);
    m_observers.erase(token);
}
