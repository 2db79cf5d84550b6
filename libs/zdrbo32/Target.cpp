/*
 * Keeps a drive's parameter tree, fills it from a program file and answers transfers locally, so a
 * derived target must override them to reach a drive. The constructor makes one group for each
 * group of the database, LoadValues changes that tree in place, and DownloadAll passes on to the
 * root's Write only when IsLinked holds. Load errors and warnings go to CErrorStorage, which is
 * not tied to one target. The sinks and the interval are just stored here for derived classes.
 */
#include "Target.h"

#include "DriveDatabase.h"
#include "ErrorStorage.h"
#include "LibraryMessages.h"
#include "Parameter.h"
#include "ParameterGroup.h"
#include "ProgramFile.h"
#include "WriteRules.h"

#include "zdrcom32/CommunicationFacade.h"
#include "zdrcom32/LanguageFile.h"

CTarget::CTarget(std::shared_ptr<const CDriveDatabase> database, const CDriveInfo& info,
                 const QString& setName)
    : m_database(std::move(database)), m_info(info),
      m_root(std::make_unique<CParameterGroup>(this, setName))
{
    if (m_database)
        for (const CGroupSpec& g : m_database->groups)
            m_root->AddChild(new CParameterGroup(m_root.get(), m_database, &g));
}

CTarget::~CTarget() = default;

QString CTarget::GetTitle() const
{
    return m_info.GetName();
}

bool CTarget::LoadValues(const QString& path, QString* error)
{
    CProgramContents contents;
    QString text;
    // The whole file is parsed into contents before the tree is touched, so a failed read cannot
    // leave half of the values set.
    if (!CProgramFile::read(path, &contents, &text)) {
        CErrorStorage::AddError(text);
        if (error)
            *error = text;
        return false;
    }
    CParameterGroup* root = m_root.get();
    for (const CProgramGroup& g : contents.groups) {
        for (const CProgramRecord& r : g.records) {
            const QString reg = QString::number(r.spec.registerNumber());
            // The match goes by register number, not by the group the file puts the record in.
            CParameter* p = CParameterGroup::FindChildByRegister(root, reg);
            if (p) {
                p->setDriveValue(r.spec.defaultValue);
                // An empty list in the file leaves the parameter's present list in place, and a
                // `p` record never changes it.
                if (r.described && !r.spec.valueList.isEmpty())
                    p->SetValueList(r.spec.valueList);
                continue;
            }
            // A `p` record brings only its index and value, too little to make a parameter from.
            // It is skipped with a warning and the load still ends with true.
            if (!r.described) {
                CErrorStorage::AddWarning(CLibraryMessages::text(CLibraryMessages::RegisterSkipped)
                                              .arg(path)
                                              .arg(r.line)
                                              .arg(g.indexText + QLatin1Char('.') + r.indexText));
                continue;
            }
            // Looked up for each record, so a group is added only when a parameter has to go into
            // it; a file group whose registers are all in the tree adds nothing.
            CParameterGroup* group = root->FindGroup(g.indexText);
            if (!group) {
                group = new CParameterGroup(root, g.name, g.indexText);
                root->AddChild(group);
            }
            group->AddChild(new CParameter(group, r.spec, false));
        }
    }
    return true;
}

void CTarget::SetWriteRules(std::shared_ptr<const CWriteRules> rules)
{
    m_writeRules = std::move(rules);
}

const CWriteRules& CTarget::writeRules() const
{
    // The reference points into the rules held by the target, so it must not be kept across a call
    // of SetWriteRules, which may release them.
    return m_writeRules ? *m_writeRules : CWriteRules::none();
}

bool CTarget::DownloadAll()
{
    // Without a link nothing would reach a drive: that is a failure, not a download.
    if (!IsLinked()) {
        CErrorStorage::AddError(CLibraryMessages::text(CLibraryMessages::NotConnected));
        return false;
    }
    return m_root->Write();
}

void CTarget::SetStatusInterval(int ms)
{
    m_statusIntervalMs = ms;
}

void CTarget::SetStatusSink(StatusSink sink)
{
    m_statusSink = std::move(sink);
}

void CTarget::SetConnectionLostSink(ConnectionLostSink sink)
{
    m_connectionLostSink = std::move(sink);
}

void CTarget::SetNotifySink(NotifySink sink)
{
    m_notifySink = std::move(sink);
}

bool CTarget::StartMonitoring()
{
    // There is nothing to poll without a link, so starting succeeds and no sink is called.
    return true;
}

void CTarget::StopMonitoring() {}

bool CTarget::readParameters(const std::vector<CParameter*>&, QString*)
{
    // Success leaves the parameters and the error text untouched, so callers can take the same
    // path offline and online.
    return true;
}

bool CTarget::writeParameters(const std::vector<CParameter*>&, QString*)
{
    return true;
}

std::unique_ptr<CParameterGroup> CTarget::LoadRestoredParameterSet(const QString& path,
                                                                   QString* error)
{
    // The error pointer may be null here; the local string gives CProgramFile a place to write to
    // in that case.
    QString dummy;
    return CProgramFile::restore(path, error ? error : &dummy);
}

bool CTarget::SaveRestoredParameterSet(CParameterGroup* root, const QString& path, QString* error)
{
    QString dummy;
    return CProgramFile::write(root, path, error ? error : &dummy);
}

void CTarget::SetResourceHandle(const QString& languageFile)
{
    // Both libraries speak one language: the bus texts end up inside the parameter texts.
    CCommunicationFacade::SetResourceHandle(languageFile);
    CLibraryMessages::setGerman(languageOfFile(languageFile) == 1);
}
