#pragma once

#include <QByteArray>
#include <QString>

#include <map>

// What a link counted, written as JSON when the simulator ends (--stats FILE).
struct CLinkStatistics
{
    long long framesReceived = 0; // whole frames, for any node
    long long bytesReceived = 0;
    long long framesSent = 0;
    long long bytesSent = 0;
    long long framesForOtherNodes = 0;
    long long answersOfOtherDrives = 0; // RTU answers of other drives that passed
    long long bytesDropped = 0;         // RTU bytes that fit no frame, or a broken TCP stream
    long long requestsUnanswered = 0;   // lost to --drop-after, or while too many waited
    long long broadcasts = 0;           // RTU broadcast writes carried out
    std::map<int, long long> requestsByFunction; // requests to this node

    QByteArray toJson() const;
    // Writes the JSON atomically; false with *error on failure.
    bool save(const QString& path, QString* error) const;
};
