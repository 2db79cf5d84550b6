/*
 * Keeps one recovery copy of a program as two files in one folder: the program itself and a small
 * JSON note describing it. The presence of the note is what marks a copy as complete, so write()
 * drops it before touching the program and puts it back last, and remove() deletes it first.
 * read() checks both files but parses only the note, leaving the program to be opened through
 * programPath().
 */
#include "RecoveryFile.h"

#include "texts/Texts.h"
#include "zdrbo32/OutputFile.h"
#include "zdrbo32/Target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Checked before the note is read into memory: 65536 bytes still pass, 65537 count as no copy.
constexpr qint64 kMaxNoteSize = 64 * 1024;
const QLatin1String kOriginalKey("originalPath");
const QLatin1String kTitleKey("title");
const QLatin1String kLastEditKey("lastEdit");
} // namespace

CRecoveryFile::CRecoveryFile(const QString& folder) : m_folder(folder) {}

QString CRecoveryFile::programPath() const
{
    return m_folder + QLatin1String("/unsaved.ap");
}

QString CRecoveryFile::notePath() const
{
    return m_folder + QLatin1String("/unsaved.json");
}

bool CRecoveryFile::write(CParameterGroup* root, const CNote& note, QString* error) const
{
    if (!QDir().mkpath(m_folder)) {
        *error = CTexts::text("files.folderNotMade").arg(m_folder);
        return false;
    }
    // The old note goes first: a crash while the program is replaced leaves no note that
    // would describe the wrong copy.
    QFile::remove(notePath());
    if (!CTarget::SaveRestoredParameterSet(root, programPath(), error))
        return false;
    QJsonObject object;
    object.insert(kOriginalKey, note.originalPath);
    object.insert(kTitleKey, note.title);
    // UTC keeps the instant the same when the time zone changes between writing and reading. An
    // invalid time becomes an empty string, which read() rejects.
    object.insert(kLastEditKey, note.lastEdit.toUTC().toString(Qt::ISODateWithMs));
    return COutputFile::writeFile(notePath(), QJsonDocument(object).toJson(), error);
}

bool CRecoveryFile::read(CNote* note) const
{
    const QFileInfo program(programPath());
    const QFileInfo noteFile(notePath());
    if (!program.isFile() || !noteFile.isFile() || noteFile.size() > kMaxNoteSize)
        return false;
    QFile file(notePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    // A missing key gives an empty string, not a failure; only the time decides the result. The
    // caller's note may therefore be partly filled when the answer is false.
    note->originalPath = object.value(kOriginalKey).toString();
    note->title = object.value(kTitleKey).toString();
    note->lastEdit =
        QDateTime::fromString(object.value(kLastEditKey).toString(), Qt::ISODateWithMs);
    return note->lastEdit.isValid();
}

void CRecoveryFile::remove() const
{
    QFile::remove(notePath());
    QFile::remove(programPath());
}
