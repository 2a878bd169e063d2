#include "kit/guiwait.h"

#include "data/connection.h"
#include "kit/busyindicator.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kShowAfterMs = 150;
QPointer<BusyIndicator> g_indicator;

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
    if (g_indicator->isHidden()) {
        g_indicator->centre();
        g_indicator->show();
        g_indicator->raise();
    }
    g_indicator->advance();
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
