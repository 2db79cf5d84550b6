/*
 * Checks what CTitledDialog gives the dialogs built on it: a caption applied on opening, wired OK,
 * Cancel and Help buttons, and an error when the template is missing. Each test creates the dialog
 * with CScriptedPrompts, which records help requests instead of opening anything, then calls
 * buildFromTemplate() before it uses a control. Caption and help topic may be set after building.
 */
#include "WidgetTestSupport.h"

#include "panels/ScriptedPrompts.h"
#include "panels/TitledDialog.h"
#include "resources/ResourceIds.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class CTitledDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // The stored caption becomes the title when the dialog opens, not before; without one the
    // template's caption stays.
    void captionIsSetWhenShown()
    {
        CScriptedPrompts prompts;
        CTitledDialog dialog(prompts);
        QVERIFY(dialog.buildFromTemplate(WidgetTest::bundle(0), ResourceId::BlockDialog));
        // Kept for two comparisons: the title before show(), and the second dialog, which is given
        // no caption.
        const QString templateCaption = dialog.windowTitle();
        QCOMPARE(templateCaption, QStringLiteral("Insert/Change/Remove Block"));
        dialog.setCaption(QStringLiteral("Set User Constant 85.01"));
        QCOMPARE(dialog.windowTitle(), templateCaption);
        dialog.show();
        // Read straight after show() without waiting for the window, so the title must be set
        // within that call.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Set User Constant 85.01"));

        CTitledDialog plain(prompts);
        QVERIFY(plain.buildFromTemplate(WidgetTest::bundle(0), ResourceId::BlockDialog));
        plain.show();
        QCOMPARE(plain.windowTitle(), templateCaption);
    }

    void standardButtonsAreWired_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << int(CTitledDialog::OkId) << int(QDialog::Accepted);
        QTest::newRow("Cancel") << int(CTitledDialog::CancelId) << int(QDialog::Rejected);
    }
    void standardButtonsAreWired()
    {
        QFETCH(int, button);
        QFETCH(int, result);
        CScriptedPrompts prompts;
        CTitledDialog dialog(prompts);
        QVERIFY(dialog.buildFromTemplate(WidgetTest::bundle(0), ResourceId::ConstantDialog));
        // The spy is connected before the click, so the one finished signal and its result code
        // are caught.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.control<QPushButton>(button), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
    }

    // F1 and the Help button both ask for the dialog's topic; without a topic nothing is asked.
    void helpButtonAndF1OpenTheTopic()
    {
        CScriptedPrompts prompts;
        CTitledDialog dialog(prompts);
        QVERIFY(dialog.buildFromTemplate(WidgetTest::bundle(0), ResourceId::ConstantDialog));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // First round without a topic: neither the key nor the button may record a request. The
        // second round repeats both with a topic and expects two entries, one for each way.
        QTest::keyClick(&dialog, Qt::Key_F1);
        QTest::mouseClick(dialog.control<QPushButton>(CTitledDialog::HelpId), Qt::LeftButton);
        QVERIFY(prompts.helpTopics().isEmpty());
        dialog.setHelpTopic(QStringLiteral("constants.htm"));
        QTest::keyClick(&dialog, Qt::Key_F1);
        QTest::mouseClick(dialog.control<QPushButton>(CTitledDialog::HelpId), Qt::LeftButton);
        QCOMPARE(prompts.helpTopics(),
                 (QStringList{QStringLiteral("constants.htm"), QStringLiteral("constants.htm")}));
        QVERIFY(dialog.isVisible()); // help leaves the dialog open
    }

    // With an id that has no template, building fails with an error text, and looking up a
    // standard button afterwards gives null.
    void missingTemplateIsReported()
    {
        CScriptedPrompts prompts;
        CTitledDialog dialog(prompts);
        QString error;
        QVERIFY(!dialog.buildFromTemplate(WidgetTest::bundle(0), 139, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!dialog.control(CTitledDialog::OkId));
    }
};

// Registers the class during static initialisation.
const bool s_registered = WidgetTest::add<CTitledDialogTest>();

} // namespace

#include "TitledDialogTest.moc"
