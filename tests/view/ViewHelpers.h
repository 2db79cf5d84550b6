#pragma once

#include "app/MainFrame.h"
#include "app/QuillonApp.h"
#include "app/QuillonDoc.h"
#include "diagram/QuillonView.h"
#include "panels/DiagramLabel.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QPoint>

// What the editor tests of the view read: the running editor's view, a parameter's local value
// in the document's target, and the middle of a label's hit rectangle.
inline CQuillonView* view()
{
    return CQuillonApp::instance()->mainFrame()->view();
}

inline CParameter* parameterOf(int registerNumber)
{
    CTarget* target = CQuillonApp::instance()->document()->target();
    return target ? CParameterGroup::FindChildByRegister(target->GetRootGroup(),
                                                        QString::number(registerNumber))
                  : nullptr;
}

inline int valueOf(int registerNumber)
{
    const CParameter* parameter = parameterOf(registerNumber);
    return parameter ? parameter->GetSignedValue() : -99999;
}

inline QPoint centre(const CDiagramLabel* label)
{
    return label ? label->hitRect().center() : QPoint(-1, -1);
}
