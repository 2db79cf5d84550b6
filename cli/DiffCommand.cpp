/*
 * Compares two programs and prints their differences as text or JSON. runDiff opens the first from
 * a file and takes the second from another file or, with --online, from the drive through a
 * CDriveSession. Both must belong to one family before compareParameterSets gets their root
 * groups. Every error path returns the same exit code, apart from those for equal and different.
 */
#include "DiffCommand.h"

#include "CliContext.h"
#include "DescriptionOptions.h"
#include "DriveSession.h"

#include "drivelink/TargetUpload.h"
#include "model/DescriptionFile.h"
#include "texts/Texts.h"

#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/Target.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Here 1 means different, whereas in CCliContext it means a failed link. That is why runDiff drops
// the codes of fail, usage and openProgram: a drive that does not answer ends in 2, not 1.
enum DiffExit
{
    Equal = 0,
    Different = 1,
    Trouble = 2
};

QString familyOf(const CTarget& target)
{
    return target.GetDatabase() ? target.GetDatabase()->family : QStringLiteral("unknown");
}

} // namespace

QString differencesText(const QList<CProgramDifference>& differences)
{
    QString text;
    // Without this flag a list starting in the Program section would lose its heading, because
    // section starts with that very value.
    bool first = true;
    CProgramDifference::Section section = CProgramDifference::Program;
    for (const CProgramDifference& d : differences) {
        // A heading is written at each change of section, so the list has to arrive grouped:
        // sections A, B, A would print A twice.
        if (first || d.section != section)
            text += sectionName(d.section) + QLatin1Char('\n');
        first = false;
        section = d.section;
        text += QStringLiteral("  ") + d.text() + QLatin1Char('\n');
    }
    return text;
}

QJsonArray differencesJson(const QList<CProgramDifference>& differences)
{
    QJsonArray array;
    for (const CProgramDifference& d : differences) {
        QJsonObject object;
        object.insert(QStringLiteral("section"), sectionKey(d.section));
        object.insert(QStringLiteral("block"), d.block);
        object.insert(QStringLiteral("register"), d.registerText);
        object.insert(QStringLiteral("where"), d.where);
        object.insert(QStringLiteral("before"), d.before);
        object.insert(QStringLiteral("after"), d.after);
        object.insert(QStringLiteral("text"), d.text());
        array.append(object);
    }
    return array;
}

bool sameFamily(const CTarget& first, const CTarget& second, const QString& firstName,
                const QString& secondName, QString* error)
{
    // A target without a database matches nothing, not even another one without; the message then
    // calls its family "unknown".
    if (first.GetDatabase() && second.GetDatabase() &&
        first.GetDatabase()->family == second.GetDatabase()->family)
        return true;
    *error = CTexts::text("cli.diffFamilies")
                 .arg(firstName, familyOf(first), secondName, familyOf(second));
    return false;
}

int runDiff(CCliContext& context)
{
    const QString synopsis = QStringLiteral("diff A.ap B.ap | diff A.ap --online ") +
                             CBusOptions::synopsis() +
                             QStringLiteral(" [--json] [--all] [--description FILE]");
    const bool online = context.takeFlag(QStringLiteral("--online"));
    CDriveSession session(context);
    // The bus options are taken just for --online; comparing two files opens neither a device nor
    // a trace.
    if (online && !session.takeOptions())
        return Trouble;
    CDescriptionOptions descriptionOptions(context);
    const bool json = context.takeFlag(QStringLiteral("--json"));
    const bool all = context.takeFlag(QStringLiteral("--all"));
    const QStringList paths = context.arguments();
    // With --online the drive stands in for the second file, so one path is expected instead of
    // two.
    if (paths.size() != (online ? 1 : 2)) {
        context.usage(synopsis);
        return Trouble;
    }
    if (!descriptionOptions.checkLanguage())
        return Trouble;

    int code = CCliContext::Success;
    // Opened before the bus is touched, so an unreadable file ends the command without a scan.
    const std::unique_ptr<CTarget> first = context.openProgram(paths[0], &code);
    if (!first)
        return Trouble;
    // Owns the second target when it comes from a file; an uploaded one belongs to the session.
    // The plain pointer second serves both cases and must not outlive either owner.
    std::unique_ptr<CTarget> secondFile;
    CTarget* second = nullptr;
    QString secondName;
    if (online) {
        if (!session.connect())
            return Trouble;
        QString error;
        // The drive's values have to be in the target before anything can be compared with them.
        if (!uploadTarget(session.target(), {}, &error)) {
            context.fail(error);
            return Trouble;
        }
        session.noteUnfinishedDownload();
        second = session.target();
        secondName = CTexts::text("cli.driveAtNode").arg(session.target()->node());
    } else {
        secondFile = context.openProgram(paths[1], &code);
        if (!secondFile)
            return Trouble;
        second = secondFile.get();
        secondName = paths[1];
    }
    QString error;
    if (!sameFamily(*first, *second, paths[0], secondName, &error)) {
        context.fail(error);
        return Trouble;
    }
    // One description is enough for both programs, as their families are equal by now. If no
    // default file was found, the comparison gets nullptr and runs without it.
    CDescriptionFile description;
    bool haveDescription = false;
    if (!descriptionOptions.load(*first, &description, &haveDescription))
        return Trouble;

    const QList<CProgramDifference> differences =
        compareParameterSets(first->GetRootGroup(), second->GetRootGroup(),
                             haveDescription ? &description : nullptr, all);
    if (json) {
        QJsonObject object;
        object.insert(QStringLiteral("first"), paths[0]);
        object.insert(QStringLiteral("second"), secondName);
        object.insert(QStringLiteral("equal"), differences.isEmpty());
        object.insert(QStringLiteral("differences"), differencesJson(differences));
        context.out() << QJsonDocument(object).toJson(QJsonDocument::Indented);
    } else {
        context.out() << differencesText(differences);
    }
    return differences.isEmpty() ? Equal : Different;
}
