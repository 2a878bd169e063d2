#pragma once
// "Info Software": shows the school identifier of this installation.
#include "kit/formdialog.h"
#include "kit/windowcontext.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Tfinfo : public FormDialog {
    Q_OBJECT
public:
    explicit Tfinfo(const WindowContext &context, QWidget *parent = nullptr);

    void FormShow() override;

private:
    QLabel *picture;
    QLineEdit *productEdit;
    QPushButton *closeButton;

    QString m_productId;
};
