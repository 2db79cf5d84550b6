/*
 * Moves values between a target and a second one that is linked to the drive. For a download,
 * linkedDrive connects and copyValues fills the new target, which the caller then writes; read
 * goes the other way, from the drive through the linked target's copies into the given parameters.
 * Parameters are paired by register.
 */
#include "PortTransfer.h"

#include "texts/Texts.h"

#include "DriveBuilder.h"
#include "DriveDatabase.h"
#include "ErrorStorage.h"
#include "Parameter.h"
#include "ParameterGroup.h"
#include "Target.h"
#include "TargetDirector.h"

#include <vector>

std::unique_ptr<CTarget> CPortTransfer::linkedCopy(CTarget& source, const CBusSettings* settings,
                                                   const QString& workingDirectory, QString* error)
{
    std::unique_ptr<CTarget> linked = linkedDrive(settings, workingDirectory, error);
    // Without a linked target the copy is not tried; if the copy is refused, the linked target is
    // destroyed on return.
    return linked && copyValues(source, *linked, error) ? std::move(linked) : nullptr;
}

std::unique_ptr<CTarget> CPortTransfer::linkedDrive(const CBusSettings* settings,
                                                    const QString& workingDirectory,
                                                    QString* error, const CScanWatch* watch)
{
    std::unique_ptr<CTarget> linked =
        CTargetDirector::ConnectDrive(workingDirectory, settings, error, watch);
    if (!linked)
        return nullptr;
    // Writes to a target without a link can succeed locally, so it must not be handed out as
    // connected.
    if (!linked->IsLinked()) {
        *error = CTexts::text("transfer.unreachable");
        return nullptr;
    }
    return linked;
}

bool CPortTransfer::copyValues(CTarget& source, CTarget& linked, QString* error)
{
    const CDriveDatabase* mine = source.GetDatabase();
    const CDriveDatabase* theirs = linked.GetDatabase();
    if (!mine || !theirs || mine->family != theirs->family) {
        *error = CTexts::text("transfer.otherDrive").arg(linked.GetTitle());
        return false;
    }
    std::vector<CParameter*> parameters;
    source.GetRootGroup()->collectParameters(&parameters, true);
    for (const CParameter* parameter : parameters) {
        CParameter* copy = CParameterGroup::FindChildByRegister(
            linked.GetRootGroup(), QString::number(parameter->GetRegister()));
        // A register the linked drive lacks is skipped, but a refused value ends the copy. Values
        // copied before it stay in the linked target.
        if (copy && !copy->SetValue(parameter->GetSignedValue(), false)) {
            *error = QStringLiteral("%1: %2").arg(parameter->GetNumberText(), copy->GetLastError());
            return false;
        }
    }
    return true;
}

bool CPortTransfer::read(CTarget& linked, const std::vector<CParameter*>& parameters)
{
    std::vector<CParameter*> copies;
    std::vector<CParameter*> sources;
    for (CParameter* parameter : parameters) {
        CParameter* copy = CParameterGroup::FindChildByRegister(
            linked.GetRootGroup(), QString::number(parameter->GetRegister()));
        if (copy && copy->IsDriveParameter()) {
            // Both lists grow together, so position i pairs a copy with its source in the loop
            // below.
            copies.push_back(copy);
            sources.push_back(parameter);
        }
    }
    QString error;
    if (!linked.IsLinked() || !linked.readParameters(copies, &error)) {
        CErrorStorage::AddError(
            linked.IsLinked() ? error : CTexts::text("transfer.notConnected"));
        return false;
    }
    // Reached only after the whole read succeeded; a failed one leaves the sources untouched.
    for (size_t i = 0; i < copies.size(); ++i)
        sources[i]->setDriveValue(copies[i]->GetValue());
    return true;
}
