#pragma once
// What the four payment-entry dialogs share: the type of the dialog's kind
// and a second choice (month or item) on the left with "Sisa Tagihan" and
// "Dibayar", the dues on the right, the student's earlier payments below,
// and "Post" / "Keluar". "Post" checks the choices and the amount, then the
// dialog's own post runs in the payments store (one transaction: a refusal
// writes nothing). After a post the window's receipt is handed back through
// receiptChanged(), and the dialog stays open for further posts to the same
// receipt.
#include "kit/formdialog.h"
#include "kit/windowcontext.h"
#include "payments/desk/cashierreads.h"
#include "payments/desk/entrystore.h"
#include "payments/desk/paymentstore.h"
#include "payments/desk/receipttarget.h"

class BackgroundLoad;
class BusyIndicator;
class DBGridEh;
class DataSource;
class Dataset;
class LoadPlan;
class LookupBox;
class MoneyEdit;
class OneShotAction;
class QPushButton;

class PaymentEntryDialog : public FormDialog {
    Q_OBJECT
public:
    struct Kind {
        const char *className;
        const char *caption;
        QSize size;
        const char *typeFlag;        // tmjenispembayaran column of the kind
        qint64 placeholderType;      // the fixed row listed first, never payable
        const char *secondLabel;     // "Bulan", "Uraian Pembayaran"; nullptr: none
        const char *secondMissing;   // message when the second choice is empty
        bool showsOutstanding;       // "Sisa Tagihan"
        const char *typeLabel = "Jenis Pembayaran";
    };

    PaymentEntryDialog(const WindowContext &context, const ReceiptTarget &target, const Kind &kind,
                       QWidget *parent = nullptr);

    const ReceiptTarget &target() const { return m_target; }
    BackgroundLoad *backgroundLoad() const { return loader; }

public slots:
    // "Post" as pressed once; true when it posted.
    bool post();

signals:
    void receiptChanged(const ReceiptOnScreen &receipt);

protected:
    void FormShow() override;

    // Lists of the dialog's own loaded with the types when it is shown.
    virtual void planShow(LoadPlan &) {}
    virtual void shown() {}
    virtual void typeChosen() {}
    virtual void secondChosen() {}
    // The dialog's post, with the choices checked and the amount above 0.
    virtual PostedReceipt postEntry(Money paid) = 0;
    // What a post, refused or not, changes besides the receipt: the
    // history, and what is owed.
    virtual void refresh() {}
    // What the database holds of the receipt, after a post the server
    // told stored only later.
    void reloadReceipt();

    const WindowContext &context() const { return m_context; }
    qint64 chosenType() const;
    QVariant chosenSecond() const;
    // "Sisa Tagihan" and "Dibayar" both take what is owed (after a post
    // only "Sisa Tagihan": "Dibayar" stays empty for the next amount).
    void setOwed(Money owed);
    bool isPosting() const { return m_posting; }
    DataSource *secondSource() const { return m_secondSource; }
    void setSecondList(Dataset *list, const QString &sourceName, const QString &nameField,
                       const QString &keyField = QStringLiteral("kode"));
    // The dues grid of a whole type: name, fee, discount, what is due.
    void showTypeDues();
    // The receipt, the chosen type and item and the amount, for EntryStore.
    EntryPayment entryPayment(Money paid) const;
    // The earlier payments of the chosen item of the type.
    void loadItemHistory();
    // The earlier payments of the chosen type, now or in a background plan.
    void loadTypeHistory();
    void planTypeHistory(LoadPlan &plan);
    DataSource *duesSource() const { return m_duesSource; }

    LookupBox *secondBox;         // cxLookupComboBox2; nullptr when the kind has none
    MoneyEdit *outstandingEdit;   // cxCurrencyEdit1, "Sisa Tagihan"; nullptr when not shown
    DBGridEh *duesGrid;           // DBGridEh2
    OneShotAction *postAction;    // the press of "Post"
    BackgroundLoad *loader;

    Dataset *dues;      // what the student owes for the choice
    Dataset *history;   // the student's payments of the type

private:
    LookupBox *typeBox;           // cxLookupComboBox1, "Jenis Pembayaran"
    MoneyEdit *paidEdit;          // cxCurrencyEdit2, "Dibayar"
    DBGridEh *historyGrid;        // DBGridEh1
    QPushButton *postButton;      // btnsimpan
    QPushButton *closeButton;     // RzBitBtn1
    BusyIndicator *busyIndicator;
    Dataset *types;     // the payable types of the kind

    WindowContext m_context;
    ReceiptTarget m_target;
    Kind m_kind;
    DataSource *m_typesSource;
    DataSource *m_duesSource;
    DataSource *m_historySource;
    DataSource *m_secondSource = nullptr;
    bool m_posting = false;   // a post and its refresh are under way
};
