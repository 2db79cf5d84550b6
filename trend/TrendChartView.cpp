/*
 * Draws recorded samples as line series over a time range and turns mouse input into changes of
 * that range or of the cursor. showTraces does the drawing: it cuts each visible buffer at its
 * gaps, thins it or turns it into steps, and hands the pieces to series that m_pieces keeps from
 * one redraw to the next. The range m_from … m_to decides which samples are taken. setTimeRange
 * moves only the axis and the cursor line, so the points stay those of the last showTraces until
 * the owner calls it again; the mouse handlers emit their signals for that.
 */
#include "TrendChartView.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Limits of the visible length in seconds. The lower one also keeps the length above zero, which
// showTraces needs when it divides by the time of a column.
constexpr double kShortestRangeS = 0.2;
constexpr double kLongestRangeS = 600;
// A 0/1 trace's lane: its 0 and its 1, and half a step of room to the next lane.
constexpr double kLaneHeight = 1.5;

} // namespace

// A NaN cursor time stands for no cursor, so the chart starts without one.
CTrendChartView::CTrendChartView(QWidget* parent)
    // The view owns the chart and the chart its series and axes. The chart goes to the base:
    // without one it makes a default chart, which a later setChart would leave behind.
    : QChartView(new QChart, parent), m_timeAxis(new QValueAxis), m_valueAxis(new QValueAxis),
      m_laneAxis(new QCategoryAxis),
      m_cursorLine(new QLineSeries), m_cursor(std::numeric_limits<double>::quiet_NaN())
{
    QChart* chart = this->chart();
    // The legend is part of the chart, so that a saved picture names its lines too.
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->show();
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->addAxis(m_timeAxis, Qt::AlignBottom);
    chart->addAxis(m_valueAxis, Qt::AlignLeft);
    chart->addAxis(m_laneAxis, Qt::AlignRight);
    m_laneAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_laneAxis->setGridLineVisible(false);
    m_laneAxis->setVisible(false);
    m_timeAxis->setLabelFormat(QStringLiteral("%.1f"));
    m_valueAxis->setLabelFormat(QStringLiteral("%g"));
    chart->addSeries(m_cursorLine);
    m_cursorLine->attachAxis(m_timeAxis);
    m_cursorLine->attachAxis(m_valueAxis);
    m_cursorLine->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    showLegendEntry(m_cursorLine, false);
    setRenderHint(QPainter::Antialiasing, false);
    setMouseTracking(false);
    applyRange();
}

// Each call adds connections and replaces none: after a second call both sets of callbacks run. An
// empty function would throw when its signal is emitted.
void CTrendChartView::setUserMoves(std::function<void()> viewMoved,
                                   std::function<void(double)> cursorMoved)
{
    connect(this, &CTrendChartView::viewMovedByUser, this, std::move(viewMoved));
    connect(this, &CTrendChartView::cursorMovedByUser, this, std::move(cursorMoved));
}

void CTrendChartView::setTimeAxisTitle(const QString& title)
{
    m_timeAxis->setTitleText(title);
}

void CTrendChartView::setValueAxisTitles(const QString& values, const QString& logical)
{
    m_valueAxis->setTitleText(values);
    m_laneAxis->setTitleText(logical);
}

void CTrendChartView::setTraceNames(const QStringList& legend, const QStringList& laneLabels)
{
    m_legendNames = legend;
    m_laneLabels = laneLabels;
    for (std::size_t t = 0; t < m_pieces.size(); ++t)
        if (!m_pieces[t].empty())
            m_pieces[t].front()->setName(m_legendNames.value(int(t)));
    m_labelledLanes.clear(); // the next showTraces labels the lanes afresh
}

void CTrendChartView::showLegendEntry(QLineSeries* series, bool shown)
{
    for (QLegendMarker* marker : chart()->legend()->markers(series))
        marker->setVisible(shown);
}

void CTrendChartView::labelLanes(const std::vector<std::size_t>& laneTraces)
{
    // showTraces calls this on each redraw; the labels are rebuilt only when other traces are in
    // lanes or their order has changed.
    if (laneTraces == m_labelledLanes)
        return;
    m_labelledLanes = laneTraces;
    for (const QString& label : m_laneAxis->categoriesLabels())
        m_laneAxis->remove(label);
    // Each label names its trace: the axis takes a label once only.
    for (std::size_t lane = 0; lane < laneTraces.size(); ++lane) {
        QString name = m_laneLabels.value(int(laneTraces[lane]));
        if (name.isEmpty())
            name = QString::number(laneTraces[lane] + 1);
        for (int bit : {0, 1}) {
            QString label = QStringLiteral("%1: %2").arg(name).arg(bit);
            while (m_laneAxis->categoriesLabels().contains(label))
                label.prepend(QChar(0x200B)); // the same register traced twice
            // The axis accepts categories only in rising order, which lane by lane with 0 before 1
            // gives: lane 0 at 0 and 1, lane 1 at 1.5 and 2.5.
            m_laneAxis->append(label, double(lane) * kLaneHeight + bit);
        }
    }
}

void CTrendChartView::setTimeRange(double from, double to)
{
    // The start is kept and the end gives way: 5 … 5 becomes 5 … 5.2, and 0 … 900 becomes 0 … 600.
    const double length = std::clamp(to - from, kShortestRangeS, kLongestRangeS);
    m_from = from;
    m_to = from + length;
    applyRange();
}

void CTrendChartView::applyRange()
{
    m_timeAxis->setRange(m_from, m_to);
    placeCursor();
}

QLineSeries* CTrendChartView::piece(std::size_t trace, std::size_t k, QValueAxis* axis)
{
    if (m_pieces.size() <= trace)
        m_pieces.resize(trace + 1);
    std::vector<QLineSeries*>& pieces = m_pieces[trace];
    while (pieces.size() <= k) {
        QLineSeries* series = new QLineSeries;
        series->setUseOpenGL(false);
        chart()->addSeries(series);
        series->attachAxis(m_timeAxis);
        series->attachAxis(m_valueAxis);
        series->setPen(QPen(traceColor(int(trace)), 1.5));
        // One entry a trace: its first piece carries the name, the others none.
        if (pieces.empty())
            series->setName(m_legendNames.value(int(trace)));
        else
            showLegendEntry(series, false);
        pieces.push_back(series);
    }
    QLineSeries* series = pieces[k];
    // A series is on one vertical axis at a time. It changes over when its trace turns from
    // logical to not or back, which can happen as the range moves.
    QValueAxis* other = axis == m_valueAxis ? m_laneAxis : m_valueAxis;
    if (series->attachedAxes().contains(other)) {
        series->detachAxis(other);
        series->attachAxis(axis);
    }
    return series;
}

namespace {

// Whether every sample of the buffer in the time range is a gap, 0 or 1.
bool isLogical(const CTrendBuffer& buffer, std::size_t first, double to)
{
    // Stays false when the range holds only gaps or no sample; such a trace goes to the value
    // axis.
    bool any = false;
    for (std::size_t i = first; i < buffer.size() && buffer.at(i).time <= to; ++i) {
        const double v = buffer.at(i).value;
        if (v != v)
            continue;
        if (v != 0 && v != 1)
            return false;
        any = true;
    }
    return any;
}

} // namespace

void CTrendChartView::showTraces(const std::vector<CTrendBuffer>& buffers,
                                 const std::vector<bool>& visible)
{
    // At least 50 columns, since the plot area can have no width yet and columnTime divides by the
    // count. 600 columns over 60 s give 0.1 s each.
    const int columns = std::max(50, int(chart()->plotArea().width()));
    const double columnTime = (m_to - m_from) / columns;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    int lanes = 0;
    int wholeTraces = 0;
    std::vector<std::size_t> laneTraces;
    // Also passes over traces that have series but no buffer any more, so that their old lines are
    // emptied.
    for (std::size_t t = 0; t < std::max(buffers.size(), m_pieces.size()); ++t) {
        std::vector<QList<QPointF>> lines(1);
        bool logical = false;
        if (t < buffers.size() && t < visible.size() && visible[t]) {
            const CTrendBuffer& buffer = buffers[t];
            std::size_t i = 0;
            if (!buffer.indexAt(m_from, &i))
                i = 0;
            // Looks one column past the right edge, the same limit as the drawing loop below;
            // otherwise a value such as 7 could be drawn in a lane.
            logical = isLogical(buffer, i, m_to + columnTime);
            if (logical)
                laneTraces.push_back(t);
            else
                ++wholeTraces;
            // Lanes are counted in the order in which laneTraces is filled, so that labelLanes
            // finds the same lane by index.
            const double lane = logical ? lanes++ * kLaneHeight : 0;
            // Per pixel column the smallest and largest value keep the shape; a logical trace
            // keeps its changes only, as steps.
            int column = -1;
            double columnLow = 0, columnHigh = 0, columnLowT = 0, columnHighT = 0;
            double previous = std::numeric_limits<double>::quiet_NaN();
            // Writes the held column's extremes in order of time, or one point if they are the
            // same sample. Samples 3, 9, 5 at 1.0, 1.1, 1.2 s in one column leave (1.0, 3) and
            // (1.1, 9).
            auto flush = [&]() {
                if (column < 0)
                    return;
                QList<QPointF>& line = lines.back();
                const bool lowFirst = columnLowT <= columnHighT;
                line.append(QPointF(lowFirst ? columnLowT : columnHighT,
                                    lowFirst ? columnLow : columnHigh));
                if (columnLowT != columnHighT)
                    line.append(QPointF(lowFirst ? columnHighT : columnLowT,
                                        lowFirst ? columnHigh : columnLow));
                column = -1;
            };
            for (; i < buffer.size(); ++i) {
                const CTrendBuffer::Sample& s = buffer.at(i);
                if (s.time > m_to + columnTime)
                    break;
                if (s.isGap()) {
                    flush();
                    // Only a piece with points is closed, so gaps in a row or at the start leave
                    // no empty pieces.
                    if (!lines.back().isEmpty())
                        lines.emplace_back();
                    previous = s.value;
                    continue;
                }
                if (logical) {
                    QList<QPointF>& line = lines.back();
                    // A change gives two points at the same time, the old value and the new one,
                    // which draws a vertical edge. Values 0, 0, 1 at 1, 2, 3 s in lane 1 become
                    // (1, 1.5), (3, 1.5), (3, 2.5).
                    if (line.isEmpty() || s.value != previous) {
                        if (!line.isEmpty())
                            line.append(QPointF(s.time, lane + previous));
                        line.append(QPointF(s.time, lane + s.value));
                    } else if (i + 1 == buffer.size() || buffer.at(i + 1).isGap() ||
                               buffer.at(i + 1).time > m_to + columnTime) {
                        line.append(QPointF(s.time, lane + s.value)); // the step's end
                    }
                    previous = s.value;
                    continue;
                }
                low = std::min(low, s.value);
                high = std::max(high, s.value);
                const int c = int(std::floor((s.time - m_from) / columnTime));
                if (c != column) {
                    flush();
                    column = c;
                    columnLow = columnHigh = s.value;
                    columnLowT = columnHighT = s.time;
                } else if (s.value < columnLow) {
                    columnLow = s.value;
                    columnLowT = s.time;
                } else if (s.value > columnHigh) {
                    columnHigh = s.value;
                    columnHighT = s.time;
                }
            }
            flush();
        }
        QValueAxis* axis = logical ? m_laneAxis : m_valueAxis;
        const std::size_t used = m_pieces.size() > t ? m_pieces[t].size() : 0;
        // Surplus pieces of an earlier redraw are emptied and kept for reuse, and no series is
        // made for an empty line.
        for (std::size_t k = 0; k < std::max(lines.size(), used); ++k) {
            const bool drawn = k < lines.size() && !lines[k].isEmpty();
            if (!drawn && k >= used)
                continue;
            QLineSeries* series = piece(t, k, axis);
            series->replace(drawn ? lines[k] : QList<QPointF>());
        }
        if (!m_pieces.empty() && t < m_pieces.size() && !m_pieces[t].empty())
            showLegendEntry(m_pieces[t].front(),
                            t < buffers.size() && t < visible.size() && visible[t]);
    }
    if (low > high) {
        low = 0;
        high = 1;
    }
    // A flat or nearly flat trace keeps a margin of 1 % of its value (at least 0.5) on either
    // side: 1500 is drawn on 1485 … 1515, not on 1499.95 … 1500.05.
    const double size = std::max(std::abs(low), std::abs(high));
    const double margin = std::max({(high - low) * 0.05, size * 0.01, 0.5});
    m_valueAxis->setRange(low - margin, high + margin);
    m_valueAxis->applyNiceNumbers();
    m_low = m_valueAxis->min();
    m_high = m_valueAxis->max();
    // Only an axis that a trace is drawn against is shown (the value axis also when nothing is).
    m_valueAxis->setVisible(wholeTraces > 0 || lanes == 0);
    m_laneAxis->setVisible(lanes > 0);
    m_laneAxis->setGridLineVisible(wholeTraces == 0 && lanes > 0);
    // Leaves 0.25 free below the lowest 0 and above the highest 1: two lanes give -0.25 … 2.75.
    m_laneAxis->setRange(-0.25, std::max(1, lanes) * kLaneHeight - 0.25);
    labelLanes(laneTraces);
    placeCursor();
}

void CTrendChartView::setCursorTime(double time)
{
    m_cursor = time;
    placeCursor();
}

void CTrendChartView::placeCursor()
{
    if (m_cursor != m_cursor)
        m_cursorLine->clear();
    else
        m_cursorLine->replace(QList<QPointF>{{m_cursor, m_low}, {m_cursor, m_high}});
}

// Linear over the plot's width: in a plot from 50 to 550 showing 10 … 20 s, x = 300 is 15 s.
// Outside the plot it gives times outside the range.
double CTrendChartView::timeAt(double x) const
{
    const QRectF area = chart()->plotArea();
    if (area.width() <= 0)
        return m_from;
    return m_from + (x - area.left()) / area.width() * (m_to - m_from);
}

void CTrendChartView::wheelEvent(QWheelEvent* event)
{
    const double at = timeAt(event->position().x());
    const double factor = event->angleDelta().y() > 0 ? 0.8 : 1.25;
    // The time under the pointer keeps its place: 0 … 10 s zoomed in at 4 s becomes 0.8 … 8.8 s.
    const double from = at - (at - m_from) * factor;
    const double to = at + (m_to - at) * factor;
    setTimeRange(from, to);
    emit viewMovedByUser();
    event->accept();
}

void CTrendChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QChartView::mousePressEvent(event);
    m_dragging = true;
    m_dragged = false;
    m_dragStart = event->position();
    m_dragFrom = m_from;
    event->accept();
}

void CTrendChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return QChartView::mouseMoveEvent(event);
    const double dx = event->position().x() - m_dragStart.x();
    // Less than 4 pixels still counts as a click. Once a drag has begun, the threshold no longer
    // applies and the view can be brought back to its start.
    if (!m_dragged && std::abs(dx) < 4)
        return;
    m_dragged = true;
    const QRectF area = chart()->plotArea();
    const double length = m_to - m_from;
    // Dragging right shows earlier times: 50 of 500 pixels over 10 … 20 s give 9 … 19 s.
    const double shift = area.width() > 0 ? dx / area.width() * length : 0;
    setTimeRange(m_dragFrom - shift, m_dragFrom - shift + length);
    emit viewMovedByUser();
    event->accept();
}

void CTrendChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return QChartView::mouseReleaseEvent(event);
    m_dragging = false;
    if (!m_dragged) {
        // The cursor is set before the signal, so that a receiver that asks cursorTime gets the
        // new time.
        setCursorTime(timeAt(event->position().x()));
        emit cursorMovedByUser(m_cursor);
    }
    event->accept();
}

CTrendChart* quillonMakeTrendChart(QWidget* parent)
{
    return new CTrendChartView(parent);
}
