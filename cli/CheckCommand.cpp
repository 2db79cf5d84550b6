/*
 * Runs the program check on a file or on the drive and prints the findings as lines or as a JSON
 * list. The program source sorts out the arguments and opens the file or the link; the program is
 * then decoded from its parameter tree and checked. Online, the groups with the data storage
 * pointers are read before that, since the check looks at values in the same tree. The exit code
 * tells findings of weight from mere notes.
 */
#include "CheckCommand.h"

#include "CliContext.h"
#include "ProgramSource.h"

#include "model/ApModel.h"
#include "model/DecodedProgram.h"
#include "model/DescriptionFile.h"
#include "model/ProgramCheck.h"
#include "model/ProgramFindingText.h"

#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <memory>

namespace {

// What check exits with when it found an error or a warning (the drive's or link's failures
// exit 1 as well, as for every online command).
constexpr int kMistakesFound = 1;

// One finding as an object. Both lists are written even when they are empty, so a reader finds the
// same six keys in each object.
QJsonObject findingJson(const CProgramFinding& finding)
{
    QJsonArray blocks;
    for (int block : finding.blocks)
        blocks.append(block);
    QJsonArray registers;
    for (int reg : finding.registers)
        registers.append(apmodel::displayTextOfRegister(reg));
    QJsonObject object;
    object.insert(QStringLiteral("severity"), programfinding::severityKey(finding.severity));
    object.insert(QStringLiteral("rule"), programfinding::ruleKey(finding.rule));
    object.insert(QStringLiteral("blocks"), blocks);
    object.insert(QStringLiteral("registers"), registers);
    object.insert(QStringLiteral("text"), programfinding::whatText(finding));
    object.insert(QStringLiteral("reason"), programfinding::reasonText(finding));
    return object;
}

// The drive's groups that hold the description file's data storage pointers: the check asks
// what they select, and an online program read holds only the program's own groups.
bool readDataStoragePointers(CDriveSession& session, const CDescriptionFile& description)
{
    // Without pointers in the description file there is nothing more to read, which counts as
    // success.
    QList<quint16> pointers;
    if (!description.GetDataStoragePointers(&pointers))
        return true;
    CParameterGroup* root = session.target()->GetRootGroup();
    // A set, because several pointers may lie in one group, and each group should be read over the
    // bus just once. A register the tree does not have is passed over.
    QSet<CParameterGroup*> groups;
    for (quint16 reg : pointers) {
        if (CParameter* p = CParameterGroup::FindChildByRegister(root, QString::number(reg)))
            groups.insert(p->GetParent());
    }
    for (CParameterGroup* group : groups) {
        if (group && !group->Read()) {
            // The first group that cannot be read ends the work. The error is handed to the
            // session, whose failureCode() runCheck() then returns.
            session.fail(group->GetLastError(1));
            return false;
        }
    }
    return true;
}

} // namespace

// The exit code is 0 also when there are notes only; one error or warning makes it 1.
int runCheck(CCliContext& context)
{
    const QString synopsis =
        QStringLiteral("check FILE.ap|--online [BUS] [--json] [--description FILE]");
    CProgramSource source(context);
    const bool asJson = context.takeFlag(QStringLiteral("--json"));
    // Set when argumentsFit() has already told the user what is wrong; the usage is then not shown
    // on top of that message.
    bool reported = false;
    if (!source.argumentsFit(&reported))
        return reported ? int(CCliContext::BadInput) : context.usage(synopsis);
    if (const int code = source.open(); code != CCliContext::Success)
        return code;
    const CDescriptionFile* description = source.description();
    // The description may be null; decoding and checking then go on without it, and there are no
    // pointers to read.
    if (source.isOnline() && description &&
        !readDataStoragePointers(source.session(), *description))
        return source.session().failureCode();

    CParameterGroup* root = source.target()->GetRootGroup();
    CDecodedProgram program;
    program.decode(root, description);
    const QList<CProgramFinding> findings = checkProgram(root, program, description);
    // With no findings the JSON form still prints an empty list, while the text form prints
    // nothing.
    if (asJson) {
        QJsonArray list;
        for (const CProgramFinding& finding : findings)
            list.append(findingJson(finding));
        context.out() << QJsonDocument(list).toJson(QJsonDocument::Indented);
    } else {
        for (const CProgramFinding& finding : findings)
            context.out() << programfinding::lineText(finding) << '\n';
    }
    return hasErrorOrWarning(findings) ? kMistakesFound : CCliContext::Success;
}
