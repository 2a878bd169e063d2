#pragma once
// "Buku Kas": the school cash book of a date range, cash in, cash out and
// the student payments together, of every user or of the one chosen under
// "Petugas :", with the sums in and out; the report "BUKU KAS". Reads only.
#include "cashbook/cashlist.h"

class LookupBox;

class Tfbukukas : public CashBookWindow {
    Q_OBJECT
public:
    explicit Tfbukukas(const WindowContext &context, QWidget *parent = nullptr);

    void FormShow() override;

    LookupBox *userBox;        // cxLookupComboBox1
    Dataset *users;            // adouser
    QPushButton *printButton;  // RzBitBtn1

protected:
    ListQuery listQuery() const override;

private:
    DataSource *m_userSource;
};
