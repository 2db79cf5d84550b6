// The bus half of CTargetDirector: until the online half replaces this file, there is no bus
// scan and every target is the offline one.
#include "TargetDirector.h"

#include "LibraryMessages.h"
#include "Target.h"

void CTargetDirector::SetSettings(const CBusSettings* settings)
{
    m_settings = settings;
}

bool CTargetDirector::ScanBus()
{
    m_scanned = false;
    return fail(CLibraryMessages::text(CLibraryMessages::NotConnected));
}

std::unique_ptr<CTarget> CTargetDirector::makeTarget(std::shared_ptr<const CDriveDatabase> database,
                                                     const CDriveInfo& info,
                                                     const QString& setName)
{
    return std::unique_ptr<CTarget>(new CTarget(std::move(database), info, setName));
}
