#include "panels/UserPrompts.h"

#include <QDebug>

namespace {

// Stands in where a context was given no prompts: nothing is shown, no question is
// answered Yes, and every dropped message is logged so it is not lost silently.
class CNoPrompts : public CUserPrompts
{
public:
    Answer question(QWidget*, const QString& text) override
    {
        qWarning().noquote() << "Unanswered question (no prompts given):" << text;
        return Answer::No;
    }
    Answer questionWithCancel(QWidget*, const QString& text) override
    {
        qWarning().noquote() << "Unanswered question (no prompts given):" << text;
        return Answer::Cancel;
    }
    void refusal(QWidget*, const QString& text) override { drop(text); }
    void invalidInput(QWidget*, const QString& text) override { drop(text); }
    void information(QWidget*, const QString& text) override { drop(text); }
    Answer confirm(QWidget*, const QString& text) override
    {
        drop(text);
        // Yes would mean OK here and let the operation run unconfirmed.
        return Answer::Cancel;
    }
    void message(QWidget*, const QString& text) override { drop(text); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        // An empty path is what callers read as a cancelled dialog.
        return QString();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    void setWaitCursor(bool) override {}
    // Leaves the errors in the storage, where a later call on real prompts can still show them.
    void showErrorList(QWidget*) override {}
    bool showHelpTopic(QWidget*, const QString&) override { return false; }

private:
    static void drop(const QString& text)
    {
        qWarning().noquote() << "Message not shown (no prompts given):" << text;
    }
};

} // namespace

CUserPrompts& promptsOrSilent(CUserPrompts* prompts)
{
    // Created on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static CNoPrompts silent;
    return prompts ? *prompts : silent;
}
