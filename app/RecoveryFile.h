#pragma once

#include <QDateTime>
#include <QString>

class CParameterGroup;

// The copy of an unsaved program kept in a folder of the user's data: the program file
// (written with the same library call as File Save) and a note beside it with what the restore
// needs (the user's file and the title, the time of the last edit). Both are replaced
// atomically; the note is written last, so a copy without its note counts as none.
class CRecoveryFile
{
public:
    struct CNote
    {
        QString originalPath; // empty for a program that has no file yet
        QString title;
        QDateTime lastEdit;
    };

    explicit CRecoveryFile(const QString& folder);

    QString programPath() const;
    QString notePath() const;

    // False with *error when the folder or either file cannot be written.
    bool write(CParameterGroup* root, const CNote& note, QString* error) const;
    // False when there is no complete copy (or the note is damaged).
    bool read(CNote* note) const;
    void remove() const;

private:
    QString m_folder;
};
