#pragma once

#include "ViewHelpers.h"

#include "diagram/BlockCtrl.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/DiagramEditing.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The gestures that open the diagram's dialogs in the running editor, and the hook that acts on
// the next dialog one opens.

// Runs the action on the next dialog a gesture opens, once it shows; a dialog the action leaves
// open is cancelled. *opened tells whether one opened.
inline void onNextDialog(std::function<void(QDialog*)> action, bool* opened)
{
    *opened = false;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(&view()->editing(), &CDiagramEditing::dialogOpening, [=](QDialog* dialog) {
            QObject::disconnect(*connection);
            *opened = true;
            QTimer::singleShot(0, dialog, [dialog, action] {
                // Whatever fails in the action, the dialog does not stay open.
                struct Closer
                {
                    QDialog* dialog;
                    ~Closer()
                    {
                        if (dialog->isVisible())
                            dialog->reject();
                    }
                } closer{dialog};
                QTRY_VERIFY(dialog->isVisible());
                action(dialog);
            });
        });
}

inline void ctrlClick(QWidget* widget, const QPoint& point)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ControlModifier, point);
}

inline void ctrlClickBody(int n)
{
    CBlockCtrl* block = view()->blockControl(n);
    ctrlClick(block, centre(block->label(CBlockCtrl::BodyId)));
}

inline void ctrlClickInput(int n, int k)
{
    CBlockCtrl* block = view()->blockControl(n);
    ctrlClick(block, centre(block->label(CBlockCtrl::InputPinIds[k - 1])));
}

inline void ctrlClickOutputRow(int n)
{
    CBlockOutCtrl* output = view()->outputControl(n);
    ctrlClick(output, centre(output->label(CBlockOutCtrl::Row1Id)));
}
