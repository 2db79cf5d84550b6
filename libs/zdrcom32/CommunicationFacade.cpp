/*
 * Keeps the one port of the process with its settings, frame sink and simulated drive, in a state
 * guarded by a single mutex. OpenPort either keeps the open port when the link is the same or
 * takes it out of the state, closes it and opens a new one. Closing and opening run without the
 * state's lock, since both can take long and GetPort would have to wait for them.
 */
#include "CommunicationFacade.h"

#include "BusMessages.h"
#include "LanguageFile.h"

#include <mutex>

namespace {

struct CFacadeState
{
    // Guards every field below.
    std::mutex mutex;
    std::shared_ptr<CModbusPort> port;
    CBusSettings settings;
    EmbeddedDriveStarter starter;
    bool starterCalled = false;
    int simPort = -1;
    QString simError;
    std::shared_ptr<CBusFrameSink> frameSink;
};

CFacadeState& state()
{
    // Built at the first call, so it is ready even for callers that run during static
    // initialisation.
    static CFacadeState s;
    return s;
}

} // namespace

bool CCommunicationFacade::IsPortOpened()
{
    std::shared_ptr<CModbusPort> port = GetPort();
    return port && port->isOpen();
}

void CCommunicationFacade::DeInit()
{
    std::shared_ptr<CModbusPort> port;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        port.swap(state().port);
    }
    // Closing takes the port's lock: it waits for a transaction of another thread to end.
    if (port)
        port->close();
}

void CCommunicationFacade::SetResourceHandle(const QString& languageFile)
{
    CBusMessages::setLanguage(languageOfFile(languageFile));
}

CBusSettings CCommunicationFacade::GetBusSettings()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().settings;
}

void CCommunicationFacade::SetEmbeddedDriveStarter(EmbeddedDriveStarter starter)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // A new starter may start another drive: it is asked again at the next use.
    state().starter = std::move(starter);
    state().starterCalled = false;
    state().simPort = -1;
    state().simError.clear();
}

int CCommunicationFacade::embeddedDrivePort(QString* error)
{
    // Called with the state's lock held, so the starter runs at most once.
    CFacadeState& s = state();
    // error must not be null here; OpenPort passes its own text.
    if (!s.starterCalled) {
        if (!s.starter) {
            *error = CBusMessages::text(CBusMessages::NoSimStarter);
            return -1;
        }
        // Set before the call, so a failed start is remembered too: later openings get the same
        // simError until a new starter is installed.
        s.starterCalled = true;
        QString reason;
        s.simPort = s.starter(&reason);
        // Only 1 to 65535 can be a TCP port; any other answer counts as a failed start.
        if (s.simPort <= 0 || s.simPort > 65535) {
            s.simPort = -1;
            s.simError = CBusMessages::text(CBusMessages::SimStartFailed).arg(reason);
        }
    }
    if (s.simPort < 0)
        *error = s.simError;
    return s.simPort;
}

std::shared_ptr<CModbusPort> CCommunicationFacade::OpenPort(const CBusSettings& settings,
                                                            QString* error)
{
    QString text;
    CPortParameters parameters;
    if (!CPortParameters::fromSettings(settings, &parameters, &text)) {
        if (error)
            *error = text;
        return nullptr;
    }
    std::shared_ptr<CModbusPort> old;
    std::shared_ptr<CModbusPort> port;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // The starter runs under this lock, so it must not call back into this class.
        if (parameters.transport == CPortParameters::Sim) {
            parameters.tcpPort = embeddedDrivePort(&text);
            if (parameters.tcpPort < 0) {
                if (error)
                    *error = text;
                return nullptr;
            }
        }
        if (state().port && state().port->isOpen() &&
            state().port->parameters().sameLink(parameters)) {
            // Only time-out and retries change, so holders of the port keep working with the same
            // object.
            state().port->setTiming(parameters.timeOutMs, parameters.retries);
            state().settings = settings;
            return state().port;
        }
        // From here to the successful open the state holds no port.
        old.swap(state().port);
        port = std::make_shared<CModbusPort>(parameters);
        port->setFrameSink(state().frameSink);
    }
    if (old)
        old->close();
    // After a failure neither port nor settings are stored, so GetBusSettings still tells those of
    // the last port opened.
    if (!port->open(&text)) {
        if (error)
            *error = text;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    state().port = port;
    state().settings = settings;
    return port;
}

std::shared_ptr<CModbusPort> CCommunicationFacade::GetPort()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().port;
}

void CCommunicationFacade::SetFrameSink(std::shared_ptr<CBusFrameSink> sink)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // Copied first, because the port below gets the moved one.
    state().frameSink = sink;
    if (state().port)
        state().port->setFrameSink(std::move(sink));
}
