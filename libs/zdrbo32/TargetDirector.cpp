/*
 * Builds the target for one drive, described either by a bus scan or by the builder's kind and
 * model number. Construct looks for the family database that matches, first by identity record and
 * then by full parsing; constructFamily does the search, creates the target and hands its
 * ownership to the builder. A failure returns false and leaves its text in m_error.
 */
#include "TargetDirector.h"

#include "DriveBuilder.h"
#include "DriveDatabase.h"
#include "InputFile.h"
#include "LibraryMessages.h"
#include "OnlineMessages.h"
#include "Target.h"

namespace {

QString kindLetters(int kind)
{
    return kind == 1 ? QStringLiteral("AC") : kind == 2 ? QStringLiteral("DC") : QString();
}

} // namespace

CTargetDirector::CTargetDirector(CDriveBuilder* builder) : m_builder(builder) {}

CTargetDirector::~CTargetDirector() = default;

bool CTargetDirector::fail(const QString& text)
{
    m_error = text;
    return false;
}

// Clears the previous error first, so m_error speaks only of this call. Only kind 2 gets past the
// kind check.
bool CTargetDirector::Construct()
{
    using M = CLibraryMessages;
    m_error.clear();
    if (!m_builder)
        return fail(M::text(M::NotConnected));
    const int kind = m_scanned ? m_scannedInfo.GetType() : m_builder->kind();
    if (kind != 2)
        return fail(M::text(M::UnknownDriveKind).arg(kind));

    // The family: by model code for a drive found on the bus, by model number for a file.
    // First only the databases whose drive record names the drive are read whole (another
    // drive's database is read no further than that record); when they give no target, every
    // database is read whole, in order, which also finds what to report.
    const int wanted = m_scanned ? m_scannedInfo.GetModelCode() : m_builder->modelNumber();
    // done separates "no database matched" from "a match was found but its target could not be
    // made"; only the former leads to the second pass.
    bool done = false;
    const bool built = constructFamily(kind, wanted, true, &done);
    if (done)
        return built;
    return constructFamily(kind, wanted, false, &done);
}

// Must compare the same field that Construct chose for wanted: the model code for a scanned drive,
// the model number otherwise.
bool CTargetDirector::sameDrive(const CDriveDatabase& database, int kind, int wanted) const
{
    const int have = m_scanned ? database.modelCode : database.modelNumber;
    return have == wanted && database.kind == kind;
}

// Tries the families in order and stops at the first match. A missing, unreadable or unparsable
// database is noted and skipped, so it can't block a later family that fits.
bool CTargetDirector::constructFamily(int kind, int wanted, bool byIdentity, bool* done)
{
    using M = CLibraryMessages;
    QString missing;
    QString broken;
    for (const QString& family : CDriveDatabase::families()) {
        const QString path = CDriveDatabase::locate(family, m_builder->workingDirectory());
        if (path.isEmpty()) {
            missing = family.toLower() + QStringLiteral(".drivedb");
            continue;
        }
        QByteArray bytes;
        QString error;
        if (!CInputFile::read(path, &bytes, &error)) {
            broken = error; // reported only when no other family matches
            continue;
        }
        auto database = std::make_shared<CDriveDatabase>();
        // Skips only when the identity was read and differs; if it can't be read, the full parse
        // below decides.
        if (byIdentity && database->parseIdentity(bytes, path) &&
            !sameDrive(*database, kind, wanted))
            continue;
        if (!database->parse(bytes, path, &error)) {
            broken = error;
            continue;
        }
        // Still needed after the identity test, which the second pass leaves out and an unreadable
        // identity bypasses.
        if (!sameDrive(*database, kind, wanted))
            continue;
        CDriveInfo info =
            m_scanned ? m_scannedInfo
                      : CDriveInfo(database->kind, database->modelCode, database->modelNumber,
                                   database->firmware, database->driveName);
        // The identification registers hold no name: the database's is the drive's.
        if (info.GetName().isEmpty()) {
            // The info is rebuilt to add the name, which would lose this flag unless it is carried
            // over.
            const bool byRegisters = info.IsIdentifiedByRegisters();
            info = CDriveInfo(info.GetType(), info.GetModelCode(), info.GetModelNumber(),
                              info.GetFirmware(), database->driveName);
            info.SetIdentifiedByRegisters(byRegisters);
        }
        QString setName = m_builder->name();
        // Without a name from the builder, kind 2, model number 400 and name "X" give "DC400 X".
        if (setName.isEmpty())
            setName = QStringLiteral("%1%2 %3")
                          .arg(kindLetters(kind))
                          .arg(info.GetModelNumber())
                          .arg(info.GetName());
        *done = true;
        // done is already set here, so a failure in makeTarget is final and its own text in
        // m_error is kept.
        std::unique_ptr<CTarget> target = makeTarget(database, info, setName);
        if (!target)
            return fail(m_error.isEmpty() ? M::text(M::NotConnected) : m_error);
        m_builder->setTarget(std::move(target));
        return true;
    }
    // Nothing is reported yet: the full pass runs next and collects its own errors.
    if (byIdentity)
        return false;
    // A damaged database is reported before a missing one, and both before an unknown model, since
    // the wanted drive might be in the database that couldn't be used. With several of a sort, the
    // last one is named.
    if (!broken.isEmpty())
        return fail(broken);
    if (!missing.isEmpty())
        return fail(M::text(M::DatabaseMissing).arg(missing));
    if (m_scanned)
        return fail(COnlineMessages::text(COnlineMessages::UnknownFamily)
                        .arg(m_scannedNode)
                        .arg(wanted)
                        .arg(m_scannedInfo.GetName()));
    return fail(M::text(M::UnknownModel).arg(wanted));
}
