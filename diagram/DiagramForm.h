#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// The white form the diagram's controls sit on. It paints the white background and then what
// its owner draws on it (the wires), under the child controls.
class CDiagramForm : public QWidget
{
    Q_OBJECT

public:
    explicit CDiagramForm(QWidget* parent = nullptr);
    void setPainter(std::function<void(QPainter*)> painter) { m_painter = std::move(painter); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(QPainter*)> m_painter;
};
