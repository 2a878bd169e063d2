#pragma once
// "Info Software": shows the school identifier of this installation.
#include "kit/formdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Tfinfo : public FormDialog {
    Q_OBJECT
public:
    explicit Tfinfo(QWidget *parent = nullptr);

    void FormShow() override;
    void btnkeluarClick();

    QLabel *Image1;
    QLineEdit *cxTextEdit1;
    QPushButton *btnkeluar;

};
