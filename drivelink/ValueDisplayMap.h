#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <vector>

class CParameter;

// The polling registration of refresh category 1, the values shown on the blocks: per block
// n (1 … 16) the parameters read for it (ascending by register, each once), the object that
// receives its refresh event, and the value display flag (1 while at least one online value
// label of the block is shown; only such blocks are read). The user-interface thread changes
// it while binding and on Shift-clicks; the polling thread takes snapshots. One lock guards
// both. Parameters are referenced, never owned.
class CValueDisplayMap
{
public:
    struct Block
    {
        int number = 0;
        std::vector<CParameter*> parameters;
        QPointer<QObject> receiver;
    };

    // Adds the parameter to block n's list (null is ignored; a parameter of a register already
    // held replaces the one held, which may belong to a replaced target), clears n's flag and
    // makes receiver the block's receiver. False for n outside 1 … 16.
    bool registerBlockValue(QObject* receiver, CParameter* parameter, int n);
    void setValueDisplay(int n, bool shown);
    bool valueDisplay(int n) const;
    // Forgets every block, its parameters and its flag (the target is replaced).
    void clear();
    // The blocks whose flag is set, in block order, as they are now.
    std::vector<Block> shownBlocks() const;
    // Block n's registered parameters (empty when none).
    std::vector<CParameter*> parameters(int n) const;

private:
    mutable QMutex m_lock;
    QMap<int, Block> m_blocks;
    QMap<int, bool> m_flags;
};
