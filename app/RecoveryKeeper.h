#pragma once

#include "RecoveryFile.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

class CQuillonDoc;

// Keeps the recovery copy of the document: a modified offline program is written a few
// seconds after its last edit (the user's own file is only written by Save); an unmodified,
// online or replaced program (Save, New, Open, a close without saving) has its copy removed.
// Made a child of the document, so it ends with it.
class CRecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    static constexpr int DelayMs = 3000;

    CRecoveryKeeper(CQuillonDoc& document, const QString& folder, QObject* parent = nullptr);

    const CRecoveryFile& file() const { return m_file; }
    // Writes the copy at once when the program is to be kept, else removes it.
    void writeNow();

private:
    bool keeps() const;
    void noteState();
    void dropCopy();

    CQuillonDoc& m_document;
    CRecoveryFile m_file;
    QTimer m_timer;
    QDateTime m_lastEdit;
};
