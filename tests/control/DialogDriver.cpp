/*
 * Lets a test act on a modal dialog while the command that opened it is still blocking, by running
 * the step from a timer. The gestures then go to the dialog's own field and buttons, and do
 * nothing when that field or button is absent.
 */
#include "DialogDriver.h"

#include "panels/ChoiceDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

void tryStep(std::function<void(CChoiceDialog&)> step, int triesLeft)
{
    auto* dialog = qobject_cast<CChoiceDialog*>(QApplication::activeModalWidget());
    if (dialog) {
        step(*dialog);
        return;
    }
    if (triesLeft > 0)
        QTimer::singleShot(10, [step, triesLeft] { tryStep(step, triesLeft - 1); });
}

} // namespace

void whenChoiceDialogOpens(std::function<void(CChoiceDialog&)> step)
{
    // The step gets 501 looks, the later ones 10 ms apart, so about five seconds; after that it is
    // dropped silently.
    QTimer::singleShot(0, [step] { tryStep(step, 500); });
}

void typeEntry(CChoiceDialog& dialog, const QString& text)
{
    QLineEdit* edit = dialog.field() ? dialog.field()->lineEdit() : nullptr;
    if (!edit)
        return;
    edit->clear();
    QTest::keyClicks(edit, text);
}

void chooseItem(CChoiceDialog& dialog, int index)
{
    if (dialog.field())
        dialog.field()->setCurrentIndex(index);
}

void clickButton(CChoiceDialog& dialog, int buttonId)
{
    if (auto* button = dialog.control<QPushButton>(buttonId))
        QTest::mouseClick(button, Qt::LeftButton);
}
