#pragma once

#include "support/ChildProcess.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <string>

// What one run of quillon-cli gave.
using CCliResult = CProgramRun;

// Runs QUILLON_BIN_DIR/quillon-cli with the arguments in the folder and waits for its end (at
// most 60 s, then it is killed by its process id).
CCliResult runCli(const QStringList& arguments, const QString& folder);

// The "blocks" of what `program` printed, as compact JSON (comparable, and readable in a
// failure message).
std::string programBlocks(const CCliResult& program);

// The `p` records of a program file as register → value (group × 100 + index); empty when the
// file cannot be read.
QMap<int, int> programFileValues(const QString& path);
