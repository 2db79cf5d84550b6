#pragma once

#include <QKeySequence>
#include <QStringList>

// One entry of an accelerator table: a key that sends a menu command.
struct Accelerator
{
    QKeySequence key;
    int commandId = 0;
    QStringList flags; ///< "VIRTKEY", "NOINVERT" (no menu flash)
};
