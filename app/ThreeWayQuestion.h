#pragma once

#include <QString>

class QWidget;

// A question with Yes, No and Cancel and a question-mark icon: the upload question before going
// offline and the framework's offer to save a modified program before it is replaced. The
// program uses a QMessageBox; tests install a scripted answer with setCurrent. Closing the
// box answers Cancel. User-interface thread only.
class CThreeWayQuestion
{
public:
    enum class Answer
    {
        Yes,
        No,
        Cancel
    };

    virtual ~CThreeWayQuestion() = default;
    virtual Answer ask(QWidget* parent, const QString& title, const QString& text) = 0;

    // The implementation in use; never null (the message box before one is installed).
    static CThreeWayQuestion& current();
    // Installs one (not owned; nullptr restores the message box).
    static void setCurrent(CThreeWayQuestion* question);
};
