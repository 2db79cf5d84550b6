#pragma once

#include <QStringList>
#include <QTextStream>

class CCliContext;

// quillon-cli export FILE.ap OUT.png|OUT.pdf|OUT.svg [--description FILE] [--language 0|1]:
// the diagram of a program file drawn headless exactly as the editor's view draws it for print
// (controls, panels, header and wires), 1024 × 718 pixels for PNG, vector for PDF and SVG.
// Needs the widget application.
int runExport(CCliContext& context);

// quillon-export, the program quillon-cli hands "export" to: --help and --version, else
// runExport on the arguments after "export". Returns the exit code.
int runExportProgram(const QStringList& arguments, QTextStream& out, QTextStream& err);
