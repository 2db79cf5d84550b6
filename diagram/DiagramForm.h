#pragma once

#include <QPalette>
#include <QWidget>

#include <functional>

class QPainter;

// The white form the diagram's controls sit on. It paints the white background and then what
// its owner draws on it (the wires), under the child controls. It is the diagram's own light
// paper: its controls take its light palette in every theme.
class CDiagramForm : public QWidget
{
    Q_OBJECT

public:
    explicit CDiagramForm(QWidget* parent = nullptr);
    static QPalette paper();
    void setPainter(std::function<void(QPainter*)> painter) { m_painter = std::move(painter); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(QPainter*)> m_painter;
};
