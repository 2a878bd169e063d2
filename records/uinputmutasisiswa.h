#pragma once
// "Input Mutasi Siswa": picks a placement of the session's school and year
// and sets whether it is active. Page 0 lists the active placements to
// choose from (a transfer out); page 1 shows the chosen one with "Aktif ".
#include <QDialog>

class DataSource;
class Dataset;
class DBGridEh;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class Tfinputmutasisiswa : public QDialog {
    Q_OBJECT
public:
    explicit Tfinputmutasisiswa(QWidget *parent = nullptr);
    ~Tfinputmutasisiswa() override;

    bool isinsert = true;

    // "Tambah": page 0 with the active placements of the school and year.
    void showChoices();
    // "Edit": page 1 with this placement.
    void showPlacement(qint64 kode);

    void vdata();
    void DBGridEh1DblClick();
    void btnsimpanClick();
    void btnbatalClick();

    Dataset *UniQuery1;
    DataSource *UniDataSource1;
    QStackedWidget *RzPageControl1;
    QLineEdit *cxTextEdit1;
    DBGridEh *DBGridEh1;
    QLineEdit *cxDBTextEdit1, *cxDBTextEdit2, *cxDBTextEdit3;
    QCheckBox *cxCheckBox1;
    QPushButton *btnsimpan, *btnbatal;

private:
    void showPage(int page);
};

// The dialog while the transfer list shows it.
extern Tfinputmutasisiswa *finputmutasisiswa;
