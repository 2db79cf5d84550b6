#pragma once

#include "drivelink/ConnectionDocument.h"
#include "app/ProgramHistory.h"
#include "drivelink/ProgramDocument.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CConnection;
class CConnectionFrame;
class CLinkContext;
class CPolling;
class CResourceLibrary;
class CTarget;
class CUserPrompts;

// The one document of the editor: the framework's side of the program (CProgramDocument, which
// owns the target, the online state and the modified flag): opening and saving ".ap" files
// through the parameter library, the save question, the path and the title. It keeps no program
// data of its own. States: empty (no target), offline program, online (the flag is set only by
// the connection's switch). User-interface thread only.
class CQuillonDoc : public QObject, public CConnectionDocument
{
    Q_OBJECT

public:
    // The context (texts, description file, user interaction) outlives the document.
    CQuillonDoc(CPolling& polling, const CResourceLibrary& library, const CLinkContext& context,
                CUserPrompts& prompts, QObject* parent = nullptr);
    ~CQuillonDoc() override;

    // The connection and the frame the document works with; both outlive it.
    void attach(CConnection* connection, CConnectionFrame* frame);
    // How the program is saved when the connection offers it (the framework's File Save: to
    // the document's path, or Save As without one). Unset: OnSaveDocument to the path.
    void setSaver(std::function<bool()> saver) { m_saver = std::move(saver); }

    // What a restored set's name says: drive type 1 "AC", 2 "DC" (any case), else -1; the
    // model number from the first digit on, -1 without one.
    static int driveType(const QString& setName);
    static int modelNumber(const QString& setName);

    // The framework's overrides. New and Open call DeleteContents first; Open and Save return
    // false on failure after telling the user why.
    bool OnNewDocument();
    void DeleteContents();
    bool OnOpenDocument(const QString& path);
    bool OnSaveDocument(const QString& path);

    // True when the frame's active view is the diagram view and the online flag is set.
    bool isOnline() const;
    // Stores a non-null target (replacing the old one); null changes nothing and answers false.
    bool setTarget(std::unique_ptr<CTarget> target);
    // fillParameterList of every diagram view, under the busy cursor.
    void refreshAllViews();
    // "Drive N/A": the title of a document without a file or drive.
    QString noDriveTitle() const;

    QString pathName() const { return m_pathName; }
    QString title() const { return m_title; }

    // The program's state, as CProgramDocument keeps it.
    CTarget* target() const { return m_program.target(); }
    void storeTarget(std::unique_ptr<CTarget> target);
    int onlineFlag() const { return m_program.onlineFlag(); }
    void setOnlineFlag(int online) { m_program.setOnlineFlag(online); }
    int allParametersUploaded() const { return m_program.allParametersUploaded(); }
    void setAllParametersUploaded(int uploaded) { m_program.setAllParametersUploaded(uploaded); }
    bool IsModified() const { return m_program.isModified(); }
    void SetModifiedFlag(bool modified) { m_program.setModified(modified); }

    // CConnectionDocument
    // The program the document holds; its edits end in programChanged.
    CProgramDocument& program() override { return m_program; }
    const CProgramDocument& program() const { return m_program; }
    // The undo history of the offline program.
    CProgramHistory& history() { return m_history; }
    bool saveToCurrentPath() override;
    void setPathName(const QString& path) override { m_pathName = path; }
    void setTitle(const QString& title) override;

signals:
    // The target was replaced or deleted: views drop their references into the old tree.
    void targetChanged();
    void titleChanged(const QString& title);
    void stateChanged(); // the online flag or the modified flag

private:
    CPolling& m_polling;
    const CResourceLibrary& m_library;
    CUserPrompts& m_prompts;
    CConnection* m_connection = nullptr;
    CConnectionFrame* m_frame = nullptr;
    std::function<bool()> m_saver;
    CProgramDocument m_program;
    CProgramHistory m_history;
    QString m_pathName;
    QString m_title;
};
