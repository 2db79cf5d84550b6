#pragma once

#include <QString>
#include <QtGlobal>

// The serial bus settings of a scan: a plain value object the caller creates, fills and owns.
// Parity 0 none, 1 odd, 2 even; StopBits 2 means two stop bits; TimeOut in milliseconds.
// The device names the port: a path such as /dev/ttyUSB0, "tcp:HOST:PORT", or "sim" (the
// embedded simulated drive). Empty means CommPort n, that is /dev/ttyS(n - 1).
class CBusSettings
{
public:
    void SetCommPort(quint8 port) { m_commPort = port; }
    quint8 GetCommPort() const { return m_commPort; }
    void SetBaudRate(quint32 baud) { m_baudRate = baud; }
    quint32 GetBaudRate() const { return m_baudRate; }
    void SetByteSize(quint16 size) { m_byteSize = size; }
    quint16 GetByteSize() const { return m_byteSize; }
    void SetParity(quint8 parity) { m_parity = parity; }
    quint8 GetParity() const { return m_parity; }
    void SetStopBits(quint8 stopBits) { m_stopBits = stopBits; }
    quint8 GetStopBits() const { return m_stopBits; }
    void SetFlowControl(quint8 flow) { m_flowControl = flow; }
    quint8 GetFlowControl() const { return m_flowControl; }
    void SetTimeOut(quint32 ms) { m_timeOut = ms; }
    quint32 GetTimeOut() const { return m_timeOut; }
    void SetFirstNode(quint16 node) { m_firstNode = node; }
    quint16 GetFirstNode() const { return m_firstNode; }
    void SetLastNode(quint16 node) { m_lastNode = node; }
    quint16 GetLastNode() const { return m_lastNode; }
    void SetRetries(quint16 retries) { m_retries = retries; }
    quint16 GetRetries() const { return m_retries; }
    void EnableForceLargeDriveIdentify(int enable) { m_forceLargeDriveIdentify = enable; }
    int IsForceLargeDriveIdentifyEnabled() const { return m_forceLargeDriveIdentify; }
    void SetUserSettings(int user) { m_userSettings = user; }
    int IsUserSettings() const { return m_userSettings; }

    void SetDevice(const QString& device) { m_device = device; }
    QString GetDevice() const { return m_device; }
    // The port actually used: the device, or /dev/ttyS(CommPort - 1) when none is set.
    QString ResolvedDevice() const
    {
        if (!m_device.isEmpty())
            return m_device;
        return QStringLiteral("/dev/ttyS%1").arg(m_commPort > 0 ? m_commPort - 1 : 0);
    }

private:
    quint8 m_commPort = 1;
    quint32 m_baudRate = 9600;
    quint16 m_byteSize = 8;
    quint8 m_parity = 0;
    quint8 m_stopBits = 2;
    quint8 m_flowControl = 0;
    quint32 m_timeOut = 750;
    quint16 m_firstNode = 1;
    quint16 m_lastNode = 10;
    quint16 m_retries = 4;
    int m_forceLargeDriveIdentify = 0;
    int m_userSettings = 0;
    QString m_device;
};
