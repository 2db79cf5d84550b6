/*
 * Holds the inputs for building a target and passes the finished target on to a single owner.
 */
#include "DriveBuilder.h"

#include "Target.h"

CDriveBuilder::CDriveBuilder(const QString& workingDirectory) : m_workingDirectory(workingDirectory)
{}

CDriveBuilder::CDriveBuilder(int kind, int modelNumber, const QString& workingDirectory,
                             const QString& name)
    : m_kind(kind), m_modelNumber(modelNumber), m_workingDirectory(workingDirectory), m_name(name)
{}

// Defined here because deleting the held target needs the full CTarget type.
CDriveBuilder::~CDriveBuilder() = default;

std::unique_ptr<CTarget> CDriveBuilder::GetTarget()
{
    // The move leaves m_target null, so a second call returns null.
    return std::move(m_target);
}

void CDriveBuilder::setTarget(std::unique_ptr<CTarget> target)
{
    m_target = std::move(target);
}

void CDriveBuilder::SetLanguageResourceFile(const QString& name)
{
    CTarget::SetResourceHandle(name);
}
