#include "panels/WaitWindow.h"

#include "panels/DialogBuilder.h"
#include "panels/WaitCursor.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QWindow>

CWaitWindow::CWaitWindow(const CResourceLibrary& library, CUserPrompts& prompts,
                         QWidget* mainWindow)
    : m_library(library), m_mainWindow(mainWindow),
      m_waitCursor(std::make_unique<CWaitCursor>(prompts))
{}

CWaitWindow::~CWaitWindow()
{
    close();
    m_waitCursor.reset();
}

void CWaitWindow::show(const QString& text)
{
    close();
    auto* window = new QDialog(nullptr);
    // A caption bar and a modal frame, no system menu and no close box; never modal itself.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setWindowModality(Qt::NonModal);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    CDialogBuilder builder(m_library);
    QString error;
    QLabel* label = nullptr;
    if (builder.build(ResourceId::WaitWindow, window, &error))
        label = builder.control<QLabel>(TextId);
    if (!label) {
        qWarning().noquote() << "Wait window template unusable:" << error;
        label = new QLabel(window);
        label->setWordWrap(true);
        label->setGeometry(10, 10, 258, 73);
        window->resize(279, 94);
    }
    window->hide();
    m_window = window;
    m_label = label;

    QWidget* over = m_mainWindow ? m_mainWindow.data() : QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry()
                            : (window->screen() ? window->screen()->availableGeometry() : QRect());
    if (area.isValid())
        window->move(area.center() - window->rect().center());
    window->show();
    window->raise();
    setText(text);
}

void CWaitWindow::show(int stringId)
{
    show(m_library.string(stringId));
}

void CWaitWindow::setText(const QString& text)
{
    m_text = text.left(MaxTextLength);
    if (m_label) {
        m_label->setText(m_text);
        // The caller goes on with bus work on this thread at once; paint the text now.
        m_window->repaint();
    }
}

bool CWaitWindow::waitUntilShown(int timeoutMs)
{
    if (!m_window)
        return false;
    QElapsedTimer elapsed;
    elapsed.start();
    QWindow* handle = m_window->windowHandle();
    while (handle && !handle->isExposed() && elapsed.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (!m_window || !handle || !handle->isExposed())
        return false;
    m_window->repaint();
    return true;
}

void CWaitWindow::close()
{
    delete m_window; // also the label
    m_window = nullptr;
    m_label = nullptr;
}

bool CWaitWindow::isShown() const
{
    return m_window && m_window->isVisible();
}
