#pragma once
// "Setting Potongan Siswa": the students' discounts and surcharges per type,
// item and month. A sheet (.xls: number in B, name in C, class in D,
// discount in E, surcharge in F, from row 3) is opened into the import grid
// and imported for the chosen type and item (and the months ticked, for a
// monthly type); the list shows the school's rows, narrowed by type, item
// and "Nama Siswa", and a row is changed in "Edit Potongan" or deleted.
#include "data/money.h"
#include "kit/formdialog.h"
#include "kit/listwindow.h"

class DataSource;
class LookupBox;
class MoneyEdit;
class QListWidget;

class Tfeditpotongan : public FormDialog {
    Q_OBJECT
public:
    // row: the list's row as the user chose it.
    Tfeditpotongan(const QVariantMap &row, QWidget *parent = nullptr);

    // The amounts "Simpan" accepted.
    Money discount() const { return m_discount; }
    Money surcharge() const { return m_surcharge; }

private:
    bool readAmounts();

    MoneyEdit *discountEdit;    // cxCurrencyEdit2, "Besar Potongan"
    MoneyEdit *surchargeEdit;   // cxCurrencyEdit1, "Besar Tambahan"
    QPushButton *saveButton;    // RzBitBtn1
    QPushButton *cancelButton;  // RzBitBtn2

    Money m_discount, m_surcharge;
};

class Tfspotongansiswa : public ListWindow {
    Q_OBJECT
public:
    explicit Tfspotongansiswa(const WindowContext &context, QWidget *parent = nullptr);

    void FormShow() override;

    LookupBox *typeBox;        // cxLookupComboBox1
    LookupBox *itemBox;        // cxLookupComboBox2
    QListWidget *monthList;    // RzCheckList1
    QLineEdit *searchEdit;     // cxTextEdit1, "Nama Siswa"
    Dataset *types;
    Dataset *items;            // adouraian
    Dataset *sheetRows;        // FDMemTable1
    DBGridEh *sheetGrid;
    QPushButton *openButton;   // btntambah
    QPushButton *importButton; // btnhapus
    QPushButton *editButton;   // RzBitBtn1
    QPushButton *deleteButton; // RzBitBtn2

    // Adds the sheet's rows to the import grid; false when it cannot be read.
    bool readFile(const QString &path);
    void importRows();
    void editRow();
    void removeRow();

protected:
    ListQuery listQuery() const override;

private:
    void typeChosen();
    QList<qint64> tickedMonths() const;
};
