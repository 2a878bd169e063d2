#pragma once
// A memo box for text of a few lines (an address): Tab and Backtab go on to
// the next or previous box instead of typing a tab, and a box entered from
// the keyboard puts the caret at the end of its text, so that Enter pressed
// to end a line adds the next line and no blank first one.
#include <QPlainTextEdit>

class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};
