/*
 * Turns the link's counters into an indented JSON object and hands the text to
 * COutputFile::writeFile, whose result goes back to the caller.
 */
#include "LinkStatistics.h"

#include "zdrbo32/OutputFile.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray CLinkStatistics::toJson() const
{
    QJsonObject functions;
    // The function code becomes a decimal key, so 0x10 is listed as "16", and a code missing from
    // the map gets no key. JSON numbers are doubles here, which hold a count exactly up to 2^53.
    for (const auto& [function, count] : requestsByFunction)
        functions.insert(QString::number(function), double(count));
    QJsonObject object;
    object.insert(QStringLiteral("framesReceived"), double(framesReceived));
    object.insert(QStringLiteral("bytesReceived"), double(bytesReceived));
    object.insert(QStringLiteral("framesSent"), double(framesSent));
    object.insert(QStringLiteral("bytesSent"), double(bytesSent));
    object.insert(QStringLiteral("framesForOtherNodes"), double(framesForOtherNodes));
    object.insert(QStringLiteral("answersOfOtherDrives"), double(answersOfOtherDrives));
    object.insert(QStringLiteral("bytesDropped"), double(bytesDropped));
    object.insert(QStringLiteral("requestsUnanswered"), double(requestsUnanswered));
    object.insert(QStringLiteral("broadcasts"), double(broadcasts));
    object.insert(QStringLiteral("requestsByFunction"), functions);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

bool CLinkStatistics::save(const QString& path, QString* error) const
{
    return COutputFile::writeFile(path, toJson(), error);
}
