#pragma once

#include "Link.h"
#include "TcpFramer.h"

#include <QString>

#include <map>

// Modbus TCP server: MBAP framing, unit id = node address (other unit ids get no answer),
// any number of connections. Once the link has dropped (--drop-after) the connections are
// closed and new ones are closed at once.
class CTcpLink : public CLink
{
public:
    CTcpLink(const CDriveSet& drives, const CSimOptions& options);
    ~CTcpLink() override;

    // Binds and listens on the options' host and port (port 0: the system picks one).
    bool listen(QString* error);
    int port() const { return m_port; }
    QString host() const { return m_host; }

    void addPollDescriptors(std::vector<pollfd>* descriptors) override;
    void service(const std::vector<pollfd>& ready, Clock::time_point now) override;

private:
    QString m_host;
    int m_requestedPort;
    int m_port = 0;
    int m_listener = -1;
    std::map<int, CTcpFramer> m_connections; // by socket

    void accept();
    void receive(int socket, Clock::time_point now);
    void close(int socket);
    void send(const Outgoing& outgoing);
};
