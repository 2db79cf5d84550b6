#pragma once

#include <QRectF>
#include <QSize>

class QPainter;

// The bitmaps of the language bundles as drawings: the PNGs in the bundles are these drawings
// at their natural pixel size (resources/tools/DrawBitmaps.cpp), and whatever must stay sharp
// (a scaled screen, a vector export, a print) draws them again at the size it needs.
namespace bundlepictures {

// Whether bitmap id is one of the drawings, and its size in pixels as a bitmap.
bool has(int id);
QSize naturalSize(int id);
// Draws bitmap id stretched to fill target, background included; nothing for an unknown id.
void paint(QPainter& painter, int id, const QRectF& target);

} // namespace bundlepictures
