#pragma once

#include "TrendChart.h"

#include <QChartView>
#include <QColor>

#include <vector>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

// The chart of the trend: one line per visible trace over a time axis in seconds, broken where
// a sample is a gap, and a vertical cursor line. A trace is thinned to at most two points per
// pixel column (its smallest and largest value there), so a redraw costs the same for 10 s and
// for 10 minutes. The mouse wheel zooms the time axis around the pointer, a drag pans it, a
// click puts the cursor there; each of them tells the window, which stops following the live
// end until it is resumed.
class CTrendChartView : public QChartView, public CTrendChart
{
    Q_OBJECT

public:
    explicit CTrendChartView(QWidget* parent = nullptr);

    // CTrendChart
    QWidget* widget() override { return this; }
    void setTimeRange(double from, double to) override;
    double timeFrom() const override { return m_from; }
    double timeTo() const override { return m_to; }
    void setTimeAxisTitle(const QString& title) override;
    void setValueAxisTitles(const QString& values, const QString& logical) override;
    void setTraceNames(const QStringList& legend, const QStringList& laneLabels) override;
    // A trace whose values in the time range are all 0 or 1 (a bit, a logical block output) is
    // drawn as a step in a lane of its own against the right axis, which labels each lane's 0
    // and 1; the others share the left axis, which covers their values (a flat trace with a
    // margin of at least 1 % of its value) in round numbers. An axis without a trace on it is
    // not shown; the legend below the plot names every visible trace, also in a saved picture.
    void showTraces(const std::vector<CTrendBuffer>& buffers,
                    const std::vector<bool>& visible) override;
    void setCursorTime(double time) override;
    double cursorTime() const override { return m_cursor; }
    void setUserMoves(std::function<void()> viewMoved,
                      std::function<void(double)> cursorMoved) override;

signals:
    // The user zoomed or panned: the time range is the user's now.
    void viewMovedByUser();
    void cursorMovedByUser(double time);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The series of trace i's k-th unbroken piece, made when first needed, on the axis.
    QLineSeries* piece(std::size_t trace, std::size_t k, QValueAxis* axis);
    double timeAt(double x) const;
    void applyRange();
    void placeCursor();
    // The lane axis's labels for the traces drawn in lanes, in lane order.
    void labelLanes(const std::vector<std::size_t>& laneTraces);
    void showLegendEntry(QLineSeries* series, bool shown);

    QValueAxis* m_timeAxis;
    QValueAxis* m_valueAxis;
    QCategoryAxis* m_laneAxis;
    QLineSeries* m_cursorLine;
    std::vector<std::vector<QLineSeries*>> m_pieces;
    QStringList m_legendNames;
    QStringList m_laneLabels;
    std::vector<std::size_t> m_labelledLanes; // the traces the lane axis labels now
    double m_from = 0;
    double m_to = 10;
    double m_cursor;
    double m_low = 0;
    double m_high = 1;
    bool m_dragging = false;
    bool m_dragged = false;
    QPointF m_dragStart;
    double m_dragFrom = 0;
};

// The plug-in's factory (CTrendChart::Factory): a CTrendChartView on the parent.
extern "C" Q_DECL_EXPORT CTrendChart* quillonMakeTrendChart(QWidget* parent);
