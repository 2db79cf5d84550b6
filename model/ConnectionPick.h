#pragma once

// The record of the Alt-click wiring: the view owns it and hands it to its block controls and
// its constants and data storage panels. Plain integers: blocks 1 … 16, constants 1 … 10,
// data storage rows 1 … 12, inputs 1 … 3; each field's idle value is one past its range.
// At most one of the three source fields is non-idle: picking a source idles the other two.
// User-interface thread only.
struct ConnectionPick
{
    static constexpr int kIdleBlock = 17;
    static constexpr int kIdleConstant = 11;
    static constexpr int kIdleStorage = 13;

    int pickActive = 0; ///< 1 while Alt is held
    int sourceBlock = kIdleBlock;
    int sourceConstant = kIdleConstant;
    int sourceStorage = kIdleStorage;
    int targetBlock = kIdleBlock;
    int targetInput = 0; ///< 1 … 3 once a target is picked; 0 unpicked

    // Each refuses a number outside its range, leaving the record as it was.
    bool pickSourceBlock(int block);
    bool pickSourceConstant(int constant);
    bool pickSourceStorage(int row);
    bool pickTarget(int block, int input);

    bool hasSource() const;
    bool hasTarget() const { return targetBlock != kIdleBlock; }
    // All pick fields back to their idle values; pickActive is left alone.
    void reset();
};
