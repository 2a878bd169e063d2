#pragma once
// "Data Mutasi Siswa": the placements of the session's school and year that
// are no longer active, with a search; "Tambah" records a transfer out and
// "Edit" changes the chosen one through Tfinputmutasisiswa.
#include "kit/tabwindow.h"

class DataSource;
class Dataset;
class DBGridEh;
class QLineEdit;
class QPushButton;

class Tfmutasisiswa : public TabWindow {
    Q_OBJECT
public:
    explicit Tfmutasisiswa(QWidget *parent = nullptr);

    void vdata();
    void btntambahClick();
    void btneditClick();

    Dataset *UniQuery1;
    DataSource *UniDataSource1;
    QLineEdit *cxTextEdit1;
    DBGridEh *DBGridEh1;
    QPushButton *btntambah, *btnedit, *RzBitBtn1, *btnkeluar;

private:
    void openDialog(bool isinsert);
};
