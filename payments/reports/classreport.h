#pragma once
// Base of the windows that report one class of the session's school and
// year (arrears, recaps, bills): choice boxes above the grid (payment type,
// month or item, class), loaded when the window opens and set to their
// first entry. A list is loaded from a snapshot of the boxes taken when the
// user asks for it (keys and shown names), and the printout's header prints
// that snapshot, so a box changed afterwards, or a shared list reloaded by
// another window, cannot make the header disagree with the rows.
#include "kit/listwindow.h"

#include <QList>
#include <QVariant>
#include <QVariantMap>

class LookupBox;

enum class PaymentKind { Monthly, Installment, PerItem };

class ClassReportWindow : public ListWindow {
    Q_OBJECT
public:
    ClassReportWindow(const WindowContext &context, const QString &className,
                      const QString &caption, QWidget *parent = nullptr);

    // Loads the boxes; the list stays as it is.
    void FormShow() override;
    // Snapshots the boxes and loads the list from it; asked while a load
    // runs, it does so when that load ends.
    void update();

    // The key the list was last loaded with for a field (kodejenispembayaran,
    // kodebulan, kodeuraianpembayaran, kodeskelas); null before any load.
    QVariant listedKey(const QString &field) const { return m_listed.value(field); }

    LookupBox *typeBox = nullptr;    // cxLookupComboBox1
    LookupBox *monthBox = nullptr;   // "Bulan" / "Sampai Bulan"
    LookupBox *itemBox = nullptr;    // cxLookupComboBox2 "Uraian Pembayaran"
    LookupBox *classBox = nullptr;
    QPushButton *updateButton = nullptr;   // btnsimpan
    QPushButton *printButton = nullptr;    // RzBitBtn1

protected:
    // Filter bar, left to right in the order added. reportName is the
    // dataset under which the printout reads the snapshot of the box.
    void addTypeBox(PaymentKind kind);
    // upTo: the list takes every month up to the chosen one.
    void addMonthBox(const QString &name, const QString &caption, bool upTo = false);
    void addItemBox(const QString &reportName);
    void addClassBox(const QString &name, const QString &caption);
    // "Update" and "Print" with the window's template.
    void addUpdateAndPrint(const QString &templatePath);
    // The report's dataset for each snapshot box (after addPrintButton).
    void bindSnapshots();

    // select <columns> from <view> where school, year, and every snapshot
    // key of the boxes added, then <tail> (further conditions, order).
    ListQuery classQuery(const QString &columns, const QString &view, const QString &tail) const;
    // Called after the boxes came back from the opening load.
    virtual void boxesLoaded() {}

private:
    struct Choice {
        LookupBox *box;
        QString keyField;     // the column the list filters on
        QString rowKey;       // the key column of the box's rows
        QString nameField;    // the column shown
        QString op;           // how the list compares its column with the key
        QString reportName;   // the printout's dataset of the snapshot
        Dataset *rows;        // the box's rows (own or shared)
        Dataset *snapshot;    // one row: key and name as listed
        QString sql;          // own lists: the statement of the opening load
        QVariantList params;
    };
    LookupBox *addChoice(const QString &boxName, const QString &caption, Choice choice,
                         DataSource *source);
    void loadItems();
    static void chooseFirst(LookupBox *box);

    QList<Choice> m_choices;
    bool m_updatePending = false;   // asked while a load ran
    QVariantMap m_listed;
    Dataset *m_items = nullptr;
    DataSource *m_itemsSource = nullptr;
};

enum class ReportFamily {
    Arrears,   // who still owes, by name, with what was billed, paid and owed
    Recap      // what each student paid in the twelve months or installments
};

// The arrears or the recap of a class on one payment type of a kind (and a
// month or an item where the kind has one).
class KindReportWindow : public ClassReportWindow {
    Q_OBJECT
public:
    KindReportWindow(const WindowContext &context, const QString &className, const QString &caption,
                     ReportFamily family, PaymentKind kind, QWidget *parent = nullptr);

protected:
    ListQuery listQuery() const override;

private:
    ReportFamily m_family;
    PaymentKind m_kind;
};
