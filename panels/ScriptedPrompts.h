#pragma once

#include "panels/UserPrompts.h"

#include <QStringList>
#include <QVector>

#include <functional>

// Prompts for tests: answers from a script and records everything that was asked, in order.
// A test hands it to what it builds, as the application hands down its own prompts.
//
// Questions take the next scripted answer (a Cancel given to a Yes/No question is No); with none
// left the answer is No (Cancel where offered) and the question is counted in
// unscriptedQuestions(), so a test sees a question it did not expect. File dialogs take the next
// scripted path in the same way (none left: cancelled, and counted too). showErrorList records the
// storage's error texts as one entry of shownErrorLists() and clears them, as the real list
// does; showHelpTopic records the topic and reports whether a resolver, when set, accepts it.
class CScriptedPrompts : public CUserPrompts
{
public:
    enum class Kind
    {
        Question,
        QuestionWithCancel,
        Refusal,
        InvalidInput,
        Information,
        Message,
        Confirm,
        OpenFile,
        SaveFile
    };
    struct Prompt
    {
        Kind kind;
        QString text;   ///< the message, or the file dialog's caption
        QString detail; ///< file dialogs: the directory or file name offered, then the filter
    };

    void answer(Answer next) { m_answers.append(next); }
    void answerFile(const QString& path) { m_files.append(path); }
    // When set, showHelpTopic returns what it returns (e.g. the real topic resolver).
    void setHelpResolver(std::function<bool(const QString& topic)> accepts)
    {
        m_helpResolver = std::move(accepts);
    }

    // Runs before each question is answered, with the question (a test looks at the program's
    // state at that moment); empty: none.
    void setBeforeAnswer(std::function<void(const Prompt& question)> hook)
    {
        m_beforeAnswer = std::move(hook);
    }

    const QVector<Prompt>& prompts() const { return m_prompts; }
    QStringList texts(Kind kind) const; ///< the texts of every prompt of one kind, in order
    int unscriptedQuestions() const { return m_unscripted; }
    const QVector<QStringList>& shownErrorLists() const { return m_errorLists; }
    const QStringList& helpTopics() const { return m_helpTopics; }
    int waitCursorDepth() const { return m_waitDepth; }
    int waitCursorUses() const { return m_waitUses; } ///< how often it was switched on
    void clear(); ///< forgets what was recorded (not the script)

    Answer question(QWidget* parent, const QString& text) override;
    Answer questionWithCancel(QWidget* parent, const QString& text) override;
    Answer confirm(QWidget* parent, const QString& text) override;
    void refusal(QWidget* parent, const QString& text) override;
    void invalidInput(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    void message(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& directory,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                         const QString& filter) override;
    void setWaitCursor(bool on) override;
    void showErrorList(QWidget* parent) override;
    bool showHelpTopic(QWidget* parent, const QString& topic) override;

private:
    QString nextFile();
    Answer nextAnswer(Answer unscripted);

    QVector<Answer> m_answers;
    QStringList m_files;
    std::function<bool(const QString&)> m_helpResolver;
    std::function<void(const Prompt&)> m_beforeAnswer;
    QVector<Prompt> m_prompts;
    int m_unscripted = 0;
    QVector<QStringList> m_errorLists;
    QStringList m_helpTopics;
    int m_waitDepth = 0;
    int m_waitUses = 0;
};
