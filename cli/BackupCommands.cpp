#include "BackupCommands.h"

#include "BackupFolder.h"
#include "CliContext.h"
#include "DescriptionOptions.h"
#include "DiffCommand.h"
#include "DriveSession.h"

#include "drivelink/TargetUpload.h"
#include "model/DescriptionFile.h"
#include "model/HeaderBlock.h"
#include "texts/Texts.h"

#include "texts/Texts.h"
#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/DriveInfo.h"
#include "zdrbo32/InputFile.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/OutputFile.h"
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

namespace {

const QString kManifest = QStringLiteral("manifest.json");

// The file of a node's drive: its node number and model, nothing a drive's text could turn
// into another folder.
QString backupFileName(int node, const COnlineTarget& target)
{
    // Without a database the name carries the model number alone: family Taldor and number 400
    // give Taldor400, no database gives 400.
    QString model = (target.GetDatabase() ? target.GetDatabase()->family : QString()) +
                    QString::number(target.GetDriveInfo()->GetModelNumber());
    model.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    // The node is padded with zeros to three digits, so node 3 becomes node003 and the files sort
    // in node order.
    return QStringLiteral("node%1-%2.ap").arg(node, 3, 10, QLatin1Char('0')).arg(model);
}

QString sha256Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A file of a backup folder as the readers take files in (a regular file within their size
// limit, a FIFO or a device refused at once), and only when it lies inside the folder: a link
// that leads out of it is refused. False with *error naming the file.
bool readFromFolder(const QString& folder, const QString& path, QByteArray* bytes, QString* error)
{
    const QString inside = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!real.isEmpty() && !real.startsWith(inside)) {
        *error = CTexts::text("cli.backupFileOutsideFolder").arg(path, folder);
        return false;
    }
    return CInputFile::read(path, bytes, error);
}

QString synopsis(const char* name)
{
    return QLatin1String(name) + QLatin1Char(' ') + CBusOptions::synopsis() +
           QStringLiteral(" DIR");
}

// A file name of the manifest that names a file in DIR itself; "" for anything else.
QString fileInDirectory(const QDir& directory, const QString& name)
{
    // A name with a folder in it fails the comparison: for "a/b.ap" the file name is "b.ap". The
    // two dot names equal their own file name and so need their own tests.
    if (name.isEmpty() || QFileInfo(name).fileName() != name || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return QString();
    return directory.filePath(name);
}

// A drive of the manifest, its file looked at.
struct CBackedUpDrive
{
    int node = 0;
    QString name;
    QString path;
    bool sameFile = false; // the file is there and has the SHA-256 the manifest gives
};

// The manifest's drives with their files read. False with *error when an entry names no node or
// no file of the folder, or a file is one the folder should not hold.
bool checkBackedUpFiles(const QDir& directory, const QJsonArray& drives,
                        std::vector<CBackedUpDrive>* checked, QString* error)
{
    for (const QJsonValue& value : drives) {
        const QJsonObject entry = value.toObject();
        CBackedUpDrive drive;
        drive.node = entry.value(QStringLiteral("node")).toInt(-1);
        drive.name = entry.value(QStringLiteral("file")).toString();
        drive.path = fileInDirectory(directory, drive.name);
        // Any node a link can address: a serial address 1 … 247 or a TCP unit id 0 … 255.
        if (drive.node < 0 || drive.node > CBusOptions::kMaxUnitId || drive.path.isEmpty()) {
            *error = directory.filePath(kManifest) +
                     CTexts::text("cli.manifestBadDrive");
            return false;
        }
        QByteArray bytes;
        const bool exists = QFileInfo::exists(drive.path);
        if (exists && !readFromFolder(directory.path(), drive.path, &bytes, error))
            return false;
        drive.sameFile =
            exists && sha256Of(bytes) == entry.value(QStringLiteral("sha256")).toString();
        checked->push_back(drive);
    }
    return true;
}

} // namespace

int runBackup(CCliContext& context)
{
    CDriveSession session(context);
    if (!session.takeOptions())
        return CCliContext::BadInput;
    if (context.arguments().size() != 1)
        return context.usage(synopsis("backup"));
    // Every drive is read into a new folder first; the old backup is replaced only by a whole
    // new one.
    CBackupFolder folder(context.arguments().first());
    QString error;
    if (!folder.begin(&error))
        return context.fail(error);
    const QString manifestPath = folder.stagedPath(kManifest, &error);
    if (manifestPath.isEmpty())
        return context.fail(error);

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
        if (!uploadTarget(target, {}, &error))
            return session.fail(
                CTexts::text("cli.backupNodeFailed").arg(node).arg(error, kManifest));
        session.noteUnfinishedDownload();
        headerblock::ensureGroup(target->GetRootGroup());
        const QString name = backupFileName(node, *target);
        const QString path = folder.stagedPath(name, &error);
        if (path.isEmpty())
            return context.fail(error);
        if (!CTarget::SaveRestoredParameterSet(target->GetRootGroup(), path, &error))
            return context.fail(error);
        QJsonObject entry;
        entry.insert(QStringLiteral("node"), node);
        entry.insert(QStringLiteral("title"), target->GetTitle());
        entry.insert(QStringLiteral("file"), name);
        QByteArray bytes;
        if (!CInputFile::read(path, &bytes, &error))
            return context.fail(error);
        entry.insert(QStringLiteral("sha256"), sha256Of(bytes));
        entry.insert(QStringLiteral("time"),
                     QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        drives.append(entry);
        context.err() << QStringLiteral("node %1: %2 → %3").arg(node).arg(target->GetTitle(), name)
                      << Qt::endl;
    }
    if (drives.isEmpty())
        return context.fail(CTexts::text("cli.backupNoDrive")
                                .arg(settings.ResolvedDevice())
                                .arg(settings.GetFirstNode())
                                .arg(settings.GetLastNode())
                                .arg(kManifest),
                            CCliContext::LinkFailed);
    QJsonObject manifest;
    manifest.insert(QStringLiteral("drives"), drives);
    if (!COutputFile::writeFile(manifestPath,
                                QJsonDocument(manifest).toJson(QJsonDocument::Indented), &error) ||
        !folder.commit(&error))
        return context.fail(error);
    return CCliContext::Success;
}

int runVerify(CCliContext& context)
{
    CDriveSession session(context);
    if (!session.takeOptions())
        return CCliContext::BadInput;
    CDescriptionOptions descriptionOptions(context);
    if (context.arguments().size() != 1)
        return context.usage(synopsis("verify"));
    const QDir directory(context.arguments().first());
    const QString manifestPath = directory.filePath(kManifest);
    QByteArray manifestBytes;
    QString error;
    if (!readFromFolder(directory.path(), manifestPath, &manifestBytes, &error))
        return context.fail(error);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(manifestBytes, &parseError);
    const QJsonArray drives = document.object().value(QStringLiteral("drives")).toArray();
    if (parseError.error != QJsonParseError::NoError || drives.isEmpty())
        return context.fail(manifestPath + CTexts::text("cli.manifestNoDrives"));

    // Every file is looked at before any drive is asked: what the folder should not hold is
    // refused at once.
    std::vector<CBackedUpDrive> checked;
    if (!checkBackedUpFiles(directory, drives, &checked, &error))
        return context.fail(error);

    bool allEqual = true;
    QTextStream& out = context.out();
    for (const CBackedUpDrive& drive : checked) {
        const int node = drive.node;
        const QString& name = drive.name;
        const QString& path = drive.path;
        const QString line = QStringLiteral("node %1 %2: ").arg(node).arg(name);
        const auto differs = [&](const QString& why) {
            out << line << why << '\n';
            allEqual = false;
        };
        if (!drive.sameFile) {
            differs(CTexts::text("cli.verifyChanged"));
            continue;
        }
        int code = CCliContext::Success;
        const std::unique_ptr<CTarget> file = context.openProgram(path, &code);
        if (!file) {
            differs(CTexts::text("cli.verifyUnreadable"));
            continue;
        }
        if (!session.connectNode(node)) {
            differs(CTexts::text("cli.verifyMissing"));
            continue;
        }
        if (!uploadTarget(session.target(), {}, &error)) {
            differs(QStringLiteral("missing: ") + error);
            continue;
        }
        if (!sameFamily(*file, *session.target(), name,
                        CTexts::text("cli.driveAtNode").arg(node), &error)) {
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
                                                 : CTexts::text("cli.verifyDifferences")) +
                differences.first().text());
    }
    return allEqual ? CCliContext::Success : CCliContext::LinkFailed;
}
