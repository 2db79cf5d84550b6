/*
 * Shows a small text window while work goes on, and keeps the cursor busy for the object's whole
 * life. show and showJob both run build, which replaces any earlier window, and then showBuilt,
 * which places it, shows it and paints the text; showJob adds a progress line and a Cancel button
 * in between. The label and button pointers are null whenever their widgets do not exist, and the
 * other methods test them.
 */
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
#include <QPushButton>
#include <QScreen>
#include <QWindow>

CWaitWindow::CWaitWindow(const CResourceLibrary& library, CUserPrompts& prompts,
                         QWidget* mainWindow)
    : m_library(library), m_mainWindow(mainWindow),
      m_waitCursor(std::make_unique<CWaitCursor>(prompts))
{}

CWaitWindow::~CWaitWindow()
{
    // The window goes first, then the cursor returns to normal.
    close();
    m_waitCursor.reset();
}

void CWaitWindow::build()
{
    close();
    // Without a parent no other widget deletes it; close() does.
    auto* window = new QDialog(nullptr);
    // A caption bar and a modal frame, no system menu and no close box.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setWindowModality(Qt::NonModal);
    // The keyboard focus stays where the user was working.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    CDialogBuilder builder(m_library);
    QString error;
    QLabel* label = nullptr;
    if (builder.build(ResourceId::WaitWindow, window, &error))
        label = builder.control<QLabel>(TextId);
    // Covers both a failed build and a template whose text control is missing or not a label. The
    // replacement label leaves 11 pixels free at the right and bottom: 279 - 268 and 94 - 83.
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
}

void CWaitWindow::showBuilt(const QString& text)
{
    QDialog* window = m_window;
    QWidget* over = m_mainWindow ? m_mainWindow.data() : QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry()
                            : (window->screen() ? window->screen()->availableGeometry() : QRect());
    // Puts centre on centre: over an 800 by 600 frame at (100, 100), a window of 279 by 94 moves
    // to (360, 353).
    if (area.isValid())
        window->move(area.center() - window->rect().center());
    window->show();
    window->raise();
    // Comes after show(), because repaint() does nothing on a hidden window.
    setText(text);
}

void CWaitWindow::show(const QString& text)
{
    build();
    showBuilt(text);
}

void CWaitWindow::showJob(const QString& text, std::function<void()> onCancel)
{
    build();
    QDialog* window = m_window;
    // Must be set before the window is shown; a change on a visible window has no effect until it
    // is shown again.
    window->setWindowModality(Qt::ApplicationModal);
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Below the text: the line of where the job is, then Cancel; the window grows by both.
    // The progress line follows the text's last line, the text taking no more than its room.
    m_label->setText(text.left(MaxTextLength));
    const int lineHeight = m_label->fontMetrics().height() + 4;
    QRect area = m_label->geometry();
    const int needed = m_label->heightForWidth(area.width());
    // With a line height of 20 and a label 73 high, a text needing 34 gets 34, one needing 90 gets
    // 73, and an unknown height (-1) gets 20.
    area.setHeight(qBound(lineHeight, needed > 0 ? needed : lineHeight, area.height()));
    m_label->setGeometry(area);
    m_where = new QLabel(window);
    m_where->setObjectName(QStringLiteral("WaitProgress"));
    m_where->setGeometry(area.left(), area.bottom() + 6, area.width(), lineHeight);
    m_cancel = new QPushButton(m_library.string(ResourceId::JobCancel), window);
    m_cancel->setObjectName(QStringLiteral("WaitCancel"));
    const QSize button(qMax(75, m_cancel->sizeHint().width()), qMax(23, m_cancel->sizeHint().height()));
    m_cancel->setGeometry((window->width() - button.width()) / 2,
                          m_where->geometry().bottom() + 6, button.width(), button.height());
    m_cancel->setDefault(true);
    // With the label at top 10 and 34 high, lines of 20 and a button of 23, the progress line
    // starts at 49, the button at 74, and the window becomes 106 high.
    window->resize(window->width(), m_cancel->geometry().bottom() + 10);
    QObject::connect(m_cancel, &QPushButton::clicked, window, [onCancel] {
        if (onCancel)
            onCancel();
    });
    // Escape rejects the dialog: it means Cancel, and the window stays until the job ends.
    QObject::connect(window, &QDialog::rejected, window, [window, onCancel] {
        // QDialog has already hidden itself when it emits rejected.
        window->show();
        if (onCancel)
            onCancel();
    });
    // Drops what an earlier job reported.
    m_progress.clear();
    showBuilt(text);
    m_cancel->setFocus();
}

void CWaitWindow::setProgress(const QString& where)
{
    // Kept even when the window has no progress line. The label is not painted at once as in
    // setText, but when events are next processed.
    m_progress = where;
    if (m_where)
        m_where->setText(where);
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
    // Lets the window system's events in for up to 10 ms a pass, without user input, so no click
    // or key is acted on during the wait.
    while (handle && !handle->isExposed() && elapsed.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (!m_window || !handle || !handle->isExposed())
        return false;
    // Exposure only means the window can be drawn on; this puts its content there before the
    // caller goes on.
    m_window->repaint();
    return true;
}

void CWaitWindow::close()
{
    delete m_window; // also the labels and the button
    // Cleared so that setText and setProgress skip the deleted widgets and a second close()
    // deletes nothing.
    m_window = nullptr;
    m_label = nullptr;
    m_where = nullptr;
    m_cancel = nullptr;
}

bool CWaitWindow::isShown() const
{
    return m_window && m_window->isVisible();
}
