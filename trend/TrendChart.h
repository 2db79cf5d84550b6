#pragma once

#include "model/TrendBuffer.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <functional>
#include <vector>

class QWidget;

// The chart of the trend window, as the window drives it. The chart draws with Qt Charts and is
// built as a plug-in (quillon-trendchart) loaded when the first chart is made: the editor starts
// without Qt Charts and the OpenGL libraries it brings, which only the trend window needs.
class CTrendChart
{
public:
    using Factory = CTrendChart* (*)(QWidget* parent);

    virtual ~CTrendChart() = default;

    // The chart's widget, a child of the parent it was made with (which deletes it).
    virtual QWidget* widget() = 0;
    // The time range shown, in seconds.
    virtual void setTimeRange(double from, double to) = 0;
    virtual double timeFrom() const = 0;
    virtual double timeTo() const = 0;
    virtual void setTimeAxisTitle(const QString& title) = 0;
    // The titles of the value axis (the whole values) and of the lane axis (the 0/1 signals).
    virtual void setValueAxisTitles(const QString& values, const QString& logical) = 0;
    // Trace i's entry in the chart's legend ("84.09 Block 1 output") and its lane's labels on
    // the lane axis (laneLabels[i] ": 0" and ": 1") when it is a 0/1 signal.
    virtual void setTraceNames(const QStringList& legend, const QStringList& laneLabels) = 0;
    // Redraws the traces from the buffers (visible[i] false: trace i is not drawn).
    virtual void showTraces(const std::vector<CTrendBuffer>& buffers,
                            const std::vector<bool>& visible) = 0;
    // The cursor line at the time (NaN: none).
    virtual void setCursorTime(double time) = 0;
    virtual double cursorTime() const = 0;
    // What the chart tells its window: the user zoomed or panned (the time range is the user's
    // now), the user put the cursor at a time.
    virtual void setUserMoves(std::function<void()> viewMoved,
                              std::function<void(double)> cursorMoved) = 0;

    // The colour of trace i: its line in the chart, its row in the window's list.
    static QColor traceColor(int index)
    {
        static const QColor colors[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                        QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                        QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                        QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};
        return colors[std::abs(index) % 8];
    }

    // Loads the plug-in (once, next to the program or in the installed plug-in folder); false
    // with the reason in *error when it cannot be loaded.
    static bool load(QString* error);
    // A new chart on the parent; null (with *error) when the plug-in cannot be loaded.
    static CTrendChart* make(QWidget* parent, QString* error = nullptr);
    // A program that links the chart itself (a test, a benchmark) hands in its factory; the
    // plug-in is not loaded then.
    static void setFactory(Factory factory);
};
