#pragma once
// The tab workspace: work windows open as tab pages of the work area
// (the context's workArea, RzPageControl2), at most one per window class. A page is
// named "RzTabSheet" + the window's class name (the objectName every window
// sets to its class name, e.g. "Tfkasmasuk") and carries the window's caption,
// which must not change while it is open.
//
//   ShowFormMax<Tfkasmasuk>(context.workArea);   // (the window registry does this)
//   CloseAllRzTab(workArea);                     // logout
//
// A window class used with ShowFormMax takes its parent in its constructor.
// Work windows derive from TabWindow (kit/tabwindow.h), whose close removes
// their own tab.
#include <QString>
#include <QWidget>
#include <functional>

class QTabWidget;

using WindowFactory = std::function<QWidget *(QWidget *page)>;

// Activates the class's tab when it is open.
bool ExistRzTabsheet(QTabWidget *area, const QString &className);
// Creates the page and the window (made by factory, owned by the page), puts
// it in the work area, shows it (running its show handler) and activates it.
QWidget *NotExistRzTabsheetFormMax(QTabWidget *area, const WindowFactory &factory);
// Activates the class's tab, or opens the window in a new one.
void ShowFormMax(QTabWidget *area, const QString &className, const WindowFactory &factory);

template <typename T>
void ShowFormMax(QTabWidget *area)
{
    ShowFormMax(area, QString::fromLatin1(T::staticMetaObject.className()),
                [](QWidget *page) -> QWidget * { return new T(page); });
}

// Removes the first tab with exactly this caption; its page and window are
// destroyed once the current event (the window's own close) is over. Then
// the first tab becomes active. No such tab: nothing happens.
void CloseRzTab(QTabWidget *area, const QString &caption);
// Removes and destroys every tab, last to first, without asking the windows.
void CloseAllRzTab(QTabWidget *area);
