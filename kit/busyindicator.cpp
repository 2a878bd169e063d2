/*
 * Draws a spinning ring and keeps it in the middle of its parent. A timer moves m_step on, and
 * paintEvent() derives the fade of each sector from it; advance() takes the same step by hand when
 * no timer event can arrive. An event filter on the parent calls centre() when that widget is
 * resized.
 */
#include "kit/busyindicator.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
constexpr int kSectors = 12;
constexpr int kSize = 48;   // the large size
}

BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ActivityIndicator1"));
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSectors;
        update();
    });
    if (parent)
        parent->installEventFilter(this);
    hide();
}

void BusyIndicator::start()
{
    centre();
    show();
    raise();
    m_timer->start();
}

void BusyIndicator::advance()
{
    m_step = (m_step + 1) % kSectors;
    ++m_steps;
    // repaint() paints before it returns; update() would wait for the event loop.
    repaint();
}

void BusyIndicator::stop()
{
    m_timer->stop();
    hide();
}

bool BusyIndicator::isAnimating() const
{
    return m_timer->isActive();
}

void BusyIndicator::centre()
{
    const QWidget *p = parentWidget();
    if (!p)
        return;
    // Integer division truncates toward zero, also for a parent smaller than us.
    move((p->width() - width()) / 2, (p->height() - height()) / 2);
}

bool BusyIndicator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        centre();
    return QWidget::eventFilter(watched, event);
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const qreal outer = qMin(width(), height()) / 2.0 - 1;
    const qreal inner = outer * 0.5;
    QColor colour = palette().color(QPalette::Highlight);
    for (int i = 0; i < kSectors; ++i) {
        // The sector at the current step is darkest; the ones behind it fade.
        const int age = (m_step - i + kSectors) % kSectors;
        // With m_step 2, sector 2 has age 0 and is opaque; sector 11 has age (2 - 11 + 12) % 12 =
        // 3 and alpha 0.75.
        colour.setAlphaF(1.0 - age / qreal(kSectors));
        QPainterPath sector;
        // Qt counts angles anticlockwise from three o'clock: sector 0 starts at 90, the top, and
        // sector 3 at 0, so the ring runs clockwise.
        const qreal start = -i * 360.0 / kSectors + 90.0;
        // 21 of each sector's 30 degrees are filled, leaving a gap of 9.
        const qreal span = 360.0 / kSectors * 0.7;
        sector.arcMoveTo(-outer, -outer, 2 * outer, 2 * outer, start);
        sector.arcTo(-outer, -outer, 2 * outer, 2 * outer, start, -span);
        sector.arcTo(-inner, -inner, 2 * inner, 2 * inner, start - span, span);
        sector.closeSubpath();
        p.fillPath(sector, colour);
    }
}
