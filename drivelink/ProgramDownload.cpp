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

#include <map>
#include <vector>

namespace {

// The writable values of the application groups, without the action registers, which never
// come from a stored program.
std::vector<CParameter*> applicationParameters(CTarget& target)
{
    std::vector<CParameter*> result;
    for (CParameterSet* child : *target.GetRootGroup()->GetChildren()) {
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
    if (!mode.empty()) {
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

} // namespace

namespace programdownload {

bool putInEditMode(CParameter& mode)
{
    return apmodel::downloadNeedsEditMode(mode.GetValue()) &&
           mode.SetValue(apmodel::ModeEdit, false);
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
    CParameter* mode = CParameterGroup::FindChildByRegister(
        linked.GetRootGroup(), QString::number(apmodel::kModeRegister));
    bool modeTaken = false;
    if (scope == Scope::Application) {
        writeAndVerify(linked, applicationParameters(linked), refused, &modeTaken, gate);
    } else {
        // DownloadAll sends an edit mode first as well; sent on its own here, it tells whether
        // the drive took it when the link is lost later. A refusal is DownloadAll's to report.
        QString ignored;
        modeTaken = mode && mode->GetValue() == apmodel::ModeEdit &&
                    linked.writeParameters({mode}, &ignored);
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
    if (loss) {
        loss->lost = !ok && linked.IsLinkDown();
        loss->modeLeft = modeTaken ? mode->GetValue() : -1;
    }
    return ok;
}

} // namespace programdownload
