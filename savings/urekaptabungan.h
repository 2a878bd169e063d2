#pragma once
// "Rekap Tabungan": one student's savings movements in a date range, payments
// settled from savings included, found by barcode or "Daftar Siswa";
// printed as "Rekap Tabungan". Nothing is listed without a barcode.
#include "kit/listwindow.h"

class StudentPanel;

class Tfrekaptabungan : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrekaptabungan(const WindowContext &context, QWidget *parent = nullptr);

    void FormShow() override;
    void newStatement();   // "Baru": no student, nothing listed, both dates today
    void update();         // "Update": the barcode box's movements in the range

    StudentPanel *studentPanel;
    DateRange *dateRange;
    QPushButton *updateButton;   // RzBitBtn3

protected:
    ListQuery listQuery() const override;
};
