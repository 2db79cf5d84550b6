#pragma once

#include <QByteArray>
#include <QString>

// A key written into the text of an INI file that another tool shares, changing nothing else:
// the line of the key (section and key names compared without regard to case) gets the new
// value; a missing key becomes a line after the last key of its section; a missing section is
// appended with the key. Blank lines, comments, the order, the line ends (LF or CR LF) and a
// byte-order mark stay as they were.
namespace initext {

QByteArray withValue(const QByteArray& file, const QString& section, const QString& key,
                     const QString& value);

} // namespace initext
