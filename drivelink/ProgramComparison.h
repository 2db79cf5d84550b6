#pragma once

#include "model/ProgramCompare.h"

#include <QList>
#include <QString>

#include <memory>

class CConfiguration;
class CLinkContext;
class CProgramDocument;
class CTarget;

// The document's program compared with another one: a program file, or the drive on the
// configured bus. The other program is read into a target of its own, which goes when the
// comparison ends, so the document keeps its values, flags and history. An online document is
// read from its drive first, so that the drive's values are compared and not the defaults of
// groups never uploaded, and without the header, which a drive never holds. User-interface
// thread only; the scan and the reads run as bus jobs (the wait window with Cancel, which ends
// the comparison with nothing to tell).
class CProgramComparison
{
public:
    struct Result
    {
        QString otherName; // the file's name or the drive's title
        QList<CProgramDifference> differences;
    };

    // The configuration may be null (no drive can be reached); everything outlives this object.
    CProgramComparison(CProgramDocument& document, CConfiguration* configuration,
                       const CLinkContext& context);

    // False when nothing could be compared: the file cannot be read or holds another drive's
    // program, no drive answers, the upload fails or is cancelled, the document holds no
    // program. The reason,
    // naming the file or the drive, is in CErrorStorage for the user action's error list.
    bool withFile(const QString& path, Result* result);
    bool withDrive(Result* result);

private:
    bool compare(CTarget& other, const QString& otherName, Result* result);
    bool upload(CTarget* target, const QString& otherName);
    bool fail(const QString& otherName, const QString& reason);
    QString workingDirectory() const;

    CProgramDocument& m_document;
    CConfiguration* m_configuration = nullptr;
    const CLinkContext& m_context;
};
