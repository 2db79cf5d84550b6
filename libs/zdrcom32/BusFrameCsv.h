#pragma once

#include "BusFrame.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Frames as CSV, one row a frame under the header
// "time,direction,node,function,address,count,bytes,status,response_ms": the time in UTC ISO
// 8601 with milliseconds, the bytes as hex pairs separated by blanks, an exception's status
// "exception-NN" (its code in hex), an empty address, count or response time where a frame
// has none. The same columns for the bus monitor's Save as CSV, `quillon-cli --trace` and
// `quillon-sim --trace`.
namespace busframecsv {

QString header(); // without the line break
QString row(const CBusFrame& frame);
// "01 03 21 34" of the bytes.
QString hexBytes(const QByteArray& bytes);
// The status as the CSV and the monitor's list show it ("exception-02" with its code).
QString statusText(const CBusFrame& frame);
// The header and a row a frame, each ended by a line break.
QByteArray text(const std::vector<CBusFrame>& frames);

} // namespace busframecsv
