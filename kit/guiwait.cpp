/*
 * Shows a busy indicator, and a caption if there is one, over a window while the connection waits.
 * showBusyWhileWaiting() installs onWait() as the hook: its ticks create, show and advance the
 * indicator, and the done call hides both widgets, which are kept for the next wait.
 */
#include "kit/guiwait.h"

#include "data/connection.h"
#include "kit/busyindicator.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kShowAfterMs = 150;
// Both widgets are children of the covered window and die with it. QPointer then turns null, and
// the next wait makes new ones.
QPointer<BusyIndicator> g_indicator;
QPointer<QLabel> g_caption;

// What the wait is about, under the indicator, while the connection names it.
void showCaption(QWidget *window)
{
    const QString text = Connection::waitCaption();
    if (text.isEmpty() || !g_indicator) {
        if (g_caption)
            g_caption->hide();
        return;
    }
    // A caption made for another window is replaced, as it would show over the wrong one.
    if (!g_caption || g_caption->parentWidget() != window) {
        delete g_caption.data();
        g_caption = new QLabel(window);
        g_caption->setObjectName(QStringLiteral("waitCaption"));
        g_caption->setAlignment(Qt::AlignCenter);
        g_caption->setStyleSheet(QStringLiteral("background: #ffffe0; border: 1px solid #c0c0c0; padding: 4px"));
    }
    g_caption->setText(text);
    g_caption->adjustSize();
    const QRect spin = g_indicator->geometry();
    // Centred under the indicator but not past the left edge: with the centre at 200, a width of
    // 150 gives x 125, while 500 would give -50 and is set to 0.
    g_caption->move(qMax(0, spin.center().x() - g_caption->width() / 2), spin.bottom() + 8);
    g_caption->show();
    g_caption->raise();
    // Paints at once, without waiting for the event loop.
    g_caption->repaint();
}

QWidget *windowToCover()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return w;
    return nullptr;
}

void onWait(int elapsedMs, bool done)
{
    if (done) {
        if (g_indicator)
            g_indicator->hide();
        if (g_caption)
            g_caption->hide();
        return;
    }
    if (elapsedMs < kShowAfterMs)
        return;
    QWidget *window = windowToCover();
    if (!window)
        return;
    if (!g_indicator || g_indicator->parentWidget() != window) {
        delete g_indicator.data();
        g_indicator = new BusyIndicator(window);
        g_indicator->setObjectName(QStringLiteral("waitIndicator"));
    }
    // Placed only at the start of a showing. Later ticks just advance it.
    if (g_indicator->isHidden()) {
        g_indicator->centre();
        g_indicator->show();
        g_indicator->raise();
    }
    g_indicator->advance();
    showCaption(window);
}

} // namespace

void showBusyWhileWaiting()
{
    Connection::setWaitHook(onWait);
}

BusyIndicator *waitIndicator()
{
    return g_indicator;
}

QLabel *waitCaptionLabel()
{
    return g_caption;
}
