/*
 * Maps class names to factories and opens a window modally, as a tab or free-standing. Free
 * windows delete themselves on close, so m_free holds QPointers that turn null, and the code that
 * closes or lists them skips those.
 */
#include "kit/windowregistry.h"

#include "kit/modal.h"
#include "kit/tabs.h"

#include <QDialog>
#include <utility>

void WindowRegistry::add(const QString &className, Opening opening, Factory factory)
{
    m_entries.insert(className, {opening, std::move(factory)});
}

bool WindowRegistry::open(const QString &className, const WindowContext &context)
{
    const auto it = m_entries.constFind(className);
    if (it == m_entries.constEnd())
        return false;
    // A copy, so the factory stays valid if its entry is replaced while a modal window runs.
    const Factory factory = it->factory;
    switch (it->opening) {
    case Opening::Modal: {
        QWidget *window = factory(context, context.dialogParent);
        if (auto *dialog = qobject_cast<QDialog *>(window))
            runModal(dialog);
        else
            delete window;
        break;
    }
    case Opening::Tab:
        if (context.workArea)
            ShowFormMax(context.workArea, className,
                        [factory, context](QWidget *page) { return factory(context, page); });
        break;
    case Opening::Free: {
        QWidget *window = factory(context, nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_free.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
        m_free.append(window);
        window->show();
        break;
    }
    }
    // Also true when there was no work area for a tab: the result only tells whether the class is
    // registered.
    return true;
}

void WindowRegistry::closeFreeWindows()
{
    // The list is emptied before closing, so a close handler that changes m_free cannot disturb
    // this loop.
    const QList<QPointer<QWidget>> open = std::exchange(m_free, {});
    for (const QPointer<QWidget> &window : open)
        if (window)
            window->close();
}

QList<QWidget *> WindowRegistry::freeWindows() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &window : m_free)
        if (window)
            out << window.data();
    return out;
}
