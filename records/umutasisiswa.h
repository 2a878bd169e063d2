#pragma once
// "Data Mutasi Siswa": the placements of the session's school and year that
// are no longer active, with a search; "Tambah" records a transfer out and
// "Edit" changes the chosen one through Tfinputmutasisiswa.
#include "kit/listwindow.h"

class Tfmutasisiswa : public ListWindow {
    Q_OBJECT
public:
    explicit Tfmutasisiswa(const WindowContext &context, QWidget *parent = nullptr);

    void addTransfer();    // "Tambah"
    void editTransfer();   // "Edit"

    QLineEdit *searchEdit;   // cxTextEdit1

protected:
    ListQuery listQuery() const override;
};
