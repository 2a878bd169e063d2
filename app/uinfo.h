#pragma once
// "Info Software": shows the school identifier of this installation.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class Tfinfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfinfo(QWidget *parent = nullptr);

    void FormShow();
    void btnkeluarClick();

    QLabel *Image1;
    QLineEdit *cxTextEdit1;
    QPushButton *btnkeluar;

protected:
    void showEvent(QShowEvent *event) override;
};
