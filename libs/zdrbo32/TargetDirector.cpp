/*
 * Finds the drive database that fits a wanted drive and puts a target made from it into the
 * builder. Construct walks the families in order, loads each database it can locate and stops at
 * the first whose kind and model agree. The result of an earlier ScanBus decides whether the
 * scanned drive or the builder's own request is the wanted one, and makeTarget chooses the class
 * to match.
 */
#include "TargetDirector.h"

#include "DriveBuilder.h"
#include "DriveDatabase.h"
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
    const int wanted = m_scanned ? m_scannedInfo.GetModelCode() : m_builder->modelNumber();
    QString missing;
    QString broken;
    for (const QString& family : CDriveDatabase::families()) {
        const QString path = CDriveDatabase::locate(family, m_builder->workingDirectory());
        if (path.isEmpty()) {
            // No failure yet, since a later family may still match. Only the last missing name is
            // kept for the message.
            missing = family.toLower() + QStringLiteral(".drivedb");
            continue;
        }
        auto database = std::make_shared<CDriveDatabase>();
        QString error;
        if (!database->load(path, &error)) {
            broken = error; // reported only when no other family matches
            continue;
        }
        // Model code and model number are separate keys, so this choice must stay in step with the
        // one made for wanted.
        const int have = m_scanned ? database->modelCode : database->modelNumber;
        if (have != wanted || database->kind != kind)
            continue;
        const CDriveInfo info =
            m_scanned ? m_scannedInfo
                      : CDriveInfo(database->kind, database->modelCode, database->modelNumber,
                                   database->firmware, database->driveName);
        QString setName = m_builder->name();
        // For kind 2, model number 400 and the drive name N this gives "DC400 N".
        if (setName.isEmpty())
            setName = QStringLiteral("%1%2 %3")
                          .arg(kindLetters(kind))
                          .arg(info.GetModelNumber())
                          .arg(info.GetName());
        std::unique_ptr<CTarget> target = makeTarget(database, info, setName);
        // m_error was cleared at the start, so a text found here comes from makeTarget and says
        // more than the general one.
        if (!target)
            return fail(m_error.isEmpty() ? M::text(M::NotConnected) : m_error);
        m_builder->setTarget(std::move(target));
        return true;
    }
    // An unreadable or missing database may be the one of the wanted family, so these are reported
    // first. The drive is called unknown only when every family's database was loaded and none
    // fitted.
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
