#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CBusSettings;
class CParameter;
struct CScanWatch;
class CTarget;

// The transfer of a target's values to the drive on the bus. An offline target (a program
// restored from a file) has no bus link, so its own writes stay local and would report
// success without reaching a drive; the download therefore goes through a target built for the
// drive that answers the scan, holding a copy of the offline values. A linked target writes
// itself. Nothing is reported as written that the drive did not take.
class CPortTransfer
{
public:
    // Scans with the settings and builds the drive's target; copies every drive parameter's
    // local value of source into it. Null with *error when no drive answers, the drive is of
    // another family than the program, or a value is refused by the drive's ranges.
    static std::unique_ptr<CTarget> linkedCopy(CTarget& source, const CBusSettings* settings,
                                               const QString& workingDirectory, QString* error);
    // linkedCopy in two steps, so that the scan can run apart from the source: the target of
    // the drive that answers the scan (any thread; watch as for CTargetDirector), then the
    // family check and the copy of source's values into it (false with *error).
    static std::unique_ptr<CTarget> linkedDrive(const CBusSettings* settings,
                                                const QString& workingDirectory, QString* error,
                                                const CScanWatch* watch = nullptr);
    static bool copyValues(CTarget& source, CTarget& linked, QString* error);

    // Reads the linked target's copies of the parameters of source (same registers) from the
    // drive in the fewest range requests and stores the words read into source's parameters.
    // False with the library's text in CErrorStorage; then nothing of source changes.
    static bool read(CTarget& linked, const std::vector<CParameter*>& parameters);
};
