/*
 * Runs a dialog through the installed runner, or exec() without one, and deletes it on request.
 */
#include "kit/modal.h"

#include <QPointer>

namespace {
ModalRunner g_runner;
}

int runModal(QDialog *dialog, bool destroy)
{
    // The dialog can be deleted while it runs, for instance with its parent; the guard then turns
    // null and prevents a second delete.
    QPointer<QDialog> guard(dialog);
    const int result = g_runner ? g_runner(dialog) : dialog->exec();
    if (destroy && guard)
        delete guard.data();
    return result;
}

void setModalRunner(ModalRunner runner)
{
    g_runner = std::move(runner);
}
