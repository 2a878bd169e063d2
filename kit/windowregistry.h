#pragma once
// The windows the menu can open, by class name. Each subsystem registers its
// own (records/recordswindows.h ...), so the menu needs no window headers.
// A window class takes (const WindowContext &, QWidget *parent).
//
//   void registerRecordsWindows(WindowRegistry &windows)
//   {
//       windows.modal<Tfmkelas>();
//       windows.tab<Tfdatasiswa>();
//   }
#include "kit/windowcontext.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class WindowRegistry {
public:
    enum class Opening { Modal, Tab, Free };
    using Factory = std::function<QWidget *(const WindowContext &, QWidget *parent)>;

    // Created, shown modally over the context's dialog parent, destroyed.
    template <typename T> void modal() { add<T>(Opening::Modal); }
    // A tab of the work area, one per class.
    template <typename T> void tab() { add<T>(Opening::Tab); }
    // A free-standing window, created anew each time.
    template <typename T> void free() { add<T>(Opening::Free); }

    void add(const QString &className, Opening opening, Factory factory);
    bool contains(const QString &className) const { return m_entries.contains(className); }
    // False when no such window is registered.
    bool open(const QString &className, const WindowContext &context);
    // Closes the free-standing windows still open (they belong to the
    // session that opened them: logout and the main window's close end them).
    void closeFreeWindows();
    QList<QWidget *> freeWindows() const;

private:
    template <typename T> void add(Opening opening)
    {
        add(QString::fromLatin1(T::staticMetaObject.className()), opening,
            [](const WindowContext &c, QWidget *parent) -> QWidget * { return new T(c, parent); });
    }
    struct Entry {
        Opening opening;
        Factory factory;
    };
    QHash<QString, Entry> m_entries;
    QList<QPointer<QWidget>> m_free;
};
