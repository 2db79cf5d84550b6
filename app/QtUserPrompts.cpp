#include "app/QtUserPrompts.h"

#include "app/HelpWindow.h"
#include "panels/ErrorListDialog.h"
#include "resources/MenuItem.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include <zdrbo32/ErrorStorage.h>

#include <QApplication>
#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>

namespace {

// Widgets exist on the user-interface thread only. A prompt asked from another thread is not
// shown (that would crash): it is logged and answered the way that changes nothing.
bool onUserInterfaceThread(const QString& what)
{
    // Qt keeps widgets to the thread of the application object, so comparing with that thread
    // decides. Without an application object the answer is false too.
    if (QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        return true;
    qWarning().noquote() << "Not shown, asked outside the user-interface thread:" << what;
    return false;
}

// The neutral button is chosen before the thread check because it also serves as the answer when
// no box can be shown. Cancel wins over No: Yes, No and Cancel give Cancel, Yes and No give No,
// and Ok alone gives Ok.
QMessageBox::StandardButton messageBox(QWidget* parent, QMessageBox::Icon icon,
                                       const QString& title, const QString& text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    // Esc and the close box answer the way that changes nothing.
    const QMessageBox::StandardButton neutral =
        buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
        : buttons.testFlag(QMessageBox::No)   ? QMessageBox::No
                                              : QMessageBox::Ok;
    if (!onUserInterfaceThread(text))
        return neutral;
    QMessageBox box(icon, title, text, buttons, parent);
    // Enter takes the default button and Esc the neutral one. In a question they differ: Enter
    // means Yes, Esc means No or Cancel.
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(neutral);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

CQtUserPrompts::CQtUserPrompts(const CResourceLibrary& library) : m_library(library) {}

// The window has no parent and a QPointer does not own what it points to, so it is deleted here.
// If it has already gone, the pointer reads null and the delete does nothing.
CQtUserPrompts::~CQtUserPrompts()
{
    delete m_helpWindow.data();
}

// The folder is remembered for a window made later and passed on to one that already exists.
void CQtUserPrompts::setHelpFile(const QString& folder)
{
    m_helpFolder = folder;
    if (m_helpWindow)
        m_helpWindow->setHelpFolder(folder);
}

QString CQtUserPrompts::title() const
{
    return m_library.string(ResourceId::ApplicationTitle);
}

CUserPrompts::Answer CQtUserPrompts::question(QWidget* parent, const QString& text)
{
    const auto button = messageBox(parent, QMessageBox::Question, title(), text,
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

CUserPrompts::Answer CQtUserPrompts::questionWithCancel(QWidget* parent, const QString& text)
{
    const auto button =
        messageBox(parent, QMessageBox::Question, title(), text,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    return button == QMessageBox::No ? Answer::No : Answer::Cancel;
}

void CQtUserPrompts::refusal(QWidget* parent, const QString& text)
{
    messageBox(parent, QMessageBox::Critical, title(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void CQtUserPrompts::invalidInput(QWidget* parent, const QString& text)
{
    messageBox(parent, QMessageBox::Warning, title(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void CQtUserPrompts::information(QWidget* parent, const QString& text)
{
    messageBox(parent, QMessageBox::Information, title(), text, QMessageBox::Ok, QMessageBox::Ok);
}

// Ok becomes Yes and everything else Cancel. No is never returned, so a caller must not test for
// it.
CUserPrompts::Answer CQtUserPrompts::confirm(QWidget* parent, const QString& text)
{
    const auto button = messageBox(parent, QMessageBox::Information, title(), text,
                                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    return button == QMessageBox::Ok ? Answer::Yes : Answer::Cancel;
}

void CQtUserPrompts::message(QWidget* parent, const QString& text)
{
    messageBox(parent, QMessageBox::NoIcon, title(), text, QMessageBox::Ok, QMessageBox::Ok);
}

QString CQtUserPrompts::openFileName(QWidget* parent, const QString& caption,
                                     const QString& directory, const QString& filter)
{
    if (!onUserInterfaceThread(caption))
        return QString();
    // A caption may be a command's menu text ("Export &CSV..."): a title shows no mnemonic.
    return QFileDialog::getOpenFileName(parent, withoutMnemonics(caption), directory, filter);
}

QString CQtUserPrompts::saveFileName(QWidget* parent, const QString& caption,
                                     const QString& fileName, const QString& filter)
{
    if (!onUserInterfaceThread(caption))
        return QString();
    return QFileDialog::getSaveFileName(parent, withoutMnemonics(caption), fileName, filter);
}

void CQtUserPrompts::setWaitCursor(bool on)
{
    if (!onUserInterfaceThread(QStringLiteral("busy cursor")))
        return;
    // Qt stacks override cursors: two calls with true need two with false before the normal cursor
    // is back. A surplus false finds no override cursor and does nothing.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void CQtUserPrompts::showErrorList(QWidget* parent)
{
    // An action that ends while the list is up (from its event loop) leaves its errors in the
    // storage for the next list instead of stacking a second one.
    if (!CErrorStorage::IsError() || m_errorListShown ||
        !onUserInterfaceThread(QStringLiteral("error list")))
        return; // the errors stay for the next list
    // exec runs an event loop in which this method can be called again, so the flag must be set
    // before it and cleared after it.
    m_errorListShown = true;
    CErrorListDialog dialog(m_library, CErrorListDialog::ErrorMode, parent);
    dialog.exec();
    m_errorListShown = false;
}

bool CQtUserPrompts::showHelpTopic(QWidget*, const QString& topic)
{
    if (!onUserInterfaceThread(QStringLiteral("help topic ") + topic))
        return false;
    // One help window for the whole program, with no parent: it stays open beside the dialog
    // that asked for it.
    if (!m_helpWindow) {
        // The pointer is null before the first use and again if the window was deleted elsewhere,
        // so a new window needs the remembered folder each time.
        m_helpWindow = new CHelpWindow();
        m_helpWindow->setHelpFolder(m_helpFolder);
    }
    return m_helpWindow->showTopic(topic);
}

CHelpWindow* CQtUserPrompts::helpWindow() const
{
    return m_helpWindow.data();
}
