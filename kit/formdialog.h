#pragma once
// A dialog window of the program: its class name as objectName, its caption,
// a fixed client size when one is given, Tahoma, and FormShow run once, when
// the window is first shown (a dialog is created for each opening).
#include <QDialog>
#include <QSize>

class FormDialog : public QDialog {
    Q_OBJECT
public:
    FormDialog(QWidget *parent, const QString &className, const QString &caption,
               QSize clientSize = QSize());

protected:
    virtual void FormShow() {}
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
