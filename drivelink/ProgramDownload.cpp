#include "ProgramDownload.h"

#include "ProgramWriteRules.h"

#include "model/ApModel.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/OnlineMessages.h"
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

void writeAndVerify(CTarget& target, std::vector<CParameter*> parameters, QStringList* refused)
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
    if (!mode.empty() && !target.writeParameters(mode, &error))
        refused->append(error);
    if (!parameters.empty() && !target.writeParameters(parameters, &error))
        refused->append(error);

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

bool write(CTarget& linked, Scope scope, QStringList* refused)
{
    if (!linked.IsLinked()) {
        refused->append(QStringLiteral("Not connected: nothing was written to a drive."));
        return false;
    }
    CProgramWriteRules::handTo(&linked);
    const int before = refused->size();
    if (scope == Scope::Application) {
        writeAndVerify(linked, applicationParameters(linked), refused);
    } else {
        // DownloadAll leaves its refusals in the error storage: they move to *refused.
        const QStringList earlier = CErrorStorage::GetErrorArray();
        CErrorStorage::ClearErrorArray();
        if (!linked.DownloadAll()) {
            *refused += CErrorStorage::GetErrorArray();
            if (refused->size() == before)
                refused->append(QStringLiteral("The download did not reach every parameter."));
        }
        CErrorStorage::ClearErrorArray();
        for (const QString& text : earlier)
            CErrorStorage::AddError(text);
    }
    return refused->size() == before;
}

} // namespace programdownload
