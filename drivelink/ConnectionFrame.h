#pragma once

#include "zdrbo32/Target.h"

// The windows as the connection sees them: the main frame, its status panel and the diagram
// views of the document (CMainFrame implements it). A frame without one of these views answers
// its calls without effect.
class CConnectionFrame
{
public:
    virtual ~CConnectionFrame() = default;

    virtual bool activeViewIsDiagram() const = 0;
    // Shows or hides the active diagram view's parameter list.
    virtual void showParameterList(bool show) = 0;
    // fillParameterList of every diagram view of the document.
    virtual void fillParameterLists() = 0;
    virtual void bindProgram() = 0;
    virtual void unbindProgram() = 0;
    // Blocks 1 … 16 shown again with their looks (the online marks).
    virtual void refreshBlockLooks() = 0;
    // Redraws the main frame at once.
    virtual void redrawFrame() = 0;
    // The status panel enabled or disabled, its text reset.
    virtual void enableStatus(bool enable) = 0;
    // The drive's status notifications and the connection-lost sink, after a connection.
    virtual void startStatusMonitoring(CTarget* target) = 0;
    // The frame's notify sink (its notifications have no effect).
    virtual NotifySink notifySink() = 0;
};
