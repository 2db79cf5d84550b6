#include "WidgetTestSupport.h"

#include "panels/ScriptedPrompts.h"
#include "panels/WaitCursor.h"

#include <QTest>

namespace {

class CUserPromptsTest : public QObject
{
    Q_OBJECT

private slots:
    // A context without prompts shows nothing and answers no question Yes.
    void theStandInCancelsEverything()
    {
        CUserPrompts& none = promptsOrSilent(nullptr);
        QCOMPARE(none.question(nullptr, QStringLiteral("Delete?")), CUserPrompts::Answer::No);
        QCOMPARE(none.questionWithCancel(nullptr, QStringLiteral("Upload?")),
                 CUserPrompts::Answer::Cancel);
        QVERIFY(none.openFileName(nullptr, "Open", QString(), "*.ap").isEmpty());
        QVERIFY(!none.showHelpTopic(nullptr, QStringLiteral("index.html")));
    }

    // Answers come in script order; one past the script is No and counted; every prompt is
    // recorded with its kind; a wait cursor switches it on and off.
    void scriptAnswersInOrderAndRecords()
    {
        {
            CScriptedPrompts prompts;
            QCOMPARE(&promptsOrSilent(&prompts), static_cast<CUserPrompts*>(&prompts));
            prompts.answer(CUserPrompts::Answer::Yes);
            prompts.answer(CUserPrompts::Answer::No);
            // File answers queue apart from the others: q3 below finds no answer although this
            // path is still unused, and openFileName() takes it later.
            prompts.answerFile(QStringLiteral("/tmp/a.ap"));
            CUserPrompts& current = prompts;
            QCOMPARE(current.question(nullptr, "q1"), CUserPrompts::Answer::Yes);
            QCOMPARE(current.question(nullptr, "q2"), CUserPrompts::Answer::No);
            QCOMPARE(prompts.unscriptedQuestions(), 0);
            QCOMPARE(current.question(nullptr, "q3"), CUserPrompts::Answer::No);
            QCOMPARE(prompts.unscriptedQuestions(), 1);
            // Cancel is an answer of the three-way question only; unscripted it is Cancel.
            prompts.answer(CUserPrompts::Answer::Cancel);
            prompts.answer(CUserPrompts::Answer::Cancel);
            // The two-way question uses up a scripted Cancel and turns it into No, without
            // counting it as unscripted. q5 then takes the second Cancel and q6 finds none, which
            // raises the count from 1 to 2.
            QCOMPARE(current.question(nullptr, "q4"), CUserPrompts::Answer::No);
            QCOMPARE(current.questionWithCancel(nullptr, "q5"), CUserPrompts::Answer::Cancel);
            QCOMPARE(current.questionWithCancel(nullptr, "q6"), CUserPrompts::Answer::Cancel);
            QCOMPARE(prompts.unscriptedQuestions(), 2);
            QCOMPARE(prompts.texts(CScriptedPrompts::Kind::QuestionWithCancel),
                     (QStringList{"q5", "q6"}));
            current.refusal(nullptr, "stop");
            current.invalidInput(nullptr, "bad");
            current.information(nullptr, "i");
            QCOMPARE(current.openFileName(nullptr, "Open", "/work", "Quillon (*.ap)"),
                     QStringLiteral("/tmp/a.ap"));
            // The one file answer is used up, so the name comes back empty and the count rises to
            // 3.
            QVERIFY(current.saveFileName(nullptr, "Save As", "x.ap", "*.ap").isEmpty());
            QCOMPARE(prompts.unscriptedQuestions(), 3);
            QCOMPARE(prompts.texts(CScriptedPrompts::Kind::Question),
                     (QStringList{"q1", "q2", "q3", "q4"}));
            QCOMPARE(prompts.texts(CScriptedPrompts::Kind::Refusal), QStringList{"stop"});
            QCOMPARE(prompts.texts(CScriptedPrompts::Kind::InvalidInput), QStringList{"bad"});
            QCOMPARE(prompts.texts(CScriptedPrompts::Kind::Information), QStringList{"i"});
            QCOMPARE(prompts.prompts().size(), 11);
            // Four questions, two with Cancel and three messages fill indexes 0 to 8, so the open
            // prompt is at 9.
            QCOMPARE(prompts.prompts().at(9).detail, QStringLiteral("/work\nQuillon (*.ap)"));
            {
                CWaitCursor outer(prompts);
                CWaitCursor inner(prompts);
                // Cursors nest by counting, and leaving the block must undo both.
                QCOMPARE(prompts.waitCursorDepth(), 2);
            }
            QCOMPARE(prompts.waitCursorDepth(), 0);
        }
    }
};

const bool s_registered = WidgetTest::add<CUserPromptsTest>();

} // namespace

#include "UserPromptsTest.moc"
