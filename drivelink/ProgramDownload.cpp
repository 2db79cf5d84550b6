#include "ProgramDownload.h"

#include "ProgramWriteRules.h"

#include "model/ApModel.h"

#include "texts/Texts.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/OnlineMessages.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/Logging.h"

#include <map>
#include <vector>

namespace {

// The writable values of the application groups, without the action registers, which never
// come from a stored program.
std::vector<CParameter*> applicationParameters(CTarget& target)
{
    std::vector<CParameter*> result;
    for (CParameterSet* child : *target.GetRootGroup()->GetChildren()) {
        // The group test has to come first, as the cast to CParameterGroup is valid for groups
        // only.
        if (!child->IsGroup() ||
            !apmodel::isApplicationGroup(static_cast<CParameterGroup*>(child)->GetIndexNumber()))
            continue;
        std::vector<CParameter*> all;
        child->collectParameters(&all, true);
        for (CParameter* p : all) {
            if (p->IsDriveWritable() && !p->IsReadOnly() &&
                !apmodel::isActionRegister(p->GetRegister()))
                result.push_back(p);
        }
    }
    return result;
}

// Writes the parameters, 83.01 among them first; the other values then, and all are read back.
void writeAndVerify(CTarget& target, std::vector<CParameter*> parameters, QStringList* refused,
                    bool* modeTaken, const programdownload::DownloadGate& gate)
{
    std::map<CParameter*, quint16> sent;
    for (CParameter* p : parameters) {
        sent[p] = p->GetValue();
        p->SetLastError(QString());
    }
    std::vector<CParameter*> mode;
    for (auto it = parameters.begin(); it != parameters.end();) {
        if ((*it)->GetRegister() == apmodel::kModeRegister) {
            mode.push_back(*it);
            it = parameters.erase(it);
        } else {
            ++it;
        }
    }
    QString error;
    // An edit mode the download asks for has been sent and taken first (startInEditMode).
    if (!mode.empty() && !*modeTaken) {
        *modeTaken = target.writeParameters(mode, &error);
        if (!*modeTaken)
            refused->append(error);
    }
    // Group by group, so that a gate can stop between two.
    std::map<int, std::vector<CParameter*>> byGroup;
    for (CParameter* p : parameters)
        byGroup[p->GetRegister() / 100].push_back(p);
    std::vector<int> groups;
    for (const auto& entry : byGroup)
        groups.push_back(entry.first);
    for (size_t i = 0; i < groups.size(); ++i) {
        if (gate && !gate(groups, i)) {
            // What was not sent is neither written nor read back.
            for (size_t j = i; j < groups.size(); ++j)
                for (CParameter* p : byGroup[groups[j]])
                    sent.erase(p);
            break;
        }
        if (!target.writeParameters(byGroup[groups[i]], &error))
            refused->append(error);
    }

    std::vector<CParameter*> written;
    for (const auto& [p, value] : sent) {
        if (p->GetLastError().isEmpty())
            written.push_back(p);
    }
    if (written.empty())
        return;
    if (!target.readParameters(written, &error)) {
        refused->append(error);
        return;
    }
    for (CParameter* p : written) {
        if (p->GetValue() != sent[p])
            refused->append(COnlineMessages::text(COnlineMessages::NotTaken)
                                .arg(p->GetNumberText())
                                .arg(sent[p])
                                .arg(p->GetValue()));
    }
}

CParameter* findIn(CTarget& target, int reg)
{
    return CParameterGroup::FindChildByRegister(target.GetRootGroup(), QString::number(reg));
}

// Before the first write: a drive whose program is protected takes none of the program, and
// the rest (constants, data storage, I/O routing) would then serve the drive's old program. A
// drive that cannot be read is not written either. False with the reason in *refused.
bool driveTakesProgram(CTarget& linked, QStringList* refused)
{
    CParameter* status = findIn(linked, apmodel::kStatusRegister);
    if (!status)
        return true; // a drive without the AP status tells nothing beforehand
    QString error;
    if (!linked.readParameters({status}, &error)) {
        refused->append(error);
        refused->append(CTexts::text("download.notRead"));
        return false;
    }
    if (status->GetValue() & apmodel::StatusProtected) {
        refused->append(CTexts::text("download.protected"));
        return false;
    }
    return true;
}

// The edit mode the stored 83.01 asks for, sent on its own before anything else: the drive
// takes the program only in edit. *taken tells whether it did; false, with the reason in
// *refused, when it did not: nothing else is then sent. True without a write when the stored
// mode is not edit.
bool startInEditMode(CTarget& linked, CParameter* mode, QStringList* refused, bool* taken)
{
    *taken = false;
    if (!mode || mode->GetValue() != apmodel::ModeEdit)
        return true;
    QString error;
    *taken = linked.writeParameters({mode}, &error);
    if (!*taken) {
        refused->append(error);
        refused->append(CTexts::text("download.editRefused"));
    }
    return *taken;
}

} // namespace

namespace programdownload {

// Answers true only when the mode had to change and the new value was accepted; a mode that
// already suits the download is left untouched and gives false.
bool putInEditMode(CParameter& mode)
{
    return apmodel::downloadNeedsEditMode(mode.GetValue()) &&
           mode.SetValue(apmodel::ModeEdit, false);
}

QString unfinishedNotice(CTarget& target)
{
    const CParameter* mode = findIn(target, apmodel::kModeRegister);
    return mode && mode->GetValue() == apmodel::ModeEdit ? CTexts::text("download.maybeUnfinished")
                                                         : QString();
}

bool write(CTarget& linked, Scope scope, QStringList* refused, CLinkLoss* loss,
           const DownloadGate& gate)
{
    if (!linked.IsLinked()) {
        refused->append(CTexts::text("download.notConnected"));
        return false;
    }
    CProgramWriteRules::handTo(&linked);
    const int before = refused->size();
    CParameter* mode = findIn(linked, apmodel::kModeRegister);
    bool modeTaken = false;
    if (!driveTakesProgram(linked, refused) ||
        !startInEditMode(linked, mode, refused, &modeTaken)) {
        if (loss) {
            loss->lost = linked.IsLinkDown();
            loss->modeLeft = -1;
            loss->nothingWritten = true;
        }
        return false;
    }
    if (scope == Scope::Application) {
        writeAndVerify(linked, applicationParameters(linked), refused, &modeTaken, gate);
    } else {
        // DownloadAll sends an edit mode first as well; sent on its own before, it told whether
        // the drive took it, which matters when the link is lost later.
        // DownloadAll leaves its refusals in the error storage: they move to *refused.
        const QStringList earlier = CErrorStorage::GetErrorArray();
        CErrorStorage::ClearErrorArray();
        auto* online = dynamic_cast<COnlineTarget*>(&linked);
        if (!(online ? online->DownloadGroups(gate) : linked.DownloadAll())) {
            *refused += CErrorStorage::GetErrorArray();
            if (refused->size() == before)
                refused->append(CTexts::text("download.incomplete"));
        }
        CErrorStorage::ClearErrorArray();
        for (const QString& text : earlier)
            CErrorStorage::AddError(text);
    }
    const bool ok = refused->size() == before;
    qCDebug(logTransfer).noquote()
        << (scope == Scope::Application ? "download of the application" : "download of all")
        << (ok ? QStringLiteral("done")
               : QStringLiteral("with %1 refusals").arg(refused->size() - before));
    if (loss) {
        loss->lost = !ok && linked.IsLinkDown();
        loss->modeLeft = modeTaken ? mode->GetValue() : -1;
    }
    return ok;
}

} // namespace programdownload
