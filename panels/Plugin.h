#pragma once

#include <QString>

// The editor's plug-ins: libraries built beside the programs (and installed in a plug-in folder
// of their own) that hold what needs a Qt module few commands use, loaded at the first use so
// that the editor starts without the module.
namespace Plugin {

// The function named symbol in the plug-in file (its name without the suffix), looked for beside
// the program, then in the installed plug-in folder; null with the reason in *error. A plug-in
// once loaded stays loaded.
QFunctionPointer resolve(const QString& name, const char* symbol, QString* error);

} // namespace Plugin
