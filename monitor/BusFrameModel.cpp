/*
 * Holds captured bus frames in a bounded queue and serves them to Qt item views as a flat table of
 * text cells. Frames arrive in batches through append, which trims the front and adds at the back,
 * telling the views of both steps. The views then ask data, which passes display requests on to
 * cellText and hands out the plain node and function numbers under roles of their own, so a filter
 * can compare numbers instead of translated text.
 */
#include "monitor/BusFrameModel.h"

#include "zdrcom32/BusFrameCsv.h"

#include "texts/Texts.h"

#include <QDateTime>

namespace {

// LateDropped shares the return after the switch, which also serves a value outside the enum, so
// every path yields a text.
QString statusText(const CBusFrame& frame)
{
    switch (frame.status) {
    case CBusFrame::Sent:
        return CTexts::text("monitor.status.sent");
    case CBusFrame::Answered:
        return CTexts::text("monitor.status.answered");
    case CBusFrame::TimeOut:
        return CTexts::text("monitor.status.timeOut");
    case CBusFrame::CrcError:
        return CTexts::text("monitor.status.crcError");
    case CBusFrame::BadAnswer:
        return CTexts::text("monitor.status.badAnswer");
    case CBusFrame::Exception:
        return CTexts::text("monitor.status.exception")
            .arg(frame.exceptionCode, 2, 16, QLatin1Char('0'));
    case CBusFrame::LateDropped:
        break;
    }
    return CTexts::text("monitor.status.lateDropped");
}

} // namespace

// A capacity of 0 or less becomes 1, so append can keep at least the newest frame.
CBusFrameModel::CBusFrameModel(int capacity, QObject* parent)
    : QAbstractTableModel(parent), m_capacity(capacity > 0 ? capacity : 1)
{}

void CBusFrameModel::append(const std::vector<CBusFrame>& frames)
{
    // An empty batch has to leave here, because beginInsertRows needs a last row that is not
    // before the first.
    if (frames.empty())
        return;
    // Only the newest `capacity` of what comes can stay; the oldest rows make room first.
    const int coming = std::min<int>(int(frames.size()), m_capacity);
    // With a capacity of 10000, 9998 rows held and 5 coming, this gives 3, so rows 0 to 2 go. A
    // batch that fills the capacity alone gives the number of rows held, which empties the list.
    const int overflow = int(m_frames.size()) + coming - m_capacity;
    if (overflow > 0) {
        beginRemoveRows(QModelIndex(), 0, overflow - 1);
        m_frames.erase(m_frames.begin(), m_frames.begin() + overflow);
        endRemoveRows();
    }
    // Read after the removal, since the erase has moved the end of the list.
    const int first = int(m_frames.size());
    beginInsertRows(QModelIndex(), first, first + coming - 1);
    m_frames.insert(m_frames.end(), frames.end() - coming, frames.end());
    endInsertRows();
}

void CBusFrameModel::clear()
{
    beginResetModel();
    m_frames.clear();
    endResetModel();
}

int CBusFrameModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent, which is a cell, has none.
    return parent.isValid() ? 0 : int(m_frames.size());
}

int CBusFrameModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString CBusFrameModel::cellText(const CBusFrame& frame, int column)
{
    switch (column) {
    case TimeColumn:
        return QDateTime::fromMSecsSinceEpoch(frame.timeMs)
            .toString(QStringLiteral("HH:mm:ss.zzz"));
    case DirectionColumn:
        return frame.direction == CBusFrame::Request ? CTexts::text("monitor.request")
                                                     : CTexts::text("monitor.answer");
    case NodeColumn:
        return QString::number(frame.node);
    case FunctionColumn:
        // Two hexadecimal digits: 3 reads "03" and 43 reads "2B".
        return QStringLiteral("%1").arg(frame.function, 2, 16, QLatin1Char('0')).toUpper();
    case RegistersColumn:
        // A request with this status still falls through to its registers; only the answer shows
        // the code.
        if (frame.status == CBusFrame::Exception && frame.direction == CBusFrame::Answer)
            return CTexts::text("monitor.exceptionCode")
                .arg(frame.exceptionCode, 2, 16, QLatin1Char('0'));
        // Address 0 is a register like the others, so only a negative address leaves the cell
        // blank.
        return frame.address >= 0
                   ? CTexts::text("monitor.registers").arg(frame.address).arg(frame.count)
                   : QString();
    case BytesColumn:
        return busframecsv::hexBytes(frame.bytes);
    case StatusColumn:
        return statusText(frame);
    case ResponseColumn:
        return frame.responseMs >= 0 ? QString::number(frame.responseMs, 'f', 1) : QString();
    default:
        return QString();
    }
}

QVariant CBusFrameModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_frames.size()))
        return QVariant();
    const CBusFrame& frame = m_frames[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(frame, index.column());
    // The two filter roles ignore the column, so a filter may ask at column 0.
    case NodeRole:
        return frame.node;
    case FunctionRole:
        return frame.function;
    case Qt::TextAlignmentRole:
        return index.column() == ResponseColumn || index.column() == NodeColumn
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    default:
        return QVariant();
    }
}

QVariant CBusFrameModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // The keys stand in the order of the Column enum, which indexes them; a new column needs its
    // key at the same place.
    static const char* const keys[ColumnCount] = {
        "monitor.column.time",     "monitor.column.direction", "monitor.column.node",
        "monitor.column.function", "monitor.column.registers", "monitor.column.bytes",
        "monitor.column.status",   "monitor.column.response"};
    return section >= 0 && section < ColumnCount ? CTexts::text(keys[section]) : QVariant();
}
