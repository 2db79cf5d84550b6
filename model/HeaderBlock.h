#pragma once

#include <QString>
#include <QStringList>

class CParameter;
class CParameterGroup;

// The header block: eleven text fields kept as pseudo-parameters 600.01 … 600.11 of the
// editor's own group 600 ("Header block"). A field's text is the one entry of its value list;
// " " is an empty field; lines are joined with the two-character line mark (backslash n).
namespace headerblock {

// The group 600 under root, or null.
CParameterGroup* findGroup(CParameterGroup* root);
// Adds group 600 with its eleven empty fields (" ") to root and returns it; an existing group
// is returned unchanged.
CParameterGroup* ensureGroup(CParameterGroup* root);
// The text a field stores for the lines typed: each line loses tabs and ";" and is cut at a
// line mark it holds; the lines are joined with the line mark; one empty line gives " ".
QString fieldText(const QStringList& lines);
// The same for a text that holds its lines already joined by the line mark (a line feed
// counts as one too).
QString fieldTextOf(const QString& joined);
QString text(const CParameter* field);
// Replaces the field's text; the value stays 1.
void setText(CParameter* field, const QString& text);

} // namespace headerblock
