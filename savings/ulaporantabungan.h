#pragma once
// "Laporan Tabungan": the savings movements of the school in a date range,
// of every clerk or of the one chosen under "Petugas", or ("Filter") of the
// students ever placed in one class; printed as "LAPORAN TABUNGAN SISWA"
// signed by the chosen clerk or the user logged in.
#include "kit/listwindow.h"

class LookupBox;

class Tflaporantabungan : public ListWindow {
    Q_OBJECT
public:
    explicit Tflaporantabungan(const WindowContext &context, QWidget *parent = nullptr);

    void FormShow() override;
    void update();        // "Update": the range, with the clerk if one is chosen
    void filterClass();   // "Filter": the range, the students of one class
    void print();         // "Print"

    DateRange *dateRange;
    LookupBox *clerkBox;      // cxLookupComboBox1
    Dataset *clerks;          // adouser
    Dataset *signer;          // UniQuery2

protected:
    ListQuery listQuery() const override;

private:
    QVariant m_class;   // set by "Filter" until the next "Update"
};
