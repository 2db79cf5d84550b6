#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CQuillonDoc;
class CResourceLibrary;
class CUserPrompts;
class QWidget;

// The framework's share of the single-document application: the offer to save a modified
// program before New, Open and closing, Save and Save As with the file dialog, opening a file
// as the document (path and title follow the file), and the recent-file list of 4 entries kept
// in QSettings ("Local AppWizard-Generated Applications", "TaldorQuillon").
class CDocumentManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRecentFiles = 4;

    // Document, library and prompts outlive the manager.
    CDocumentManager(CQuillonDoc& document, const CResourceLibrary& library, CUserPrompts& prompts,
                     int languageIndex, QObject* parent = nullptr);

    // The window that owns the prompts (the main frame).
    void setWindow(QWidget* window) { m_window = window; }

    // Offers to save a modified document: Yes saves (false when saving fails), No discards,
    // Cancel answers false. True at once for an unmodified document.
    bool saveModified();
    // Whether the caller has already asked to save a modified program (and the user agreed).
    enum SaveQuestion
    {
        AskToSave,
        SaveAsked
    };
    // Offers to save, then empties the document: no program, titled "Drive N/A".
    bool newDocument(SaveQuestion question = AskToSave);
    // Offers to save, then opens the file as the document; on success the path and title are
    // the file's and it heads the recent-file list. On failure the document is empty and titled
    // "Drive N/A"; errors the library collected are shown.
    bool openDocumentFile(const QString& path, SaveQuestion question = AskToSave);
    // File Save: to the document's path, or Save As when it has none.
    bool doFileSave();
    // File Save As: asks for a path (".ap" added when missing) and saves there.
    bool doSaveAs();

    QStringList recentFiles() const;
    void addRecentFile(const QString& path);
    // The file name the recent-file menu shows: relative to the current folder when inside it.
    static QString displayName(const QString& path);
    // The file dialogs' filter of program files in the bundle's language: programs, then all
    // files.
    static QString programFilter(const CResourceLibrary& library);

signals:
    void recentFilesChanged();

private:
    bool saveTo(const QString& path);
    void takePath(const QString& path);

    CQuillonDoc& m_document;
    const CResourceLibrary& m_library;
    CUserPrompts& m_prompts;
    int m_languageIndex = 0;
    QWidget* m_window = nullptr;
};
