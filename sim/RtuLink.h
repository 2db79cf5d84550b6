#pragma once

#include "Link.h"
#include "RtuFramer.h"

#include <QString>

// Modbus RTU server on a serial device or pseudo-terminal at the node address of the options.
// Frames for other nodes and answers of other drives pass without an answer and without
// losing step; a broadcast write (address 0, functions 6 and 16) is carried out by every drive
// of the line and answered by none. When the device hangs up (the
// other end of a pseudo-terminal pair went away) it is opened again every half second.
class CRtuLink : public CLink
{
public:
    CRtuLink(const CDriveSet& drives, const CSimOptions& options);
    ~CRtuLink() override;

    enum class OpenResult
    {
        Opened,
        NotSerialLine, // not a terminal device, or a rate it cannot be set to: a usage error
        Failed         // missing, busy or not allowed
    };
    // Opens and sets up the device: raw, 8 data bits, the parity, stop bits and baud rate.
    // Anything else than a terminal device is refused.
    OpenResult open(QString* error);
    // The standard rates 1200 … 230400 that a serial device is set to.
    static bool isSupportedBaud(int baud);

    void addPollDescriptors(std::vector<pollfd>* descriptors) override;
    void service(const std::vector<pollfd>& ready, Clock::time_point now) override;
    Clock::time_point nextDeadline() const override;

private:
    QString m_device;
    int m_baud;
    char m_parity;
    int m_stopBits;
    int m_fd = -1;
    CRtuFramer m_framer;
    Clock::duration m_silence; // a quiet line ends a partial frame
    Clock::time_point m_lastByte;
    Clock::time_point m_reopenAt = Clock::time_point::max();

    void receive(Clock::time_point now);
    void takeFrames(Clock::time_point now, bool lineSilent);
    void carryOutBroadcast(const QByteArray& pdu);
    void send(const QByteArray& bytes);
    void hangUp(Clock::time_point now);
    void countFramer();
};
