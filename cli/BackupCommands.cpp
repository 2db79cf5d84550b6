#include "BackupCommands.h"

#include "CliContext.h"
#include "DescriptionOptions.h"
#include "DiffCommand.h"
#include "DriveSession.h"

#include "drivelink/TargetUpload.h"
#include "model/DescriptionFile.h"
#include "model/HeaderBlock.h"

#include "texts/Texts.h"
#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/DriveInfo.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/ParameterGroup.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QString kManifest = QStringLiteral("manifest.json");

// The file of a node's drive: its node number and model, nothing a drive's text could turn
// into another folder.
QString backupFileName(int node, const COnlineTarget& target)
{
    QString model = (target.GetDatabase() ? target.GetDatabase()->family : QString()) +
                    QString::number(target.GetDriveInfo()->GetModelNumber());
    model.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    return QStringLiteral("node%1-%2.ap").arg(node, 3, 10, QLatin1Char('0')).arg(model);
}

QString sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

QString synopsis(const char* name)
{
    return QLatin1String(name) + QLatin1Char(' ') + CBusOptions::synopsis() +
           QStringLiteral(" DIR");
}

// A file name of the manifest that names a file in DIR itself; "" for anything else.
QString fileInDirectory(const QDir& directory, const QString& name)
{
    if (name.isEmpty() || QFileInfo(name).fileName() != name || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return QString();
    return directory.filePath(name);
}

} // namespace

int runBackup(CCliContext& context)
{
    CDriveSession session(context);
    if (!session.takeOptions())
        return CCliContext::BadInput;
    if (context.arguments().size() != 1)
        return context.usage(synopsis("backup"));
    const QDir directory(context.arguments().first());
    if (!QDir().mkpath(directory.path()))
        return context.fail(directory.path() + QStringLiteral(": the folder cannot be made"));

    const CBusSettings& settings = session.settings();
    QJsonArray drives;
    for (int node = settings.GetFirstNode(); node <= settings.GetLastNode(); ++node) {
        // Told as each node starts: a silent node costs its time-outs before the next.
        context.err() << CTexts::text("online.startingNode")
                             .arg(node)
                             .arg(node - settings.GetFirstNode() + 1)
                             .arg(settings.GetLastNode() - settings.GetFirstNode() + 1)
                      << Qt::endl;
        if (!session.connectNode(node))
            continue;
        COnlineTarget* target = session.target();
        QString error;
        if (!uploadTarget(target, {}, &error))
            return session.fail(
                QStringLiteral("node %1: %2; %3 not written").arg(node).arg(error, kManifest));
        headerblock::ensureGroup(target->GetRootGroup());
        const QString name = backupFileName(node, *target);
        const QString path = directory.filePath(name);
        if (!CTarget::SaveRestoredParameterSet(target->GetRootGroup(), path, &error))
            return context.fail(error.contains(path) ? error : path + QStringLiteral(": ") + error);
        QJsonObject entry;
        entry.insert(QStringLiteral("node"), node);
        entry.insert(QStringLiteral("title"), target->GetTitle());
        entry.insert(QStringLiteral("file"), name);
        entry.insert(QStringLiteral("sha256"), sha256Of(path));
        entry.insert(QStringLiteral("time"),
                     QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        drives.append(entry);
        context.err() << QStringLiteral("node %1: %2 → %3").arg(node).arg(target->GetTitle(), name)
                      << Qt::endl;
    }
    if (drives.isEmpty())
        return context.fail(QStringLiteral("no drive answered on %1 (nodes %2 … %3); %4 not "
                                           "written")
                                .arg(settings.ResolvedDevice())
                                .arg(settings.GetFirstNode())
                                .arg(settings.GetLastNode())
                                .arg(kManifest),
                            CCliContext::LinkFailed);
    QJsonObject manifest;
    manifest.insert(QStringLiteral("drives"), drives);
    QSaveFile file(directory.filePath(kManifest));
    const QByteArray bytes = QJsonDocument(manifest).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return context.fail(file.fileName() + QStringLiteral(": ") + file.errorString());
    return CCliContext::Success;
}

int runVerify(CCliContext& context)
{
    CDriveSession session(context);
    if (!session.takeOptions())
        return CCliContext::BadInput;
    bool missingValue = false;
    CDescriptionOptions descriptionOptions(context, &missingValue);
    if (missingValue || context.arguments().size() != 1)
        return context.usage(synopsis("verify"));
    const QDir directory(context.arguments().first());
    const QString manifestPath = directory.filePath(kManifest);
    QFile manifestFile(manifestPath);
    if (!manifestFile.open(QIODevice::ReadOnly))
        return context.fail(manifestPath + QStringLiteral(": ") + manifestFile.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(manifestFile.readAll(), &parseError);
    const QJsonArray drives = document.object().value(QStringLiteral("drives")).toArray();
    if (parseError.error != QJsonParseError::NoError || drives.isEmpty())
        return context.fail(manifestPath + QStringLiteral(": no list of drives"));

    bool allEqual = true;
    QTextStream& out = context.out();
    for (const QJsonValue& value : drives) {
        const QJsonObject entry = value.toObject();
        const int node = entry.value(QStringLiteral("node")).toInt();
        const QString name = entry.value(QStringLiteral("file")).toString();
        const QString path = fileInDirectory(directory, name);
        if (node < 1 || node > CBusOptions::kMaxNode || path.isEmpty())
            return context.fail(manifestPath + QStringLiteral(": a drive without a node 1 … "
                                                              "247 or a file of its folder"));
        const QString line = QStringLiteral("node %1 %2: ").arg(node).arg(name);
        const auto differs = [&](const QString& why) {
            out << line << why << '\n';
            allEqual = false;
        };
        if (sha256Of(path) != entry.value(QStringLiteral("sha256")).toString()) {
            differs(QStringLiteral("the file is not the one backed up (SHA-256)"));
            continue;
        }
        int code = CCliContext::Success;
        const std::unique_ptr<CTarget> file = context.openProgram(path, &code);
        if (!file) {
            differs(QStringLiteral("the file cannot be read"));
            continue;
        }
        if (!session.connectNode(node)) {
            differs(QStringLiteral("missing: no drive answered"));
            continue;
        }
        QString error;
        if (!uploadTarget(session.target(), {}, &error)) {
            differs(QStringLiteral("missing: ") + error);
            continue;
        }
        if (!sameFamily(*file, *session.target(), name,
                        QStringLiteral("the drive at node %1").arg(node), &error)) {
            differs(error);
            continue;
        }
        CDescriptionFile description;
        bool haveDescription = false;
        if (!descriptionOptions.load(*file, &description, &haveDescription))
            return CCliContext::BadInput;
        const QList<CProgramDifference> differences =
            compareParameterSets(file->GetRootGroup(), session.target()->GetRootGroup(),
                                 haveDescription ? &description : nullptr);
        if (differences.isEmpty()) {
            out << line << "equal\n";
            continue;
        }
        differs(QStringLiteral("%1 %2")
                    .arg(differences.size())
                    .arg(differences.size() == 1 ? QStringLiteral("difference: ")
                                                 : QStringLiteral("differences, the first: ")) +
                differences.first().text());
    }
    return allEqual ? CCliContext::Success : CCliContext::LinkFailed;
}
