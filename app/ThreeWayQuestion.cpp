/*
 * Puts a Yes, No or Cancel question to the installed implementation, or to a built-in message box
 * when none is installed.
 */
#include "ThreeWayQuestion.h"

#include <QMessageBox>

namespace {

class CMessageBoxQuestion : public CThreeWayQuestion
{
public:
    Answer ask(QWidget* parent, const QString& title, const QString& text) override
    {
        // Yes is the default button, so Enter chooses it.
        const QMessageBox::StandardButton button = QMessageBox::question(
            parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QMessageBox::Yes);
        if (button == QMessageBox::Yes)
            return Answer::Yes;
        return button == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
};

CThreeWayQuestion* g_installed = nullptr;

} // namespace

CThreeWayQuestion& CThreeWayQuestion::current()
{
    // Created on the first call and kept until the program ends; an installed question must
    // outlive its use.
    static CMessageBoxQuestion messageBox;
    return g_installed ? *g_installed : messageBox;
}

void CThreeWayQuestion::setCurrent(CThreeWayQuestion* question)
{
    g_installed = question;
}
