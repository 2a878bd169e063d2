#pragma once
// A dialog window of the program: its class name as objectName, its caption,
// a fixed client size when one is given, Tahoma, and FormShow run once, when
// the window is first shown (a dialog is created for each opening).
//
// Enter presses the dialog's default button, the one given to
// setDefaultButton(), and nothing else: no other button becomes the default
// by taking the focus, so Enter on a button Tab passed (a photo picker, a
// "Post") never presses it. A dialog without a default button leaves Enter
// to its boxes (a search box's own Enter).
#include <QDialog>
#include <QPointer>
#include <QSize>

class QPushButton;

class FormDialog : public QDialog {
    Q_OBJECT
public:
    FormDialog(QWidget *parent, const QString &className, const QString &caption,
               QSize clientSize = QSize());

    void setDefaultButton(QPushButton *button);
    void setVisible(bool visible) override;

protected:
    virtual void FormShow() {}
    void showEvent(QShowEvent *event) override;

private:
    // Only the default button (and one a window made default itself) answers Enter.
    void keepEnterForTheDefault();

    bool m_shown = false;
    QPointer<QPushButton> m_default;
};

// A box the user reads but does not type in, drawn on the button-face colour
// so that it does not look editable.
void showReadOnly(QWidget *field);
