#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The lines that name the registers a transfer could not read or write ("84.05: reason"), as
// the user reads them: a run of registers that failed for the same reason, one after another,
// as one line "84.01 … 84.99: reason". A run never reaches over a register that went through,
// so a folded line never claims a failure for a value that was read or written.
namespace refusallines {

// The register a line names ("84.05: …" gives 8405), or 0 when it names no single register.
int registerOf(const QString& line);

// Whether a register strictly between first and last (first < last) went through.
using GapBetween = std::function<bool(int first, int last)>;

// The lines in their order, each run of lines of ascending registers with the same reason and
// no gap between them folded into one; any other line stays as it is and ends a run.
QStringList fold(const QStringList& lines, const GapBetween& gapBetween);

} // namespace refusallines
