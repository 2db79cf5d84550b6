#pragma once

#include "app/ThreeWayQuestion.h"

#include <QStringList>
#include <QVector>

#include <functional>

// Answers the Yes/No/Cancel questions from a script and records them; installs itself for its
// lifetime. With no answer left it answers Cancel and counts the question as unscripted.
class CScriptedThreeWay : public CThreeWayQuestion
{
public:
    CScriptedThreeWay() { setCurrent(this); }
    ~CScriptedThreeWay() override { setCurrent(nullptr); }

    void answer(Answer next) { m_answers.append(next); }
    // Runs when a question is asked, before it is answered.
    void onAsk(std::function<void()> hook) { m_hook = std::move(hook); }
    const QStringList& questions() const { return m_questions; }
    int unscripted() const { return m_unscripted; }

    Answer ask(QWidget*, const QString&, const QString& text) override
    {
        m_questions.append(text);
        if (m_hook)
            m_hook();
        if (m_answers.isEmpty()) {
            ++m_unscripted;
            return Answer::Cancel;
        }
        return m_answers.takeFirst();
    }

private:
    QVector<Answer> m_answers;
    QStringList m_questions;
    int m_unscripted = 0;
    std::function<void()> m_hook;
};
