#pragma once
// The "modal" way of opening a dialog window: created, shown modally,
// destroyed when it closes. Menu handlers and windows that open a dialog and
// only need its outcome use it:
//
//   ShowModalForm<Tfmkelas>();                    // from a menu handler
//   if (ShowModalForm<Tfcarisiswa>(this) == QDialog::Accepted) ...
//
// A dialog that hands back more than its result is created on the stack (or
// with new), set up, and passed to runModal, which destroys it only when it
// was made with new and owns: use runModal(dialog, false) to keep it.
#include <QDialog>
#include <functional>

// Shows the dialog modally and gives its result; destroys it afterwards when
// destroy is true.
int runModal(QDialog *dialog, bool destroy = true);

// The parent that dialogs opened from menus get (the main window).
QWidget *modalParent();

template <typename T>
int ShowModalForm(QWidget *parent = modalParent())
{
    return runModal(new T(parent));
}

// Tests: while set, runModal hands the dialog to the runner instead of
// exec() and takes its answer as the result.
using ModalRunner = std::function<int(QDialog *)>;
void setModalRunner(ModalRunner runner);
