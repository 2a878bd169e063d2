#pragma once
// "Data Siswa": the students placed in the school for the session's year,
// with search, class filter, entry dialog, delete and the "DAFTAR SISWA" list.
#include "kit/gridcolumn.h"
#include "kit/tabwindow.h"

#include <QList>

#include <QString>
#include <QVariantList>

class BackgroundLoad;
class BusyIndicator;
class DataSource;
class Dataset;
class DBGridEh;
class QLineEdit;
class QPushButton;
class Report;

// A statement over qrvsiswa with its bound values.
struct StudentListQuery {
    QString sql;
    QVariantList params;
};

class Tfdatasiswa : public TabWindow {
    Q_OBJECT
public:
    explicit Tfdatasiswa(QWidget *parent = nullptr);

    void FormShow() override;

    // Placements of the session's school and year whose isaktif is aktif; a
    // search text that is not blank keeps those whose upper-cased student
    // number or name contains it. Shared with the transfer windows.
    static StudentListQuery studentList(bool aktif, const QString &typed, const QString &orderBy);
    // The typed text with a to z upper-cased, between % wildcards.
    static QString searchPattern(const QString &typed);
    // The register's columns, also shown by the transfer list.
    static QList<GridColumn> studentColumns();

    // Loads the list in the background from the search box.
    void vdata();
    void RzBitBtn2Click();   // "Filter"
    void btntambahClick();
    void btneditClick();
    void btnhapusClick();
    void RzBitBtn1Click();   // "Print"

    Dataset *UniQuery1;
    DataSource *UniDataSource1;
    QLineEdit *cxTextEdit1;
    DBGridEh *DBGridEh1;
    QPushButton *btntambah, *btnedit, *btnhapus, *RzBitBtn2, *RzBitBtn1, *btnkeluar;
    BusyIndicator *ActivityIndicator1;
    Report *frxReport1;
    BackgroundLoad *loader;

private:
    void load(const StudentListQuery &query);
    bool busy() const;
    // Re-runs whatever query loaded the list last, on the GUI thread.
    void refreshList();
    void openEntry(bool isinsert);
};
