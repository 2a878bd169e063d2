/*
 * Runs the cashier's desk: find a student, show the receipt of a day, add payments to it, settle
 * and print it, send it or cancel it. m_receipt holds what is on screen and is replaced only in
 * showReceipt(), which also renews the counter, the number, the lines and the buttons. Settling
 * and cancelling go through guardedSave() with a second callback for a save found stored later; it
 * acts only if the window still shows the receipt concerned. The entry dialogs work on a copy of
 * the target and report each change through receiptChanged().
 */
#include "payments/desk/utransaksipembayaran.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/buttons.h"
#include "kit/dbgrideh.h"
#include "kit/fardate.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/queryhelpers.h"
#include "kit/unresolvedsaves.h"
#include "kit/report/report.h"
#include "kit/studentpanel.h"
#include "payments/desk/paymentstore.h"
#include "payments/desk/receipttext.h"
#include "payments/desk/ubayar.h"
#include "payments/desk/uangsuran.h"
#include "payments/desk/ubulanan.h"
#include "payments/desk/uperitem.h"
#include "payments/desk/usukarela.h"
#include "payments/desk/uentrydialog.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Tftransaksipembayaran::Tftransaksipembayaran(const WindowContext &context, QWidget *parent)
    : TabWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("Tftransaksipembayaran"));
    setWindowTitle(QStringLiteral("Transaksi Pembayaran"));

    studentPanel = new StudentPanel(context, QStringLiteral("Tfdtsiswa_transaksi"),
                                    QStringLiteral("RzBitBtn1"), this);
    studentPanel->setLookupByOwner(true);
    connect(studentPanel, &StudentPanel::barcodeEntered, this, &Tftransaksipembayaran::findStudent);

    dateEdit = new QDateEdit(QDate::currentDate(), this);
    dateEdit->setObjectName(QStringLiteral("cxDateEdit1"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    connect(dateEdit, &QDateEdit::dateChanged, this, &Tftransaksipembayaran::dateChanged);
    counterBox = new QSpinBox(this);
    counterBox->setObjectName(QStringLiteral("cxSpinEdit1"));
    counterBox->setRange(0, 999999);
    // A counter typed digit by digit is looked up once, when it is complete.
    counterBox->setKeyboardTracking(false);
    connect(counterBox, &QSpinBox::valueChanged, this, &Tftransaksipembayaran::counterChanged);
    notaEdit = new QLineEdit(this);
    notaEdit->setObjectName(QStringLiteral("cxTextEdit2"));
    notaEdit->setReadOnly(true);

    monthlyButton = newButton(QStringLiteral("RzBitBtn2"), QStringLiteral("Transaksi Bulanan"), this);
    installmentButton = newButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Transaksi Angsuran"), this);
    perItemButton = newButton(QStringLiteral("RzBitBtn4"), QStringLiteral("Transaksi Per Item"), this);
    voluntaryButton = newButton(QStringLiteral("RzBitBtn5"), QStringLiteral("Transaksi Sukarela"), this);
    connect(monthlyButton, &QPushButton::clicked, this, [this] { openEntry<Tfbulanan>(); });
    connect(installmentButton, &QPushButton::clicked, this, [this] { openEntry<Tfangsuran>(); });
    connect(perItemButton, &QPushButton::clicked, this, [this] { openEntry<Tfperitem>(); });
    connect(voluntaryButton, &QPushButton::clicked, this, [this] { openEntry<Tfsukarela>(); });

    lines = new Dataset(QStringLiteral("adoviewpembayaran"), this);
    m_linesSource = new DataSource(lines, QStringLiteral("dsviewpembayaran"), this);
    channels = new Dataset(QStringLiteral("adomelalui"), this);
    m_channelsSource = new DataSource(channels, QStringLiteral("dsmelalui"), this);
    linesGrid = new DBGridEh(this);
    linesGrid->setObjectName(QStringLiteral("DBGridEh1"));
    linesGrid->setColumns({{QStringLiteral("tgl"), QStringLiteral("Tanggal"), 110, GridFormat::Date},
                           {QStringLiteral("ket1"), QStringLiteral("Keterangan"), 301, GridFormat::Memo},
                           {QStringLiteral("debet"), QStringLiteral("Besar (Rp.)"), 126,
                            GridFormat::Currency, true}});
    linesGrid->setDataSource(m_linesSource);

    newReceiptButton = newBarButton(QStringLiteral("btnbaru"), QStringLiteral("Baru"), this);
    printButton = newBarButton(QStringLiteral("btnprint"), QStringLiteral("Print"), this);
    sendButton = newBarButton(QStringLiteral("btnkirimwa"), QStringLiteral("Kirim WA"), this);
    cancelButton = newBarButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"), this);
    closeButton = newBarButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    connect(newReceiptButton, &QPushButton::clicked, this, &Tftransaksipembayaran::startOver);
    connect(printButton, &QPushButton::clicked, this, &Tftransaksipembayaran::printReceipt);
    connect(sendButton, &QPushButton::clicked, this, &Tftransaksipembayaran::sendReceipt);
    connect(cancelButton, &QPushButton::clicked, this, &Tftransaksipembayaran::cancelReceipt);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto *receiptBoxes = new QFormLayout;
    receiptBoxes->addRow(QStringLiteral("Tanggal"), dateEdit);
    receiptBoxes->addRow(QStringLiteral("Ke"), counterBox);
    notaEdit->setMinimumWidth(notaEdit->fontMetrics().horizontalAdvance(QString(13, QLatin1Char('0'))) + 16);
    receiptBoxes->addRow(QStringLiteral("No. Nota"), notaEdit);
    auto *entries = new QVBoxLayout;
    entries->addLayout(receiptBoxes);
    for (QPushButton *b : {monthlyButton, installmentButton, perItemButton, voluntaryButton})
        entries->addWidget(b);
    entries->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(studentPanel, 1);
    top->addLayout(entries);
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {newReceiptButton, printButton, sendButton, cancelButton})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(linesGrid, 1);
    layout->addLayout(bar);

    receiptReport = new Report(this);
    receiptReport->load(QStringLiteral(":/reports/payments/kwitansi.json"));
    receiptReport->useContext(context);
    // The report is tied to the same datasets the window shows, so a print carries what
    // showReceipt() and the student panel loaded last; nothing is handed over when printing.
    receiptReport->setDataset(QStringLiteral("frxDBDataset1"), lines);
    receiptReport->setDataset(QStringLiteral("frxDBsiswa"), studentPanel->studentData());

    busyIndicator = new BusyIndicator(this);
    loader = new BackgroundLoad(this, busyIndicator, m_context.loadConnection());
    // A save's outcome can become known without any action in this window, so the buttons must
    // follow this signal as well as showReceipt().
    connect(&UnresolvedSaves::instance(), &UnresolvedSaves::changed, this, &Tftransaksipembayaran::enableActions);
    enableActions();
}

Tftransaksipembayaran::~Tftransaksipembayaran() = default;

// Built anew for each use, so it works with the connection and session the context holds at that
// moment.
CashierReads Tftransaksipembayaran::reads() const
{
    return CashierReads(m_context.connection(), m_context.session);
}

void Tftransaksipembayaran::FormShow()
{
    loader->start(LoadPlan()
                      .query(m_channelsSource, QStringLiteral("select kode, melalui from tmelalui order by kode"))
                      .finish([this](const LoadResult &) {
                          // enableActions() asks for this as well as for a student, so the buttons
                          // stay off until the load has ended.
                          m_loaded = true;
                          startOver();
                      }));
}

// A snapshot of the student, the day and the receipt on screen. Dialogs and late callbacks keep it
// while the window may move on, and compare it with the state they find later. A receipt key of 0
// means that nothing is stored yet.
ReceiptTarget Tftransaksipembayaran::target() const
{
    const std::optional<StudentRow> &student = studentPanel->current();
    return {{studentPanel->placement(), dateEdit->date(), m_receipt.counter, m_receipt.receipt, {}},
            m_receipt.nota,
            student ? student->row.value(QStringLiteral("nama")).toString() : QString()};
}

// The placement is compared as well as the key, because two students without a stored receipt both
// have key 0 and would otherwise count as the same.
bool Tftransaksipembayaran::showsReceipt(const ReceiptTarget &saved) const
{
    return studentPanel->current() && studentPanel->placement() == saved.placement
        && m_receipt.receipt == saved.heldReceipt;
}

void Tftransaksipembayaran::startOver()
{
    studentPanel->clear();
    m_balance = Money();
    // setDate() emits dateChanged before it returns; the flag makes dateChanged() ignore a change
    // that does not come from the cashier.
    m_showing = true;
    dateEdit->setDate(QDate::currentDate());
    m_showing = false;
    showReceipt(ReceiptOnScreen());
    studentPanel->barcodeEdit->setFocus();
}

void Tftransaksipembayaran::findStudent(const QString &barcode)
{
    guarded([&] {
        // The read comes before any change to the window: if it throws, the former student,
        // balance and receipt stay on screen together.
        const ScannedStudent scanned = reads().scan(barcode, dateEdit->date());
        studentPanel->show(scanned.student);
        m_balance = scanned.balance;
        // Without a match the empty receipt replaces the old one, so the former student's lines do
        // not stay under an empty panel.
        showReceipt(scanned.student ? scanned.receipt : ReceiptOnScreen());
    });
}

void Tftransaksipembayaran::dateChanged()
{
    if (m_showing || !studentPanel->current())
        return;
    // The counter on screen belongs to the former date, so 0 is passed to leave the choice of
    // receipt to the read.
    guarded([&] { showReceipt(reads().receipt(studentPanel->placement(), dateEdit->date(), 0)); });
}

// "Ke" set by hand: the stored receipt of that counter, or back to the next
// free one.
void Tftransaksipembayaran::counterChanged(int counter)
{
    // An empty barcode box counts as no student here, even while the panel still holds one. The
    // m_showing test keeps out the changes showReceipt() makes itself.
    if (m_showing || studentPanel->barcodeEdit->text().trimmed().isEmpty() || !studentPanel->current())
        return;
    guarded([&] { showReceipt(reads().receipt(studentPanel->placement(), dateEdit->date(), counter)); });
}

void Tftransaksipembayaran::showReceipt(const ReceiptOnScreen &receipt)
{
    m_receipt = receipt;
    // setValue() emits valueChanged at once when the number differs. Without the flag
    // counterChanged() would read the receipt again and call back into this method.
    m_showing = true;
    counterBox->setValue(int(receipt.counter));
    m_showing = false;
    notaEdit->setText(receipt.nota);
    lines->setRows(receipt.lines);
    enableActions();
}

void Tftransaksipembayaran::enableActions()
{
    const bool serving = m_loaded && studentPanel->current().has_value();
    // Sending needs only a student, since it changes nothing in the database, and so it stays
    // possible while a save is unresolved. Printing is with the guarded buttons below because an
    // unsettled receipt is settled on the way to the printer.
    sendButton->setEnabled(serving);
    // Nothing moves money while an earlier save's outcome is unknown.
    const bool writable = serving && !UnresolvedSaves::instance().isWaiting(m_context.connection());
    for (QPushButton *b : {monthlyButton, installmentButton, perItemButton, voluntaryButton, printButton,
                           cancelButton})
        b->setEnabled(writable);
}

// Dialog must derive from PaymentEntryDialog and take context, target and parent. The dialog can
// post several times before it closes; each post brings its receipt to showReceipt() while the
// dialog is still open.
template <class Dialog> void Tftransaksipembayaran::openEntry()
{
    if (!studentPanel->current())
        return;
    auto *dialog = new Dialog(m_context, target(), this);
    connect(dialog, &PaymentEntryDialog::receiptChanged, this, &Tftransaksipembayaran::showReceipt);
    runModal(dialog, false);
    // Read before the delete. It can differ from the target the dialog was opened with: a first
    // post turns a receipt key of 0 into the stored one and may bring a new counter and number.
    const ReceiptTarget posted = dialog->target();
    delete dialog;
    // Closed while its post's outcome was unknown: once stored, the receipt
    // comes here, where the window still shows that receipt of that student.
    UnresolvedSaves::instance().whenStored(m_context.connection(), this, [this, posted] {
        // target() is evaluated when the callback runs, so the comparison is with what the window
        // shows then, not with what it showed when the dialog closed.
        if (studentPanel->current() && posted.sameReceipt(target()))
            showReceipt(reads().receipt(posted.placement, posted.date, posted.counter));
    }, posted.subject().text());
}

// Works in a fixed order: read an unsettled receipt again, refuse an empty one, settle it through
// the payment dialog, then preview. A settled receipt skips both the reread and the dialog.
// Closing the dialog without settling ends here, with no preview.
void Tftransaksipembayaran::printReceipt()
{
    if (!studentPanel->current())
        return;
    // Another cashier may have posted into it or settled it since it was
    // shown: the dialog shows the total as it is, a settled receipt is only
    // printed again.
    if (m_receipt.receipt != 0 && !m_receipt.settled) {
        ReceiptOnScreen fresh;
        if (!guarded([&] { fresh = reads().receipt(m_receipt.receipt); }))
            return;
        if (fresh.receipt != 0)
            showReceipt(fresh);
    }
    // Tested after the reread, because showReceipt() may have replaced m_receipt with other lines.
    if (m_receipt.receipt == 0 || m_receipt.lines.isEmpty()) {
        Messages::warning(QStringLiteral("Belum Ada Pembayaran Pada Nota Ini"));
        return;
    }
    if (!m_receipt.settled) {
        Tfbayar pay(m_context, channels, m_receipt.total, m_balance,
                    [this](const Settlement &chosen) { return settle(chosen); }, this);
        // Lets the late callback in settle() accept the dialog when the settle proves stored after
        // all; runModal() then returns Accepted and the preview follows as usual.
        m_payDialog = &pay;
        if (runModal(&pay, false) != QDialog::Accepted)
            return;
    }
    previewReceipt();
}

// Called by the payment dialog for each confirmed "Ok". It returns nothing when the date was not
// confirmed or the save failed. A refusal by the store still returns a result, so the dialog can
// show the reason and the figures the server read.
std::optional<SettledReceipt> Tftransaksipembayaran::settle(Settlement settlement)
{
    if (!confirmDateNearToday(dateEdit->date()))
        return std::nullopt;
    // The dialog knows only channel and amounts; key and version come from the receipt on screen,
    // the one whose total the cashier saw.
    settlement.receipt = m_receipt.receipt;
    settlement.version = m_receipt.version;
    SettledReceipt settled;
    // Taken before the save and copied into the late callback, which may run when the window
    // already shows another receipt.
    const ReceiptTarget settling = target();
    if (!guardedSave(m_context.connection(), this, settling.subject(),
                     [&] { settled = PaymentStore(m_context.connection(), m_context.session).settle(settlement); },
                     [this, settling] {
                         // Settled after all: as after a settle, the receipt goes to
                         // print; a window that moved on to another is left alone.
                         if (!showsReceipt(settling))
                             return;
                         // Read into a local first, so m_balance keeps its value if the read
                         // throws.
                         Money balance;
                         const ReceiptOnScreen shown = reads().receipt(settling.heldReceipt, &balance);
                         m_balance = balance;
                         showReceipt(shown);
                         if (m_payDialog)
                             m_payDialog->accept();
                     }))
        return std::nullopt;
    // Settled or refused, the receipt and balance as the server read them;
    // a refusal that read nothing leaves both as they were.
    if (settled.balance)
        m_balance = *settled.balance;
    if (settled.shown.receipt != 0)
        showReceipt(settled.shown);
    return settled;
}

void Tftransaksipembayaran::previewReceipt()
{
    receiptReport->ShowReport(this);
}

// Sends the receipt as it is on screen, settled or not, without reading it again. Does nothing
// without a student or when the context offers no way to send.
void Tftransaksipembayaran::sendReceipt()
{
    if (!studentPanel->current() || !m_context.sendWhatsApp)
        return;
    const Dataset *school = m_context.letterhead;
    const QVariantMap &student = studentPanel->current()->row;
    ReceiptMessage message;
    // Without a letterhead the three school fields stay empty and the message is still sent.
    message.sekolah = school ? school->asString(QStringLiteral("sekolah")) : QString();
    message.kota = school ? school->asString(QStringLiteral("kota")) : QString();
    message.telp = school ? school->asString(QStringLiteral("telp")) : QString();
    message.noinduk = student.value(QStringLiteral("noinduk")).toString();
    message.nama = student.value(QStringLiteral("nama")).toString();
    message.skelas = student.value(QStringLiteral("skelas")).toString();
    for (int i = 0; i < m_receipt.lines.rowCount(); ++i)
        message.lines.append({m_receipt.lines.value(i, "ket1").toString(),
                              Money::fromVariant(m_receipt.lines.value(i, "debet"))});
    message.total = m_receipt.total;
    message.today = QDate::currentDate();

    // Filled in by a failed send. A failure that leaves the reason empty ends without a message.
    WhatsAppFailure why;
    const QString phone = student.value(QStringLiteral("nohp_wali")).toString();
    busyIndicator->start();
    const bool sent = m_context.sendWhatsApp(phone, receiptWhatsAppText(message), &why);
    busyIndicator->stop();
    if (sent) {
        Messages::information(QStringLiteral("Terkirim ke %1").arg(phone));
    } else if (!why.reason.isEmpty()) {
        // The guardian, the number and the reason; the address and the network's words as the detail.
        Messages::warning(QStringLiteral("Pesan WhatsApp tidak terkirim ke %1 %2 (%3): %4")
                              .arg(message.noinduk, message.nama, phone, why.reason),
                          QString(), why.detail);
    }
}

// Asks for a confirmation and then for the password before anything goes to the store; giving up
// at either step changes nothing. A receipt without lines has nothing to cancel.
void Tftransaksipembayaran::cancelReceipt()
{
    if (!studentPanel->current() || m_receipt.lines.isEmpty())
        return;
    if (!Messages::confirm(QStringLiteral("Ingin Membatalkan Pembayaran?")))
        return;
    // Tells a dismissed input box, which ends quietly, from a password entered wrongly, which gets
    // a message.
    bool ok = false;
    const QString password =
        Messages::input(QStringLiteral("Password"), QStringLiteral("Password"), QString(), true, &ok);
    if (!ok)
        return;
    if (password != m_context.session.settings.cancelPassword) {
        Messages::information(QStringLiteral("Password Tidak Sesuai"));
        return;
    }
    // The receipt as the cashier saw it: one settled or changed since is refused.
    const ReceiptOnScreen seen = m_receipt;
    // Captured by value in the late callback, since m_receipt may have been replaced by the time
    // the outcome is known.
    const ReceiptTarget cancelling = target();
    guardedSave(m_context.connection(), this, cancelling.subject(), [&] {
        const CancelledReceipt cancelled =
            PaymentStore(m_context.connection(), m_context.session).cancel(seen);
        // After a success the result is shown whatever its key, so an emptied receipt clears the
        // window. After a refusal it is shown only if the server read a receipt; otherwise the
        // screen keeps what it had.
        if (cancelled.refused.isEmpty() || cancelled.shown.receipt != 0)
            showReceipt(cancelled.shown);
        if (!cancelled.refused.isEmpty())
            Messages::warning(cancelled.refused);
    }, [this, cancelling] {
        // Cancelled after all: shown so where the window still shows that receipt.
        if (showsReceipt(cancelling))
            showReceipt(reads().receipt(cancelling.heldReceipt));
    });
}
