/*
 * Shows the drive link's waits, messages and questions over the main frame and runs its bus jobs.
 * A job works on its own while runJob blocks in a nested event loop, which ends when the job ends
 * or is cancelled at once. Jobs left running after such a cancel are kept in m_cancelled, and the
 * next runJob or the destructor disposes of them.
 */
#include "QuillonLinkHost.h"

#include "MainFrame.h"

#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"
#include "panels/WaitWindow.h"
#include "resources/ResourceLibrary.h"

#include <QDialog>
#include <QEventLoop>

CQuillonLinkHost::CQuillonLinkHost(const CResourceLibrary& library, CUserPrompts& prompts)
    : m_library(library), m_prompts(prompts)
{}

CQuillonLinkHost::~CQuillonLinkHost()
{
    m_wait.reset();
    // A job that is already deleted reads as null here, and deleting null does nothing.
    for (const QPointer<CBusJob>& job : m_cancelled)
        delete job.data(); // waits for its worker
}

void CQuillonLinkHost::showWait(const QString& text)
{
    // One wait window at a time: the old one goes before the next is shown.
    m_wait.reset();
    m_wait = std::make_unique<CWaitWindow>(m_library, m_prompts, m_frame);
    m_wait->show(text);
}

void CQuillonLinkHost::raiseWait()
{
    if (m_wait && m_wait->window())
        m_wait->window()->raise();
}

void CQuillonLinkHost::closeWait()
{
    m_wait.reset(); // with it the busy cursor
}

void CQuillonLinkHost::message(const QString& text, Icon icon)
{
    CUserPrompts& prompts = m_prompts;
    switch (icon) {
    case Icon::Stop:
        prompts.refusal(m_frame, text);
        break;
    case Icon::Exclamation:
        prompts.invalidInput(m_frame, text);
        break;
    case Icon::None:
        prompts.message(m_frame, text);
        break;
    default:
        prompts.information(m_frame, text);
        break;
    }
}

CUserInteraction::Answer CQuillonLinkHost::confirm(const QString& text)
{
    // Any answer but Yes counts as Cancel, so closing the box never confirms.
    return m_prompts.confirm(m_frame, text) == CUserPrompts::Answer::Yes ? Answer::Yes
                                                                         : Answer::Cancel;
}

CUserInteraction::Answer CQuillonLinkHost::ask(const QString& text, bool withCancel)
{
    if (!withCancel)
        return m_prompts.question(m_frame, text) == CUserPrompts::Answer::Yes ? Answer::Yes
                                                                              : Answer::No;
    switch (m_prompts.questionWithCancel(m_frame, text)) {
    case CUserPrompts::Answer::Yes:
        return Answer::Yes;
    case CUserPrompts::Answer::No:
        return Answer::No;
    case CUserPrompts::Answer::Cancel:
        break;
    }
    return Answer::Cancel;
}

void CQuillonLinkHost::showErrorList()
{
    m_prompts.showErrorList(nullptr);
}

void CQuillonLinkHost::waitForEndedJobs()
{
    // Connecting before the isEnded test leaves no gap in which the end could be missed. User
    // input is held back meanwhile, so no command can start from this loop.
    for (const QPointer<CBusJob>& job : m_cancelled) {
        if (!job)
            continue;
        QEventLoop loop;
        QObject::connect(job.data(), &CBusJob::ended, &loop, &QEventLoop::quit);
        if (!job->isEnded())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        delete job.data();
    }
    m_cancelled.clear();
}

CUserInteraction::JobEnd CQuillonLinkHost::runJob(const QString& text, const BusWork& work,
                                                  CancelMode mode)
{
    waitForEndedJobs();
    if (m_frame)
        m_frame->beginBusJob();
    auto* job = new CBusJob(work);
    QEventLoop loop;
    bool cancelled = false;
    // Assigning alone would build the new window while the old one still exists.
    m_wait.reset();
    m_wait = std::make_unique<CWaitWindow>(m_library, m_prompts, m_frame);
    CWaitWindow* wait = m_wait.get();
    const QString stopping = m_library.string(ResourceId::JobStopping);
    // The captured references point to locals of this call, which is sound because m_wait is reset
    // before it returns. A second Cancel is ignored. AtOnce leaves the loop right away; otherwise
    // the window shows the stopping text until the job ends.
    wait->showJob(text, [&cancelled, &loop, job, mode, wait, stopping] {
        if (cancelled)
            return;
        cancelled = true;
        job->cancel();
        if (mode == CancelMode::AtOnce)
            loop.quit();
        else
            wait->setProgress(stopping);
    });
    // The window is the connection's context, so progress from a job still ending cannot reach it
    // once it is destroyed.
    QObject::connect(job, &CBusJob::progressed, wait->window(), [wait, &cancelled](const QString& where) {
        if (!cancelled)
            wait->setProgress(where);
    });
    // Connected before the start, so that even a very short job ends the loop.
    QObject::connect(job, &CBusJob::ended, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    m_wait.reset();

    // Cancel wins over the result: a job that still finishes with true after a Cancel is reported
    // as Cancelled, not Done.
    JobEnd end = cancelled ? JobEnd::Cancelled : job->result() ? JobEnd::Done : JobEnd::Failed;
    if (job->isEnded())
        delete job;
    else
        m_cancelled.append(job); // its worker still finishes the request under way
    if (m_frame)
        m_frame->endBusJob();
    return end;
}
