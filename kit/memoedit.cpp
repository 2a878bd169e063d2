/*
 * Moves the caret after the base class has handled focus, and only for Tab or Backtab, not clicks.
 */
#include "kit/memoedit.h"

#include <QFocusEvent>

MemoEdit::MemoEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

void MemoEdit::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        moveCursor(QTextCursor::End);
        ensureCursorVisible();
    }
}
