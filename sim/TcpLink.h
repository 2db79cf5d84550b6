#pragma once

#include "Link.h"
#include "TcpFramer.h"

#include <QString>

#include <map>

// Modbus TCP server: MBAP framing, unit id = node address (other unit ids get no answer; with
// one drive unit id 255 is that drive's too, as directly addressed servers answer it), any
// number of connections. Once the link has dropped (--drop-after) the connections are closed
// and new ones are closed at once.
//
// What a client can make it hold stays bounded: a connection with kMostWaitingAnswers answers
// waiting is read no further until they have gone, a closed connection's answers are dropped,
// a connection idle longer than the idle time-out is closed, and when accepting fails for lack
// of descriptors the listener rests a while instead of waking the loop at once again.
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
    Clock::time_point nextDeadline() const override;

    // How long the listener rests after accepting failed for lack of descriptors.
    static constexpr std::chrono::milliseconds kAcceptRest{250};

private:
    struct Connection
    {
        CTcpFramer framer;
        Clock::time_point lastActive;
    };

    QString m_host;
    int m_requestedPort;
    int m_port = 0;
    int m_listener = -1;
    Clock::duration m_idleTimeout; // zero: never
    Clock::time_point m_acceptRestsUntil;
    std::map<int, Connection> m_connections; // by socket

    void accept(Clock::time_point now);
    void receive(int socket, Clock::time_point now);
    // Answers the whole frames the connection's buffer holds while it has room for answers.
    void answerBuffered(int socket, Clock::time_point now);
    void closeIdle(Clock::time_point now);
    void close(int socket);
    void send(const Outgoing& outgoing, Clock::time_point now);
    // The node a unit id names: its own, or 255 for the only drive.
    int nodeOfUnit(int unit) const;
};
