#pragma once
// The "modal" way of opening a dialog window: created, shown modally,
// destroyed when it closes. The window registry opens menu dialogs so, and
// windows that open a dialog and only need its outcome use it:
//
//   if (runModal(new Tfcarisiswa(context(), this)) == QDialog::Accepted) ...
//
// A dialog whose fields the caller reads afterwards is kept alive with
// runModal(dialog, false) and deleted by the caller (or lives on the stack).
#include <QDialog>
#include <functional>

// Shows the dialog modally and gives its result; destroys it afterwards when
// destroy is true.
int runModal(QDialog *dialog, bool destroy = true);

// Tests: while set, runModal hands the dialog to the runner instead of
// exec() and takes its answer as the result; the runner show()s the dialog
// when its show handler should run, drives it and returns its result.
// An empty runner restores exec().
using ModalRunner = std::function<int(QDialog *)>;
void setModalRunner(ModalRunner runner);
