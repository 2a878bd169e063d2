#pragma once
// The tab windows of the cash books. CashBookWindow: the date-range filter
// and "Update" (the list is read again with the dates as they are when it
// is pressed). CashListWindow adds the entries of one kind: "Tambah",
// "Edit", "Hapus" through the kind's entry dialog and CashBookStore, then
// "Print". Rows the list must not touch (payment rows of the school's book,
// deposits in the treasurer's) are refused with the list's own words, from
// the row as the user chose it; the store refuses them again.
#include "cashbook/cashbookstore.h"
#include "kit/gridcolumn.h"
#include "kit/listwindow.h"

#include <QList>

class CashEntryDialog;
class DateRange;

class CashBookWindow : public ListWindow {
    Q_OBJECT
public:
    CashBookWindow(const WindowContext &context, const QString &className, const QString &caption,
                   const QList<GridColumn> &columns, QWidget *parent);

    DateRange *dates;
    QPushButton *updateButton;  // RzBitBtn3
};

struct CashListSpec {
    QString className;
    QString caption;
    CashKind kind;
    QList<GridColumn> columns;
    QString report;         // the template of "Print"
    QString editRefused;    // shown by "Edit" on a kept row; empty: nothing happens
    QString deleteRefused;  // shown by "Hapus" on a kept row
};

class CashListWindow : public CashBookWindow {
    Q_OBJECT
public:
    CashListWindow(const CashListSpec &spec, const WindowContext &context, QWidget *parent);

    void addEntry();     // "Tambah"
    void editEntry();    // "Edit"
    void deleteEntry();  // "Hapus"

    QPushButton *addEntryButton, *editButton, *deleteButton, *printButton;

protected:
    ListQuery listQuery() const override;
    virtual CashEntryDialog *newDialog() = 0;

private:
    // The chosen row's key, unless the list is empty or the row is kept
    // (then refused is shown, when there is one).
    qint64 chosenEntry(const QString &refused) const;

    CashListSpec m_spec;
};

// The list columns: date, reference, description, then the given amounts
// and, when petugas is set, the user's name.
QList<GridColumn> cashColumns(const QList<int> &widths, const QString &referenceTitle,
                              const QString &textField, const QList<GridColumn> &amounts,
                              int petugasWidth = 0);
GridColumn amountColumn(const QString &field, int width);
// The rows of the school's cash book (or the treasurer's) with its school $1
// and its date between $2 and $3, both included, every academic year, with
// more conditions (" and ..."), in the order of the day and the number.
QString cashBookRows(bool schoolBook, const QString &more = QString());
