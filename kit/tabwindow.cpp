/*
 * Closing a work window removes its tab by window title; outside a tab area the close is simply
 * accepted.
 */
#include "kit/tabwindow.h"

#include "kit/tabs.h"

#include <QCloseEvent>
#include <QTabWidget>

TabWindow::TabWindow(QWidget *parent) : QWidget(parent) {}

QTabWidget *TabWindow::workArea() const
{
    // QTabWidget keeps its pages in an inner stack, so the search climbs past the direct parents.
    for (QObject *o = parent(); o; o = o->parent())
        if (auto *area = qobject_cast<QTabWidget *>(o))
            return area;
    return nullptr;
}

void TabWindow::closeEvent(QCloseEvent *event)
{
    if (QTabWidget *area = workArea())
        CloseRzTab(area, windowTitle());
    event->accept();
}
