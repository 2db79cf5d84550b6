#pragma once

#include <QString>

#include <functional>

class CChoiceDialog;

// Acts on the choice dialog as soon as it runs modally: the step is queued in the event loop
// and retried, a bounded number of times, until the dialog is the active modal window.
void whenChoiceDialogOpens(std::function<void(CChoiceDialog&)> step);
// The user's gestures on an open choice dialog.
void typeEntry(CChoiceDialog& dialog, const QString& text);
void chooseItem(CChoiceDialog& dialog, int index);
void clickButton(CChoiceDialog& dialog, int buttonId);
