#include "ProgramComparison.h"

#include "Connection.h"
#include "DriveSearch.h"
#include "JobUpload.h"
#include "LinkContext.h"
#include "OfflineTarget.h"
#include "ProgramDocument.h"
#include "TargetUpload.h"

#include "model/Configuration.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/DriveInfo.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"

#include <QFileInfo>

CProgramComparison::CProgramComparison(CProgramDocument& document, CConfiguration* configuration,
                                       const CLinkContext& context)
    : m_document(document), m_configuration(configuration), m_context(context)
{}

QString CProgramComparison::workingDirectory() const
{
    return m_configuration ? m_configuration->GetWorkingDirectory() : QString();
}

bool CProgramComparison::fail(const QString& otherName, const QString& reason)
{
    // A library that stored the reason itself gives way to the one text that names both.
    QStringList errors = CErrorStorage::GetErrorArray();
    if (!errors.isEmpty() && errors.last() == reason) {
        errors.removeLast();
        CErrorStorage::ClearErrorArray();
        for (const QString& error : std::as_const(errors))
            CErrorStorage::AddError(error);
    }
    QString headline = m_context.text(ResourceId::CompareFailed);
    headline.replace(QLatin1String("REPLACE"), otherName);
    CErrorStorage::AddError(reason.isEmpty() ? headline : headline + QLatin1Char('\n') + reason);
    return false;
}

bool CProgramComparison::upload(CTarget* target, const QString& otherName)
{
    // A bus job: the tree's parameters are made here, read on the job's worker into a target of
    // its own and taken over only when the job is done.
    std::vector<CParameter*> parameters;
    target->GetRootGroup()->collectParameters(&parameters, true);
    const CJobUpload reading(parameters, UploadFailure::StopAtGroup,
                             {m_context.text(ResourceId::JobGroup),
                              drivesearch::nodeText(m_context)});
    const BusWork work = reading.readLinked(*target);
    if (!work)
        return fail(otherName, m_context.text(ResourceId::NoDriveFound));
    const auto end = m_context.interaction().runJob(
        m_context.text(ResourceId::UploadingParameters), work, CUserInteraction::CancelMode::AtOnce);
    if (end == CUserInteraction::JobEnd::Cancelled)
        return false; // the user stopped it: nothing to tell
    QStringList errors;
    return reading.store(&errors) || fail(otherName, errors.join(QLatin1Char('\n')));
}

bool CProgramComparison::withFile(const QString& path, Result* result)
{
    const QString name = QFileInfo(path).fileName();
    QString error;
    const std::unique_ptr<CTarget> other = openOfflineTarget(path, workingDirectory(), &error);
    if (!other)
        return fail(name, error);
    return compare(*other, name, result);
}

bool CProgramComparison::withDrive(Result* result)
{
    const QString driveWord = m_context.text(ResourceId::CompareTheDrive);
    if (!m_configuration)
        return fail(driveWord, m_context.text(ResourceId::NoDriveFound));
    drivesearch::CFound found = drivesearch::find(
        m_context, *m_configuration->GetActiveBusSettings(), workingDirectory());
    if (found.cancelled)
        return false; // the user stopped it: nothing to tell
    if (!found.target)
        return fail(driveWord, found.error);
    const std::unique_ptr<CTarget> drive = std::move(found.target);
    const QString name = drive->GetTitle();
    if (!CConnection::isSupportedDrive(drive.get()))
        return fail(name, m_context.text(ResourceId::DriveNotSupported));
    // Only the document's program is compared: the drive is read, never written.
    if (!upload(drive.get(), name))
        return false;
    return compare(*drive, name, result);
}

bool CProgramComparison::compare(CTarget& other, const QString& otherName, Result* result)
{
    CTarget* own = m_document.target();
    if (!own)
        return fail(otherName, QString());
    if (!CConnection::isSameDrive(own, &other)) {
        QString reason = m_context.text(ResourceId::CompareOtherDrive);
        reason.replace(QLatin1String("REPLACE_VALUE"), otherName)
            .replace(QLatin1String("REPLACE_PARAM"), other.GetTitle());
        return fail(otherName, reason);
    }
    // Online, the document's tree holds the drive's values only for the groups read so far.
    if (m_document.isOnline() && !upload(own, otherName))
        return false;
    result->otherName = otherName;
    result->differences = compareParameterSets(own->GetRootGroup(), other.GetRootGroup(),
                                               m_context.descriptionFile());
    // A drive keeps no header: the one an online document shows is the editor's own.
    if (m_document.isOnline())
        result->differences.removeIf(
            [](const CProgramDifference& d) { return d.section == CProgramDifference::Header; });
    return true;
}
