/*
 * Formats frames as CSV lines, with text joining the header and the rows. No field is quoted or
 * escaped: numbers, hex pairs, fixed keys and the ISO time contain no comma, and a new column must
 * keep to that.
 */
#include "BusFrameCsv.h"

#include <QDateTime>

namespace busframecsv {

QString header()
{
    return QStringLiteral("time,direction,node,function,address,count,bytes,status,response_ms");
}

QString hexBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

QString statusText(const CBusFrame& frame)
{
    // Exceptions bypass statusKey to carry their code, padded to two hex digits: code 2 gives
    // "exception-02", code 11 "exception-0b".
    if (frame.status == CBusFrame::Exception)
        return QStringLiteral("exception-%1").arg(frame.exceptionCode, 2, 16, QLatin1Char('0'));
    return CBusFrame::statusKey(frame.status);
}

QString row(const CBusFrame& frame)
{
    const QString time =
        QDateTime::fromMSecsSinceEpoch(frame.timeMs, Qt::UTC).toString(Qt::ISODateWithMs);
    // Address 0 is a valid register, so only a negative one leaves both the address and the count
    // empty.
    const bool registers = frame.address >= 0;
    return QStringList{time,
                       CBusFrame::directionKey(frame.direction),
                       QString::number(frame.node),
                       QString::number(frame.function),
                       registers ? QString::number(frame.address) : QString(),
                       registers ? QString::number(frame.count) : QString(),
                       hexBytes(frame.bytes),
                       statusText(frame),
                       frame.responseMs >= 0 ? QString::number(frame.responseMs, 'f', 1)
                                             : QString()}
        .join(QLatin1Char(','));
}

QByteArray text(const std::vector<CBusFrame>& frames)
{
    QByteArray bytes = header().toUtf8() + '\n';
    for (const CBusFrame& frame : frames)
        bytes += row(frame).toUtf8() + '\n';
    return bytes;
}

} // namespace busframecsv
