#include "panels/ElementFocus.h"

#include <QFocusEvent>
#include <QPainter>
#include <QScrollArea>
#include <QWidget>

namespace {

// The frame around the part with the focus: drawn over the part's labels, blind to the mouse.
class CFocusFrame : public QWidget
{
public:
    explicit CFocusFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QString::fromLatin1(CElementFocus::kFrameName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The diagram's own paper is white in every theme, its frames blue, red and yellow: a
        // dark orange reads on all of them.
        QPen pen(QColor(200, 80, 0), 2);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

CElementFocus::CElementFocus(QWidget* control, int parts, Rects rects, Names names)
    : QObject(control), m_control(control),
      // On the control's parent: a part at the control's edge keeps its whole frame.
      m_frame(new CFocusFrame(control->parentWidget() ? control->parentWidget() : control)),
      m_parts(parts), m_rects(std::move(rects)), m_names(std::move(names))
{
    m_control->setFocusPolicy(Qt::StrongFocus);
    m_control->installEventFilter(this);
    refresh();
}

int CElementFocus::partAt(const QPoint& point) const
{
    for (int part = m_parts - 1; part >= 0; --part)
        if (m_rects(part).contains(point))
            return part;
    return -1;
}

int CElementFocus::firstShown(int from, int direction) const
{
    for (int part = from; part >= 0 && part < m_parts; part += direction)
        if (shown(part))
            return part;
    return -1;
}

void CElementFocus::setCurrent(int part)
{
    if (part < 0 || part >= m_parts)
        return;
    m_current = part;
    refresh();
}

bool CElementFocus::step(bool next)
{
    const int part = firstShown(m_current + (next ? 1 : -1), next ? 1 : -1);
    if (part < 0)
        return false;
    setCurrent(part);
    reveal();
    return true;
}

CElementFocus::~CElementFocus()
{
    if (m_frame && m_frame->parentWidget() != m_control)
        delete m_frame;
}

bool CElementFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_control)
        return false;
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason)
            m_current = qMax(0, firstShown(0, 1));
        else if (reason == Qt::BacktabFocusReason)
            m_current = qMax(0, firstShown(m_parts - 1, -1));
        refresh();
        reveal();
    } else if (event->type() == QEvent::FocusOut) {
        m_frame->hide();
    }
    return false;
}

void CElementFocus::refresh()
{
    if (!shown(m_current))
        m_current = qMax(0, firstShown(0, 1));
    const QRect rect = m_rects(m_current);
    const QString name = m_names(m_current);
    if (m_control->accessibleName() != name)
        m_control->setAccessibleName(name);
    if (!m_control->hasFocus() || rect.isEmpty()) {
        m_frame->hide();
        return;
    }
    const QPoint offset = m_frame->parentWidget() == m_control ? QPoint() : m_control->pos();
    m_frame->setGeometry(rect.translated(offset).adjusted(-4, -4, 4, 4));
    m_frame->raise();
    m_frame->show();
    m_frame->update();
}

void CElementFocus::reveal()
{
    // The part the keyboard reached is scrolled into sight (a refresh of what it shows is not).
    if (!m_frame->isVisible())
        return;
    for (QWidget* up = m_control->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(m_frame, 8, 8);
            return;
        }
    }
}
