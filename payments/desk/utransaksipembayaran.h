#pragma once
// "Transaksi Pembayaran": the cashier's screen. The cashier scans or picks a
// student, gets the next receipt number of that day (or steps "Ke" back to
// reopen an earlier receipt), posts fees through the entry dialogs, settles
// and prints the roll receipt, sends it to the guardian by WhatsApp, or
// cancels the receipt's lines. The window keeps its own current student;
// without one nothing can be posted, settled, printed or sent.
#include "kit/tabwindow.h"
#include "kit/windowcontext.h"
#include "payments/desk/cashierreads.h"
#include "payments/desk/paymentstore.h"
#include "payments/desk/receipttarget.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class BackgroundLoad;
class BusyIndicator;
class DBGridEh;
class DataSource;
class Dataset;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class Report;
class StudentPanel;

class Tftransaksipembayaran : public TabWindow {
    Q_OBJECT
public:
    explicit Tftransaksipembayaran(const WindowContext &context, QWidget *parent = nullptr);
    ~Tftransaksipembayaran() override;

    StudentPanel *studentPanel;
    QDateEdit *dateEdit;           // "Tanggal"
    QSpinBox *counterBox;          // "Ke"
    QLineEdit *notaEdit;           // "No. Nota"
    QPushButton *monthlyButton;
    QPushButton *installmentButton;
    QPushButton *perItemButton;
    QPushButton *voluntaryButton;
    DBGridEh *linesGrid;           // DBGridEh1
    QPushButton *newReceiptButton; // "Baru"
    QPushButton *printButton;
    QPushButton *sendButton;       // "Kirim WA"
    QPushButton *cancelButton;     // "Batal"
    QPushButton *closeButton;
    BusyIndicator *busyIndicator;
    BackgroundLoad *loader;
    Report *receiptReport;         // "BUKTI PEMBAYARAN", 75 mm roll

    // The lines of the receipt on screen (qrvpembayaran columns).
    Dataset *lines;
    // The payment channels (tmelalui), loaded when the window opens.
    Dataset *channels;

    const ReceiptOnScreen &receipt() const { return m_receipt; }
    ReceiptTarget target() const;
    Money balance() const { return m_balance; }

    void FormShow() override;

public slots:
    void startOver();                          // "Baru"
    void findStudent(const QString &barcode);  // Enter in the barcode box, or a pick
    void printReceipt();                       // "Print": settle once, then the roll receipt
    void sendReceipt();                        // "Kirim WA"
    void cancelReceipt();                      // "Batal"

private:
    void showReceipt(const ReceiptOnScreen &receipt);
    void counterChanged(int counter);
    void dateChanged();
    template <class Dialog> void openEntry();
    // The pay dialog's settle step.
    std::optional<SettledReceipt> settle(Settlement settlement);
    void previewReceipt();
    void enableActions();
    // The window still shows the receipt saved (the same student and header).
    bool showsReceipt(const ReceiptTarget &saved) const;
    CashierReads reads() const;

    WindowContext m_context;
    DataSource *m_linesSource;
    DataSource *m_channelsSource;
    ReceiptOnScreen m_receipt;
    Money m_balance;
    QPointer<QDialog> m_payDialog;   // "Bayar", while it is open
    bool m_showing = false;   // the boxes are being set from a read
    bool m_loaded = false;    // the opening load is done
};
