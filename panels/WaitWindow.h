#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CResourceLibrary;
class CUserPrompts;
class CWaitCursor;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// The "Please wait..." window (template 138) shown during long drive operations. Shown with
// show() it is modeless and has no buttons: show() returns at once, so the caller's work goes on
// while it is on the screen. showJob() makes the window of a bus job instead: application-modal,
// with a progress line and Cancel. The busy cursor is on for the object's whole life, whether or
// not the window is shown.
//
// A caller that shows a sequence of texts closes the window before each new show, so that one
// wait window is on the screen at a time; show() on a shown window replaces it as well.
class CWaitWindow
{
public:
    static constexpr int MaxTextLength = 150;
    static constexpr int TextId = 1046;

    // mainWindow: the window it is centred over (nullptr: the application's active window, else
    // the screen). The busy cursor is the prompts'; library and prompts outlive the window.
    CWaitWindow(const CResourceLibrary& library, CUserPrompts& prompts,
                QWidget* mainWindow = nullptr);
    ~CWaitWindow();
    CWaitWindow(const CWaitWindow&) = delete;
    CWaitWindow& operator=(const CWaitWindow&) = delete;

    // Creates the window (no parent), centres it over the main window, brings it to the top,
    // shows it and then sets the text.
    void show(const QString& text);
    void show(int stringId); ///< the text of a string of the resource library
    // The window of a bus job: as show, but application-modal (the editor repaints and moves,
    // takes no input) with a second line for where the job is and a Cancel button (object name
    // "WaitCancel") that calls onCancel. The window has no close box; Escape is Cancel.
    void showJob(const QString& text, std::function<void()> onCancel);
    // The job's second line ("Node 4 of 10"); nothing while no job window is shown.
    void setProgress(const QString& where);
    QString progress() const { return m_progress; }
    QPushButton* cancelButton() const { return m_cancel; }
    // Texts longer than 150 characters keep their first 150.
    void setText(const QString& text);
    QString text() const { return m_text; }
    // show() runs no event loop, so nothing else of the program runs in between. On a window
    // system that maps windows asynchronously the text then appears only once the event loop
    // runs again. A caller at a safe point (before its bus work starts, with no state that a
    // posted event may change under it) can wait here until the window is on the screen and
    // painted: runs the event loop without user input for at most timeoutMs. Returns whether
    // the window is shown.
    bool waitUntilShown(int timeoutMs = 500);
    // Destroys the window; the object can show again.
    void close();

    bool isShown() const;
    QDialog* window() const { return m_window; } ///< nullptr while closed

private:
    const CResourceLibrary& m_library;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<CWaitCursor> m_waitCursor;
    void build();
    void showBuilt(const QString& text);

    QString m_text;
    QString m_progress;
    QDialog* m_window = nullptr;     ///< owned while shown
    QLabel* m_label = nullptr;       ///< child of m_window
    QLabel* m_where = nullptr;       ///< child of m_window, job windows only
    QPushButton* m_cancel = nullptr; ///< child of m_window, job windows only
};
