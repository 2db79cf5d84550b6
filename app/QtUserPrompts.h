#pragma once

#include "panels/UserPrompts.h"

#include <QPointer>
#include <QString>

class CHelpWindow;
class CResourceLibrary;

// The prompts of the running program: QMessageBox with the application title (string 57344)
// and the icon of each kind, QFileDialog, the override cursor, the error list dialog and the
// help window. The help window is created on first use and owned here.
class CQtUserPrompts : public CUserPrompts
{
public:
    explicit CQtUserPrompts(const CResourceLibrary& library);
    ~CQtUserPrompts() override;
    CQtUserPrompts(const CQtUserPrompts&) = delete;
    CQtUserPrompts& operator=(const CQtUserPrompts&) = delete;

    // The help folder of the current language (HelpTopic::helpFolder), set at start-up.
    void setHelpFile(const QString& folder);
    QString helpFile() const { return m_helpFolder; }
    CHelpWindow* helpWindow() const; ///< nullptr before the first help

    Answer question(QWidget* parent, const QString& text) override;
    Answer questionWithCancel(QWidget* parent, const QString& text) override;
    void refusal(QWidget* parent, const QString& text) override;
    void invalidInput(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    Answer confirm(QWidget* parent, const QString& text) override;
    void message(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& directory,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                         const QString& filter) override;
    void setWaitCursor(bool on) override;
    void showErrorList(QWidget* parent) override;
    bool showHelpTopic(QWidget* parent, const QString& topic) override;

private:
    QString title() const;

    const CResourceLibrary& m_library;
    QString m_helpFolder;
    QPointer<CHelpWindow> m_helpWindow;
    bool m_errorListShown = false;
};
