/*
 * Opens work windows as tab pages whose object name is a prefix plus the window's class name.
 * ShowFormMax looks for that name first and only creates a page when none has it. The page owns
 * its window, so destroying the page destroys both; closing a single tab finds it by its visible
 * caption instead.
 */
#include "kit/tabs.h"

#include "kit/tabwindow.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kPagePrefix = QStringLiteral("RzTabSheet");

// The result must equal the className given to ShowFormMax, or the next call misses the page and
// opens a second tab.
QString classNameOf(const QWidget *window)
{
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

} // namespace

bool ExistRzTabsheet(QTabWidget *area, const QString &className)
{
    const QString name = kPagePrefix + className;
    for (int i = 0; i < area->count(); ++i) {
        if (area->widget(i)->objectName() == name) {
            area->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// The factory must return a window whose title and object name are already set, since both are
// read here once.
QWidget *NotExistRzTabsheetFormMax(QTabWidget *area, const WindowFactory &factory)
{
    auto *page = new QWidget(area);
    QWidget *window = factory(page);
    area->addTab(page, window->windowTitle());
    page->setObjectName(kPagePrefix + classNameOf(window));
    QFont tabFont = area->tabBar()->font();
    tabFont.setPointSize(20);
    area->tabBar()->setFont(tabFont);

    window->setParent(page, Qt::Widget);   // no border, inside the page
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    window->show();
    if (auto *tab = qobject_cast<TabWindow *>(window))
        tab->FormShow();
    area->setCurrentWidget(page);
    return window;
}

void ShowFormMax(QTabWidget *area, const QString &className, const WindowFactory &factory)
{
    if (!ExistRzTabsheet(area, className))
        NotExistRzTabsheetFormMax(area, factory);
}

void CloseRzTab(QTabWidget *area, const QString &caption)
{
    for (int i = 0; i < area->count(); ++i) {
        if (area->tabText(i) == caption) {
            QWidget *page = area->widget(i);
            area->removeTab(i);
            page->hide();
            // The window is still inside its own close handler.
            page->deleteLater();
            if (area->count() > 0)
                area->setCurrentIndex(0);
            return;
        }
    }
}

void CloseAllRzTab(QTabWidget *area)
{
    // Last to first, so a removal never shifts an index still to be visited; removeTab only
    // detaches the page, hence the delete.
    for (int i = area->count() - 1; i >= 0; --i) {
        QWidget *page = area->widget(i);
        area->removeTab(i);
        delete page;
    }
}
