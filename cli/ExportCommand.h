#pragma once

#include <QCoreApplication>

#include <memory>

class CCliContext;

// quillon-cli export FILE.ap OUT.png|OUT.pdf|OUT.svg [--description FILE] [--language 0|1]:
// the diagram of a program file drawn headless exactly as the editor's view draws it for print
// (controls, panels, header and wires), 1024 × 718 pixels for PNG, vector for PDF and SVG.
int runExport(CCliContext& context);

// Whether the command line asks for export, which needs the widget application; the other
// commands run on the core application.
bool exportRequested(int argc, char* argv[]);
// The application for the command line: widgets on the offscreen platform (unless the caller
// chose a platform) for export, else the core application.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[]);
