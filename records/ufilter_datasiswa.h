#pragma once
// "Filter" of the student register: one class from the shared class list.
// The chosen class is the current row of fmodul->adoskelas.
#include "kit/formdialog.h"

class LookupBox;
class QPushButton;

class Tffilter_datasiswa : public FormDialog {
    Q_OBJECT
public:
    explicit Tffilter_datasiswa(QWidget *parent = nullptr);

    // Reloads the shared class list: the school's classes and the row with key 1.
    void FormShow() override;

    LookupBox *cxLookupComboBox1;
    QPushButton *RzBitBtn3, *btnkeluar;

private:
};
