#pragma once

#include "zdrcom32/BusFrame.h"

#include <QAbstractTableModel>

#include <deque>
#include <vector>

// The bus monitor's list of frames: the latest `capacity` frames (the oldest dropped as new
// ones come), one row each with time, direction, node, function, registers (or exception
// code), bytes, status and response time.
class CBusFrameModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        TimeColumn,
        DirectionColumn,
        NodeColumn,
        FunctionColumn,
        RegistersColumn,
        BytesColumn,
        StatusColumn,
        ResponseColumn,
        ColumnCount
    };
    // The raw node and function of a row, for the filters.
    static constexpr int NodeRole = Qt::UserRole;
    static constexpr int FunctionRole = Qt::UserRole + 1;

    explicit CBusFrameModel(int capacity, QObject* parent = nullptr);

    void append(const std::vector<CBusFrame>& frames);
    void clear();
    const std::deque<CBusFrame>& frames() const { return m_frames; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The texts of a frame's cells as the list shows them.
    static QString cellText(const CBusFrame& frame, int column);

private:
    const int m_capacity;
    std::deque<CBusFrame> m_frames;
};
