#pragma once
// "Rekap Saldo": the savings balance of every student placed in the school
// this year, or of one class; printed as "REKAP SALDO". Lists nothing until
// "Update".
#include "kit/listwindow.h"

class LookupBox;

class Tfrekapsaldo : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrekapsaldo(const WindowContext &context, QWidget *parent = nullptr);

    void FormShow() override;

    LookupBox *classBox;   // cxLookupComboBox1

protected:
    ListQuery listQuery() const override;
};
