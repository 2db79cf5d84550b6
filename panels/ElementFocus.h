#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class QFocusEvent;
class QWidget;

// The keyboard focus among the parts of one diagram control (a block's body and pins, an output
// control's rows, a panel's rows). Tab and Shift+Tab step through the parts that are shown, in
// reading order, before the focus leaves the control; the part holding the focus wears a focus
// frame, and the control's accessible name is that part's name. It watches the control's focus
// events; the control forwards its focusNextPrevChild() to step(). User-interface thread only.
class CElementFocus : public QObject
{
    Q_OBJECT

public:
    // Part i's rectangle in the control (empty: not shown, skipped) and its accessible name.
    using Rects = std::function<QRect(int part)>;
    using Names = std::function<QString(int part)>;

    // The object name of the frames (a picture of the diagram leaves them out).
    static constexpr const char* kFrameName = "CFocusFrame";

    CElementFocus(QWidget* control, int parts, Rects rects, Names names);
    ~CElementFocus() override;

    int current() const { return m_current; }
    // The part under a point of the control (a click moves the keyboard focus there), -1: none.
    int partAt(const QPoint& point) const;
    void setCurrent(int part);
    // The next (previous) part shown after the current one; false at the end, where the
    // focus is to leave the control.
    bool step(bool next);
    // What is shown changed (a part hidden, a value changed): the frame and the name follow.
    void refresh();

protected:
    // Tab enters at the first part shown, Shift+Tab at the last; the frame shows with the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shown(int part) const { return !m_rects(part).isEmpty(); }
    int firstShown(int from, int direction) const;
    void reveal();

    QWidget* m_control;
    QPointer<QWidget> m_frame; // the control's parent may go first
    int m_parts;
    Rects m_rects;
    Names m_names;
    int m_current = 0;
};
