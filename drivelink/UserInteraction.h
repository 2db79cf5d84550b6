#pragma once

#include "drivelink/BusJob.h"

#include <QString>

// What the drive link shows the user while it works and what it asks: the one wait window,
// message boxes, questions and the error list. The editor passes its windows in; a drive link
// without a user (the command-line tool, core tests) gets CNullLinkHost. User-interface thread
// only.
class CUserInteraction
{
public:
    enum class Answer
    {
        Yes,
        No,
        Cancel
    };
    enum class Icon
    {
        None,
        Information,
        Question,
        Exclamation,
        Stop
    };

    virtual ~CUserInteraction() = default;

    // The one wait window: show replaces the text of a shown window; raise brings it to the
    // top; close hides it (showing again is allowed).
    virtual void showWait(const QString& text) = 0;
    virtual void raiseWait() = 0;
    virtual void closeWait() = 0;

    // A message box with an OK button.
    virtual void message(const QString& text, Icon icon) = 0;
    // A typed value refused: the box `text` (exclamation), or, where the one line of a tool
    // says more, the check's `reason` naming the parameter and what it takes ("" for a secret,
    // whose value is never repeated).
    virtual void refusedValue(const QString& text, const QString& reason)
    {
        Q_UNUSED(reason);
        message(text, Icon::Exclamation);
    }
    // A question with Yes and No (and Cancel when asked for); closing the box answers No, or
    // Cancel when offered.
    virtual Answer ask(const QString& text, bool withCancel) = 0;
    // A confirmation with OK (Yes) and Cancel and the information icon; an interaction without
    // one asks Yes or No.
    virtual Answer confirm(const QString& text) { return ask(text, false); }
    // The error list when the error storage holds errors (then the errors are cleared).
    virtual void showErrorList() = 0;

    // How a bus job ended for its caller.
    enum class JobEnd
    {
        Done,
        Failed,
        Cancelled
    };
    // What Cancel does to a job: AtOnce gives the user back the editor at once and leaves the
    // work to end on its own (its result is dropped); AfterStep waits for the work, which
    // stops at its next check, and answers Cancelled with the work's steps done.
    enum class CancelMode
    {
        AtOnce,
        AfterStep
    };
    // Runs work as a bus job: off the user-interface thread behind the wait window (the text and
    // where the work reports it is, with Cancel), the editor repainting and its other commands
    // disabled meanwhile, the polling paused. An interaction without a screen runs the work on
    // the calling thread, never cancelled.
    virtual JobEnd runJob(const QString& text, const BusWork& work, CancelMode mode);
};

// The interaction of a drive link that runs without anyone at the screen: nothing is shown,
// every question answers No (so nothing is saved, uploaded or downloaded on a guess) and the
// errors stay in the error storage for the caller.
class CNullLinkHost final : public CUserInteraction
{
public:
    void showWait(const QString&) override {}
    void raiseWait() override {}
    void closeWait() override {}
    void message(const QString&, Icon) override {}
    Answer ask(const QString&, bool) override { return Answer::No; }
    void showErrorList() override {}
};
