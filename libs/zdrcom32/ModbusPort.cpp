#include "ModbusPort.h"

#include "BusMessages.h"

#include <modbus/modbus.h>

#include <QFileInfo>

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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
    modbus_close(m_context);
    modbus_free(m_context);
    m_context = nullptr;
    m_linkBroken = false;
    m_unsettled = false;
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
        const QByteArray service = QByteArray::number(p.tcpPort);
        m_context = modbus_new_tcp_pi(host.constData(), service.constData());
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
        modbus_free(m_context);
        m_context = nullptr;
        return false;
    }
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
    m_unsettled = false;
    return true;
}

void CModbusPort::setResponseTimeoutLocked(std::chrono::milliseconds wait)
{
    const qint64 ms = std::max<qint64>(1, wait.count());
    modbus_set_response_timeout(m_context, uint32_t(ms / 1000), uint32_t((ms % 1000) * 1000));
}

void CModbusPort::settleLocked()
{
    // An answer later than its time-out may still be on its way; a serial line cannot tell it
    // from the answer to the next request. Wait until two time-outs have passed since the last
    // request and the line has then been silent for one time-out, dropping what arrives, so
    // that any answer up to a time-out late is dropped. At most three time-outs.
    const int fd = modbus_get_socket(m_context);
    const auto timeOut = std::chrono::milliseconds(m_parameters.timeOutMs);
    const auto start = Clock::now();
    const auto cap = start + 3 * timeOut;
    auto until = std::min(cap, std::max(start, m_lastSend + 2 * timeOut));
    char buffer[256];
    while (fd >= 0) {
        const auto now = Clock::now();
        if (now >= until)
            break;
        pollfd pfd{fd, POLLIN, 0};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        const int rc = ::poll(&pfd, 1, std::max<int>(1, int(wait.count())));
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            break;
        if (rc > 0) {
            if (::read(fd, buffer, sizeof buffer) <= 0)
                break;
            until = std::min(cap, std::max(until, Clock::now() + timeOut));
        }
    }
    m_unsettled = false;
}

bool CModbusPort::transact(int node, const Request& request, CBusError* error)
{
    bool answered = false;
    bool ok = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_context) {
            setError(error, CBusError::PortClosed, CBusMessages::text(CBusMessages::PortClosed));
            return false;
        }
        const bool serial = m_parameters.transport == CPortParameters::Rtu;
        if (m_unsettled && !m_linkBroken) {
            if (serial)
                settleLocked();
            modbus_flush(m_context);
        }
        m_unsettled = false;
        const auto start = Clock::now();
        const auto timeOut = std::chrono::milliseconds(m_parameters.timeOutMs);
        const auto deadline = start + timeOut * (m_parameters.retries + 1);

        int lastErrno = ETIMEDOUT;
        QString connectError;
        for (int attempt = 0;; ++attempt) {
            const auto now = Clock::now();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            if (left.count() < 1 || attempt > m_parameters.retries)
                break;
            setResponseTimeoutLocked(std::min(timeOut, left));
            if (m_linkBroken) {
                // modbus_close first: a failed connect would otherwise leak the descriptor.
                modbus_close(m_context);
                if (!linkUpLocked(&connectError)) {
                    lastErrno = errno;
                    // A refused connect returns at once: a dead link is reported quickly.
                    continue;
                }
                connectError.clear();
            }
            if (modbus_set_slave(m_context, node) == -1) {
                setError(error, CBusError::BadRequest,
                         CBusMessages::text(CBusMessages::BadNode).arg(node));
                return false;
            }
            ++m_requestCount;
            m_lastSend = Clock::now();
            const int rc = request(m_context);
            if (rc >= 0) {
                if (attempt > 0 && serial)
                    m_unsettled = true; // an earlier attempt's answer may still be coming
                answered = ok = true;
                break;
            }
            lastErrno = errno;
            if (isException(lastErrno)) {
                modbus_flush(m_context);
                if (attempt > 0 && serial)
                    m_unsettled = true;
                const int code = lastErrno == EMBBADEXC ? 0 : lastErrno - MODBUS_ENOBASE;
                setError(error, CBusError::Exception,
                         code == 0 ? CBusMessages::text(CBusMessages::UnknownException).arg("?")
                                   : CBusMessages::exceptionText(code),
                         code);
                answered = true;
                break;
            }
            if (isLinkError(lastErrno))
                m_linkBroken = true;
            else
                modbus_flush(m_context);
            m_unsettled = serial;
        }
        if (answered) {
            m_noAnswerRun = 0;
        } else {
            ++m_noAnswerRun;
            m_unsettled = serial;
            setError(error, CBusError::NoAnswer,
                     connectError.isEmpty() ? noAnswerText(lastErrno, node) : connectError);
        }
    }
    if (!answered)
        notifyNoAnswer();
    return ok;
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
    return transact(
        node, [&](modbus_t* ctx) { return modbus_read_registers(ctx, address, count, values); },
        error);
}

bool CModbusPort::writeRegisters(int node, int address, int count, const quint16* values,
                                 CBusError* error)
{
    if (count < 1 || count > MODBUS_MAX_WRITE_REGISTERS || address < 0 || address + count > 65536) {
        setError(error, CBusError::BadRequest,
                 CBusMessages::text(CBusMessages::BadRequest).arg(count).arg(address));
        return false;
    }
    return transact(
        node, [&](modbus_t* ctx) { return modbus_write_registers(ctx, address, count, values); },
        error);
}

bool CModbusPort::writeRegister(int node, int address, quint16 value, CBusError* error)
{
    const int count = 1;
    if (address < 0 || address > 65535) {
        setError(error, CBusError::BadRequest,
                 CBusMessages::text(CBusMessages::BadRequest).arg(count).arg(address));
        return false;
    }
    return transact(
        node, [&](modbus_t* ctx) { return modbus_write_register(ctx, address, value); }, error);
}

bool CModbusPort::reportServerId(int node, QByteArray* data, CBusError* error)
{
    uint8_t buffer[MODBUS_MAX_PDU_LENGTH];
    int length = 0;
    const bool ok = transact(
        node,
        [&](modbus_t* ctx) {
            length = modbus_report_slave_id(ctx, int(sizeof buffer), buffer);
            return length;
        },
        error);
    if (ok && data)
        *data = QByteArray(reinterpret_cast<const char*>(buffer),
                           std::min<int>(length, int(sizeof buffer)));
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
