#pragma once

#include "drivelink/BusJob.h"
#include "drivelink/TargetUpload.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CBusSettings;
class CParameter;
class CTarget;

// An upload run as a bus job that never touches the document's tree while it runs: the work
// reads the drive into a target of its own (the shadow: the same drive on the same link, or
// the drive that a scan finds for an offline program) and only store(), on the user-interface
// thread after the job is done, hands the words read to the document's parameters. A
// cancelled upload therefore changes nothing.
//
// The parameters are read group by group, in the order given, each group through the one upload
// of drivelink (uploadParameters: the fewest range requests); the job reports "group i of n"
// before each and stops at a Cancel between groups. A group that fails keeps its old values in
// the document and leaves its error text; the failure mode says whether the other groups are
// still read (GoOn) or the upload stops there (StopAtGroup).
class CJobUpload
{
public:
    // Texts of the progress ("Group %1 of %2: %3") and of the scan's ("Node %1 of %2").
    struct Texts
    {
        QString group;
        QString node;
    };

    // parameters: drive parameters of the document's tree (nulls and repeats skipped), grouped
    // by the group that holds them.
    CJobUpload(const std::vector<CParameter*>& parameters, UploadFailure failure, Texts texts);

    // The work for a linked document target: its shadow is made on the worker from the
    // target's drive, port and node. Null when target is not an online target.
    BusWork readLinked(const CTarget& target) const;
    // The work for an offline program: scans with the settings (copied) for a drive of the
    // program's family, then reads it.
    BusWork readScanned(const CTarget& program, const CBusSettings& settings,
                        const QString& workingDirectory) const;

    // After the job: the words read go into the parameters they were read for. True when every
    // group was read; else the error texts (one line a failed group, or why no drive was
    // found) are in *errors. Call it only when the job is done, never after a Cancel.
    bool store(QStringList* errors) const;
    // Whether the failure was that no drive answered the scan (readScanned).
    bool noDrive() const;
    int groupCount() const { return int(m_groups.size()); }

private:
    struct Group
    {
        QString label;
        std::vector<int> registers;
    };
    // What the work leaves for store: the words by register, the errors; shared with the work,
    // which may outlive this object after a Cancel.
    struct Outcome
    {
        std::map<int, quint16> words;
        QStringList errors;
        bool noDrive = false;
    };
    static bool readGroups(CTarget& shadow, const std::vector<Group>& groups,
                           UploadFailure failure, const Texts& texts, CJobControl& job,
                           Outcome* outcome);

    std::vector<Group> m_groups;
    std::map<int, std::vector<CParameter*>> m_byRegister;
    UploadFailure m_failure = UploadFailure::GoOn;
    Texts m_texts;
    std::shared_ptr<Outcome> m_outcome;
};
