#pragma once
// The login dialog: academic year, user name and password.
#include "kit/formdialog.h"

class BackgroundLoad;
class BusyIndicator;
class LookupBox;
class QLineEdit;
class QPushButton;
class Tfmain;

class Tflogin : public FormDialog {
    Q_OBJECT
public:
    explicit Tflogin(Tfmain *main);

    LookupBox *cxLookupComboBox1;
    QLineEdit *cxTextEdit1;
    QLineEdit *cxTextEdit2;
    QPushButton *RzBitBtn1;
    QPushButton *btnsimpan;
    BusyIndicator *ActivityIndicator1;
    BackgroundLoad *load;

    void RzBitBtn1Click();

protected:
    void FormShow() override;

private:
    void vdata();
    Tfmain *m_main;
};
