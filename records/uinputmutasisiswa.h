#pragma once
// "Input Mutasi Siswa": picks a placement of the session's school and year
// and sets whether it is active. Page 0 lists the active placements to
// choose from (a transfer out) by double click; page 1 shows the chosen one
// with "Aktif ".
#include "kit/windowcontext.h"

#include <QDialog>
#include <QVariant>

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
    explicit Tfinputmutasisiswa(const WindowContext &context, QWidget *parent = nullptr);
    ~Tfinputmutasisiswa() override;

    // "Tambah": page 0 with the active placements of the school and year.
    void showChoices();
    // "Edit": page 1 with this placement (none: empty boxes).
    void showPlacement(const QVariant &placement);

    void search();         // Enter in the search box
    void choose();         // double click or Enter on a row
    void save();           // "Simpan"
    void cancel();         // "Batal"

private:
    Dataset *students;           // UniQuery1
    DataSource *studentSource;   // UniDataSource1
    QStackedWidget *pages;       // RzPageControl1
    QLineEdit *searchEdit;       // cxTextEdit1
    DBGridEh *grid;              // DBGridEh1
    QLineEdit *numberBox, *nameBox, *classBox;   // cxDBTextEdit1..3
    QCheckBox *activeBox;        // cxCheckBox1
    QPushButton *saveButton, *cancelButton;

    WindowContext m_context;
    QVariant m_chosen;   // the chosen placement's key
};

// The dialog while the transfer list shows it.
extern Tfinputmutasisiswa *finputmutasisiswa;
