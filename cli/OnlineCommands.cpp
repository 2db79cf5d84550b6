/*
 * Runs the commands that talk to a drive: scan, upload, download, get and set, and the program
 * read that the edits start from. Each command makes a CDriveSession, lets it take the bus
 * options, checks the remaining arguments and connects only then, so a wrong command line causes
 * no bus traffic. After connecting, a failure that may come from the link goes through the
 * session's fail(), which picks the exit code from the state of the link; one that lies in the
 * input or in a local file goes through the context's. The session is a local object, so its port
 * is closed on each way out.
 */
#include "OnlineCommands.h"

#include "CliContext.h"
#include "DriveSession.h"
#include "ValueCommands.h"

#include "drivelink/DriveCommand.h"
#include "drivelink/ProgramDownload.h"
#include "drivelink/TargetUpload.h"
#include "model/ApModel.h"
#include "model/HeaderBlock.h"
#include "resources/ResourceIds.h"
#include "texts/Texts.h"

#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/OnlineMessages.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/RefusalLines.h"
#include "zdrcom32/ModbusPort.h"

#include <algorithm>
#include <set>

namespace {

// Null when the drive's target has no such register; the callers test for it.
CParameter* find(CTarget* target, int reg)
{
    return CParameterGroup::FindChildByRegister(target->GetRootGroup(), QString::number(reg));
}

QString notFound(int reg)
{
    return CTexts::text("cli.notInDrive")
        .arg(apmodel::displayTextOfRegister(reg));
}

// "REGISTER..." as register numbers; false after a failure message.
bool parseRegisters(CCliContext& context, const QStringList& texts, QList<int>* registers)
{
    // Order and repeats are kept. After a failure the list holds the registers before the bad one,
    // and the caller has to drop it.
    for (const QString& text : texts) {
        int reg = 0;
        if (!CCliContext::parseRegister(text, &reg)) {
            context.fail(CTexts::text("cli.notARegister").arg(text));
            return false;
        }
        registers->append(reg);
    }
    return true;
}

// A running count of the port, so two readings are subtracted to get the requests of one
// operation. Needs a connected session.
quint64 requestsSent(const CDriveSession& session)
{
    return session.target()->connection().port()->requestCount();
}

// The drive's refusals one line each, but a run of parameters that failed for the same reason
// (a lost link fails all that follow) as one line "12.01 … 99.08: reason", never over a
// writable parameter of the drive that is not among them (it was written).
QStringList foldRefusals(const QStringList& lines, CTarget* target)
{
    // The registers that have a refusal line, for the lookup in the fold below.
    std::set<int> refused;
    for (const QString& line : lines)
        refused.insert(refusallines::registerOf(line));
    std::vector<CParameter*> all;
    target->GetRootGroup()->collectParameters(&all, true);
    // Only parameters that the download could have written matter here: a read-only one inside a
    // run was not written and need not break it.
    std::vector<int> writable;
    for (const CParameter* p : all)
        if (p->IsDriveWritable() && !p->IsReadOnly())
            writable.push_back(p->GetRegister());
    // upper_bound below needs ascending order.
    std::sort(writable.begin(), writable.end());
    // Tells whether a writable register strictly between first and last was not refused. With 10,
    // 11 and 12 writable and 10 and 12 refused, upper_bound finds 11, which has no refusal, so the
    // answer is true and "10 … 12" must not become one line. If 11 was refused too, the loop runs
    // on to 12, stops there and the answer is false.
    return refusallines::fold(lines, [&](int first, int last) {
        for (auto it = std::upper_bound(writable.begin(), writable.end(), first);
             it != writable.end() && *it < last; ++it)
            if (!refused.count(*it))
                return true;
        return false;
    });
}

// A step (83.01) or block command (83.02, on the block that the drive's 83.03 names, which the
// same call may have set) as the drive's command, run once and checked.
drivecommand::Outcome runDriveCommand(CDriveSession& session, CParameter* command)
{
    // The value to run is the one already set on `command` in the target; nothing has been sent
    // for it yet.
    COnlineTarget* target = session.target();
    // The mode register needs no operand; any other register that gets here is treated as the
    // block command.
    if (command->GetRegister() == apmodel::kModeRegister)
        return drivecommand::step(session.access(), target, command->GetValue());
    CParameter* operand = find(target, apmodel::kOperandRegister);
    QString error;
    // Read from the drive now, so the command acts on the block that the drive itself has
    // selected. A register that the target lacks counts as refused, a read that failed as a
    // failure, which gives the link's exit code.
    if (!operand || !target->readParameters({operand}, &error)) {
        // Put into the error storage because runSetOnline() takes its message from there.
        CErrorStorage::AddError(operand ? error : notFound(apmodel::kOperandRegister));
        return operand ? drivecommand::Outcome::Failed : drivecommand::Outcome::Refused;
    }
    return drivecommand::blockCommand(session.access(), target, command->GetValue(),
                                      operand->GetValue());
}

// The AP mode a download that lost the link left the drive in.
QString modeLeftText(int mode)
{
    // Edit mode has its own text, another known mode is named by its number, and a negative value
    // means that the mode could not be learned.
    if (mode == apmodel::ModeEdit)
        return CTexts::text("cli.leftInEdit");
    if (mode >= 0)
        return CTexts::text("cli.leftInMode").arg(mode);
    return CTexts::text("cli.editModeUnknown");
}

} // namespace

// Prints what identifies the drive found, one name and value a line with a tab between them.
int runScan(CCliContext& context)
{
    CDriveSession session(context);
    if (!session.takeOptions())
        return CCliContext::BadInput;
    if (!context.arguments().isEmpty())
        return context.usage(QStringLiteral("scan ") + CBusOptions::synopsis());
    // Has to be set before connect(), which does the scanning. The progress goes to stderr and
    // leaves stdout to the result.
    session.showScanProgress();
    if (!session.connect())
        return CCliContext::LinkFailed;
    const COnlineTarget* target = session.target();
    const CDriveInfo* info = target->GetDriveInfo();
    QTextStream& out = context.out();
    out << "node\t" << target->node() << '\n';
    out << "family\t" << target->GetDatabase()->family << '\n';
    out << "model\t" << info->GetModelNumber() << '\n';
    out << "model code\t" << info->GetModelCode() << '\n';
    out << "firmware\t" << info->GetFirmware() << '\n';
    out << "name\t" << info->GetName() << '\n';
    // Tells which of the two ways of identification gave the data above.
    out << "identification\t"
        << COnlineMessages::text(info->IsIdentifiedByRegisters()
                                     ? COnlineMessages::IdentifiedByRegisters
                                     : COnlineMessages::IdentifiedByServerId)
        << '\n';
    return CCliContext::Success;
}

// Reads the whole drive into the target first and writes the file last, so that a read that breaks
// off creates no partial file.
int runUpload(CCliContext& context)
{
    CDriveSession session(context);
    if (!session.takeOptions())
        return CCliContext::BadInput;
    if (context.arguments().size() != 1)
        return context.usage(QStringLiteral("upload ") + CBusOptions::synopsis() +
                             QStringLiteral(" OUT.ap"));
    const QString path = context.arguments().first();
    session.showScanProgress();
    if (!session.connect())
        return CCliContext::LinkFailed;
    COnlineTarget* target = session.target();
    // Taken after connect(), so the requests of the scan are not counted in the closing message.
    const quint64 requestsBefore = requestsSent(session);
    QString error;
    // The callback is called with the group, its position and the number of groups, and only
    // reports progress.
    const bool read = uploadTarget(
        target,
        [&context](const CParameterGroup& group, int position, int count) {
            context.progress(QStringLiteral("Uploading %1/%2: %3 - %4")
                                 .arg(position)
                                 .arg(count)
                                 .arg(group.GetIndex(), group.GetName()));
        },
        &error);
    // The message adds that the file was not written, since the save comes only after a complete
    // read.
    if (!read)
        return session.fail(error + QStringLiteral("; ") + path + CTexts::text("cli.notWritten"));
    session.noteUnfinishedDownload();
    // The header is the editor's own: the file gets the empty header a new program has.
    headerblock::ensureGroup(target->GetRootGroup());
    // A local file error, so the context reports it and the state of the link plays no part. The
    // path is put in front unless the error already names it.
    if (!CTarget::SaveRestoredParameterSet(target->GetRootGroup(), path, &error))
        return context.fail(error.contains(path) ? error : path + QStringLiteral(": ") + error);
    // Collected after the header group was ensured, so the count is taken from the same tree that
    // was saved.
    std::vector<CParameter*> all;
    target->GetRootGroup()->collectParameters(&all, true);
    context.err() << CTexts::text("cli.uploaded")
                         .arg(all.size())
                         .arg(target->GetDriveInfo()->GetName())
                         .arg(target->node())
                         .arg(requestsSent(session) - requestsBefore)
                         .arg(path)
                  << Qt::endl;
    return CCliContext::Success;
}

// Checks the file, loads its values into the connected drive's target and writes them from there.
// Since parts of a download can be refused while others arrive, the end of the method sorts out
// how far it got.
int runDownload(CCliContext& context)
{
    const QString synopsis = QStringLiteral("download ") + CBusOptions::synopsis() +
                             QStringLiteral(" [--application] FILE.ap");
    CDriveSession session(context);
    if (!session.takeOptions())
        return CCliContext::BadInput;
    // Taken before the count, which then has to find the path alone.
    const bool application = context.takeFlag(QStringLiteral("--application"));
    if (context.arguments().size() != 1)
        return context.usage(synopsis);
    const QString path = context.arguments().first();
    // The file is checked whole before the bus is touched.
    int code = CCliContext::Success;
    // Serves for the check and the family comparison; the values that are sent come from
    // LoadValues() further down.
    const std::unique_ptr<CTarget> file = context.openProgram(path, &code);
    if (!file)
        return code;
    if (!session.connect())
        return CCliContext::LinkFailed;
    COnlineTarget* target = session.target();
    // The family decides whether the file fits the drive. A file without a database has no family
    // to compare and is refused as well, shown as "unknown".
    if (!file->GetDatabase() || file->GetDatabase()->family != target->GetDatabase()->family)
        return context.fail(
            CTexts::text("cli.otherFamily")
                .arg(path,
                     file->GetDatabase() ? file->GetDatabase()->family : QStringLiteral("unknown"),
                     target->GetDatabase()->family, target->GetTitle()));
    // Both arrays are emptied so that the warnings printed below are those of this load.
    CErrorStorage::ClearErrorArray();
    CErrorStorage::ClearWarningArray();
    QString error;
    // Changes only the target in memory; the drive gets the values in write().
    if (!target->LoadValues(path, &error))
        return context.fail(error);
    for (const QString& warning : CErrorStorage::GetWarningArray())
        context.err() << "quillon-cli: warning: " << warning << Qt::endl;

    // The editor's Download: the program goes to the drive in edit mode.
    CParameter* mode = find(target, apmodel::kModeRegister);
    // The mode may be missing from the target, in which case it is left alone and no note is
    // printed. It must be set before write(), which sends the target's values.
    const bool modeChanged = mode && programdownload::putInEditMode(*mode);
    QStringList refused;
    programdownload::CLinkLoss loss;
    // Has no result of its own: `refused` gets the lines of what was not taken, and `loss` tells
    // whether the link went and in which mode the drive was left.
    programdownload::write(
        *target, application ? programdownload::Scope::Application : programdownload::Scope::All,
        &refused, &loss);
    // The note only when the drive took the edit mode.
    if (modeChanged && loss.modeLeft == apmodel::ModeEdit)
        context.err() << CTexts::string(ResourceId::DownloadSetEditMode)
                      << Qt::endl;
    // The last line is the reason for the whole failure and goes into the final message; the lines
    // before it are printed singly. This relies on at least one line being there.
    if (loss.nothingWritten) {
        const QString reason = refused.takeLast();
        for (const QString& text : refused)
            context.err() << "quillon-cli: " << text << Qt::endl;
        return session.fail(path + QStringLiteral(": ") + reason);
    }
    if (!refused.isEmpty()) {
        // Folded because a lost link refuses all the parameters that follow, which would give a
        // line for each.
        for (const QString& text : foldRefusals(refused, target))
            context.err() << "quillon-cli: " << text << Qt::endl;
        // A lost link and single refusals get different texts, because after a lost link the user
        // has to know the mode the drive is still in.
        if (loss.lost)
            return session.fail(CTexts::text("cli.downloadLost")
                                    .arg(path, modeLeftText(loss.modeLeft)));
        return session.fail(CTexts::text("cli.downloadPartly")
                                .arg(path));
    }
    return CCliContext::Success;
}

// Reads the registers named and prints them in the order given.
int runGetOnline(CCliContext& context)
{
    const QString synopsis =
        QStringLiteral("get --online ") + CBusOptions::synopsis() + QStringLiteral(" REGISTER...");
    CDriveSession session(context);
    if (!session.takeOptions())
        return CCliContext::BadInput;
    QList<int> registers;
    if (context.arguments().isEmpty())
        return context.usage(synopsis);
    if (!parseRegisters(context, context.arguments(), &registers))
        return CCliContext::BadInput;
    if (!session.connect())
        return CCliContext::LinkFailed;
    COnlineTarget* target = session.target();
    std::vector<CParameter*> parameters;
    // All registers are looked up before the first read, so one unknown register ends the command
    // without a partial result. A register that is in the target but is no drive parameter is
    // refused the same way.
    for (int reg : registers) {
        CParameter* p = find(target, reg);
        if (!p || !p->IsDriveParameter())
            return context.fail(notFound(reg));
        parameters.push_back(p);
    }
    QString error;
    // Brings the values into the target, where printValues() takes them from.
    if (!target->readParameters(parameters, &error))
        return session.fail(error);
    // The lines are gathered first and printed only when all of them could be made, so stdout
    // never holds half an answer.
    QStringList lines;
    if (!printValues(target, registers, &lines, &error))
        return context.fail(error);
    for (const QString& line : lines)
        context.out() << line << '\n';
    return CCliContext::Success;
}

// Checks all pairs, connects, checks all values, and only then writes them one by one.
int runSetOnline(CCliContext& context)
{
    const QString synopsis = QStringLiteral("set --online ") + CBusOptions::synopsis() +
                             QStringLiteral(" REGISTER VALUE [REGISTER VALUE...]");
    CDriveSession session(context);
    if (!session.takeOptions())
        return CCliContext::BadInput;
    const QStringList args = context.arguments();
    // Arguments come in pairs: two or four are accepted, three or none give the usage text.
    if (args.size() < 2 || args.size() % 2 != 0)
        return context.usage(synopsis);
    QList<QPair<int, QString>> values;
    for (int i = 0; i < args.size(); i += 2) {
        int reg = 0;
        if (!CCliContext::parseRegister(args[i], &reg))
            return context.fail(
                CTexts::text("cli.notARegister").arg(args[i]));
        // The pass code would stay in the shell's history and the process list.
        if (reg == apmodel::kPassCodeRegister)
            return context.fail(CTexts::text("cli.passCodeRefused"));
        // The header belongs to the program file and not to the drive; an upload has to add an
        // empty one for that reason.
        if (apmodel::isHeaderRegister(reg))
            return context.fail(CTexts::text("cli.headerField")
                                    .arg(apmodel::displayTextOfRegister(reg)));
        values.append({reg, args[i + 1]});
    }
    if (!session.connect())
        return CCliContext::LinkFailed;
    COnlineTarget* target = session.target();
    // Every value is checked as a typed value before the first one is sent.
    std::vector<CParameter*> changed;
    QString error;
    // A bad value ends here, with the drive unchanged; `changed` then holds the parameters to
    // send.
    if (!setValues(target, values, &changed, &error))
        return context.fail(error + CTexts::text("cli.nothingWritten"));
    // One write each, in the order given: a mode or command may have to reach the drive first.
    for (size_t i = 0; i < changed.size(); ++i) {
        // Cleared for each value, so that a failure shows the texts of its own write.
        CErrorStorage::ClearErrorArray();
        drivecommand::Outcome outcome = drivecommand::Outcome::Done;
        // Values that act on the drive each time they are sent run as a command with its outcome
        // checked; the others are plain writes. A write that returns false counts as refused, and
        // the session's fail() still finds out whether the link was lost.
        if (apmodel::changesDriveEachTime(changed[i]->GetRegister(), changed[i]->GetValue()))
            outcome = runDriveCommand(session, changed[i]);
        else if (!changed[i]->Write())
            outcome = drivecommand::Outcome::Refused;
        if (outcome == drivecommand::Outcome::Done)
            continue;
        // The storage is preferred; when it is empty the parameter's own last error is used.
        QString text =
            CErrorStorage::IsError() ? CDriveSession::takeErrors() : changed[i]->GetLastError();
        // Tells how far the command got. With three values and a failure at the second, i is 1 and
        // both additions appear; with a single value neither does. The first failure ends the
        // loop, since later values may depend on earlier ones.
        if (i > 0)
            text += CTexts::text("cli.valuesBeforeWritten");
        if (i + 1 < changed.size())
            text += CTexts::text("cli.valuesAfterNotSent");
        return session.fail(outcome, text);
    }
    return CCliContext::Success;
}

// Fills the target with the drive's present program for an edit. It reports its own failures, and
// the caller only passes the exit code on.
int readOnlineProgram(CDriveSession& session)
{
    if (!session.connect())
        return CCliContext::LinkFailed;
    COnlineTarget* target = session.target();
    // Walks the top level only; groups that are not part of the application are skipped, which
    // saves reading the rest of the drive.
    for (CParameterSet* child : *target->GetRootGroup()->GetChildren()) {
        auto* group = static_cast<CParameterGroup*>(child);
        // IsGroup() has to be tested first: `group` may be used only when the child really is one.
        if (!child->IsGroup() || !apmodel::isApplicationGroup(group->GetIndexNumber()))
            continue;
        // The first group that cannot be read ends the whole read, as an edit must not start from
        // a partly read program.
        if (!group->Read())
            return session.fail(group->GetLastError(1));
    }
    return CCliContext::Success;
}
