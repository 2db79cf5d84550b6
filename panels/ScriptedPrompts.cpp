/*
 * Plays the user from two queues, one of answers and one of file paths, and logs each prompt it is
 * given. A question is appended to m_prompts first and then answered by nextAnswer, which relies
 * on that order; file dialogs do the same through nextFile. Both count an empty queue in
 * m_unscripted.
 */
#include "panels/ScriptedPrompts.h"

#include <zdrbo32/ErrorStorage.h>

QStringList CScriptedPrompts::texts(Kind kind) const
{
    QStringList result;
    for (const Prompt& prompt : m_prompts)
        if (prompt.kind == kind)
            result.append(prompt.text);
    return result;
}

void CScriptedPrompts::clear()
{
    // The wait depth is kept: a cursor still held will send its off later.
    m_prompts.clear();
    m_unscripted = 0;
    m_errorLists.clear();
    m_helpTopics.clear();
    m_waitUses = 0;
}

CUserPrompts::Answer CScriptedPrompts::question(QWidget*, const QString& text)
{
    m_prompts.append({Kind::Question, text, QString()});
    const Answer answer = nextAnswer(Answer::No);
    return answer == Answer::Cancel ? Answer::No : answer;
}

CUserPrompts::Answer CScriptedPrompts::questionWithCancel(QWidget*, const QString& text)
{
    m_prompts.append({Kind::QuestionWithCancel, text, QString()});
    return nextAnswer(Answer::Cancel);
}

CUserPrompts::Answer CScriptedPrompts::confirm(QWidget*, const QString& text)
{
    m_prompts.append({Kind::Confirm, text, QString()});
    // A scripted No also comes back as Cancel, since a confirmation has only these two results.
    return nextAnswer(Answer::Cancel) == Answer::Yes ? Answer::Yes : Answer::Cancel;
}

CUserPrompts::Answer CScriptedPrompts::nextAnswer(Answer unscripted)
{
    // The hook runs before the queue is looked at, so it can still script the answer to this very
    // question. It gets a reference into m_prompts, valid only until that vector changes.
    if (m_beforeAnswer)
        m_beforeAnswer(m_prompts.last());
    if (m_answers.isEmpty()) {
        ++m_unscripted;
        return unscripted;
    }
    return m_answers.takeFirst();
}

void CScriptedPrompts::refusal(QWidget*, const QString& text)
{
    m_prompts.append({Kind::Refusal, text, QString()});
}

void CScriptedPrompts::invalidInput(QWidget*, const QString& text)
{
    m_prompts.append({Kind::InvalidInput, text, QString()});
}

void CScriptedPrompts::information(QWidget*, const QString& text)
{
    m_prompts.append({Kind::Information, text, QString()});
}

void CScriptedPrompts::message(QWidget*, const QString& text)
{
    m_prompts.append({Kind::Message, text, QString()});
}

QString CScriptedPrompts::openFileName(QWidget*, const QString& caption, const QString& directory,
                                       const QString& filter)
{
    // Directory and filter share one field, split by a line break: "C:/data" and "*.txt" are
    // recorded as "C:/data", a line break, "*.txt".
    m_prompts.append({Kind::OpenFile, caption, directory + QLatin1Char('\n') + filter});
    return nextFile();
}

QString CScriptedPrompts::saveFileName(QWidget*, const QString& caption, const QString& fileName,
                                       const QString& filter)
{
    m_prompts.append({Kind::SaveFile, caption, fileName + QLatin1Char('\n') + filter});
    return nextFile();
}

QString CScriptedPrompts::nextFile()
{
    if (m_files.isEmpty()) {
        ++m_unscripted;
        return QString();
    }
    return m_files.takeFirst();
}

void CScriptedPrompts::setWaitCursor(bool on)
{
    // On, on, off leaves depth 1 and uses 2. An off without a matching on is ignored, so the depth
    // stays at zero or above.
    if (on) {
        ++m_waitDepth;
        ++m_waitUses;
    } else if (m_waitDepth > 0) {
        --m_waitDepth;
    }
}

void CScriptedPrompts::showErrorList(QWidget*)
{
    if (!CErrorStorage::IsError())
        return;
    // The texts must be copied before the storage is cleared.
    m_errorLists.append(CErrorStorage::GetErrorArray());
    CErrorStorage::ClearErrorArray();
}

bool CScriptedPrompts::showHelpTopic(QWidget*, const QString& topic)
{
    m_helpTopics.append(topic);
    return m_helpResolver ? m_helpResolver(topic) : true;
}
