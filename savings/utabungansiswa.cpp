/*
 * Runs the savings counter: pick a student, record a deposit or withdrawal, see the new balance
 * and print the receipt. record() gets a proposed number, runs the dialog and passes the result to
 * showSaved(), which notes the movement's key and lets showMovements() read the row and the
 * balance back from the database. m_movement is that key, 0 for none. A save whose outcome is
 * still unknown when its dialog closes is followed in the background and ends in storedLater(),
 * which shows it or keeps it until its student is current again.
 */
#include "savings/utabungansiswa.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "kit/buttons.h"
#include "kit/daterange.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/report/report.h"
#include "kit/studentpanel.h"
#include "kit/unresolvedsaves.h"
#include "savings/udebettabungan.h"
#include "savings/ukredittabungan.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tftabungansiswa::Tftabungansiswa(const WindowContext &context, QWidget *parent)
    : TabWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("Tftabungansiswa"));
    setWindowTitle(QStringLiteral("Tabungan Siswa"));

    studentPanel = new StudentPanel(context, QStringLiteral("Tfdtsiswa_tabungan"),
                                    QStringLiteral("RzBitBtn1"), this);
    dateEdit = newDateEdit(QStringLiteral("cxDateEdit1"), this);
    balanceEdit = new QLineEdit(this);
    balanceEdit->setObjectName(QStringLiteral("saldo"));
    balanceEdit->setReadOnly(true);
    balanceEdit->setAlignment(Qt::AlignRight);
    // Wide enough for a negative twelve-digit amount in the current font, plus 16 pixels for the
    // margins.
    balanceEdit->setMinimumWidth(balanceEdit->fontMetrics().horizontalAdvance(QStringLiteral("Rp -999.999.999.999")) + 16);
    depositButton = newButton(QStringLiteral("RzBitBtn2"), QStringLiteral("Debet"), this);
    withdrawButton = newButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Kredit"), this);
    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("Tanggal"), dateEdit);
    right->addRow(QStringLiteral("Saldo"), balanceEdit);
    right->addRow(depositButton);
    right->addRow(withdrawButton);
    auto *top = new QHBoxLayout;
    top->addWidget(studentPanel, 1);
    top->addLayout(right);

    movements = new Dataset(QStringLiteral("UniQuery1"), this);
    movementSource = new DataSource(movements, QStringLiteral("UniDataSource1"), this);
    grid = new DBGridEh(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setColumns({{QStringLiteral("tgl"), QStringLiteral("Tanggal"), 100, GridFormat::Date},
                      {QStringLiteral("nota"), QStringLiteral("No. Referensi"), 140},
                      {QStringLiteral("ket"), QStringLiteral("Keterangan"), 300, GridFormat::Memo},
                      {QStringLiteral("besar"), QStringLiteral("Besar"), 130, GridFormat::Currency, true}});
    grid->setDataSource(movementSource);

    newMovementButton = newButton(QStringLiteral("btntambah"), QStringLiteral("Baru"), this);
    cancelButton = newButton(QStringLiteral("btnhapus"), QStringLiteral("Batal"), this);
    // A recorded movement is not taken back here.
    cancelButton->setEnabled(false);
    printButton = newButton(QStringLiteral("RzBitBtn6"), QStringLiteral("Print"), this);
    auto *closeButton = newButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(newMovementButton);
    bar->addWidget(cancelButton);
    bar->addWidget(printButton);
    bar->addStretch();
    bar->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(bar);

    // A copy apart from the panel's own dataset: it is filled when a movement is listed, so the
    // receipt keeps that movement's student even if the panel moves on to another.
    m_receiptStudent = new Dataset(QStringLiteral("adosiswalookup"), this);
    receipt = new Report(this);
    receipt->setObjectName(QStringLiteral("frxReport1"));
    receipt->load(QStringLiteral(":/reports/savings/kwitansitabungan.json"));
    receipt->useContext(context);
    // The receipt prints the dataset behind the grid, which showMovements() fills with the one
    // movement by key.
    receipt->setDataset(QStringLiteral("frxDBDataset1"), movements);
    receipt->setDataset(QStringLiteral("frxDBsiswa"), m_receiptStudent);

    // Each change of student passes through showMovements(), including the one caused by clear().
    connect(studentPanel, &StudentPanel::studentChanged, this, &Tftabungansiswa::showMovements);
    connect(depositButton, &QPushButton::clicked, this, &Tftabungansiswa::deposit);
    connect(withdrawButton, &QPushButton::clicked, this, &Tftabungansiswa::withdraw);
    connect(newMovementButton, &QPushButton::clicked, this, &Tftabungansiswa::newMovement);
    connect(printButton, &QPushButton::clicked, this, &Tftabungansiswa::print);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void Tftabungansiswa::FormShow()
{
    newMovement();
}

// Back to the state before a first movement, with today's date.
void Tftabungansiswa::newMovement()
{
    dateEdit->setDate(QDate::currentDate());
    m_nota.clear();
    // Reset before the panel is cleared: clear() runs showMovements() through studentChanged(),
    // and with the old key it would open the previous movement again.
    m_movement = 0;
    m_receiptStudent->clear();
    studentPanel->clear();   // shows the empty list and no balance
    studentPanel->barcodeEdit->setFocus();
}

// Brings the list and the balance in line with m_movement and the current student. It runs on each
// change of student and after each save.
void Tftabungansiswa::showMovements()
{
    const qint64 student = studentPanel->student();
    // A movement confirmed while another student was current is shown now and then forgotten, so
    // it appears once. It is copied into the members before the erase, which ends the entry's
    // life.
    if (const auto late = m_storedLater.constFind(student); late != m_storedLater.cend()) {
        listMovement(*late);
        m_storedLater.erase(late);
    }
    try {
        // By its key: a number may be stored twice (older data).
        if (m_movement == 0)
            movements->clear();
        else
            movements->open(m_context.connection(),
                            QStringLiteral("select kode, kodesiswa, tgl, nota, ket, besar, isdebet "
                                           "from qvtabungan where kode = $1"),
                            {m_movement});
        // No student gives an empty box, while a student without savings gets a formatted zero.
        // The balance is read after the list inside one try, so if opening the list fails the old
        // balance text stays.
        balanceEdit->setText(student ? SavingsStore(m_context.connection(), m_context.session)
                                           .balance(student)
                                           .format()
                                     : QString());
    } catch (const DbError &e) {
        Messages::databaseError(e);
    }
}

void Tftabungansiswa::deposit()
{
    // record() takes ownership of the dialog and deletes it on each of its return paths.
    record(new Tfdebettabungan(m_context, this), SavingsKind::Deposit);
}

void Tftabungansiswa::withdraw()
{
    record(new Tfkredittabungan(m_context, this), SavingsKind::Withdrawal);
}

// Checks that there is a student, proposes a number, runs the dialog and follows up its result.
// The dialog comes in already built, so each early return has to delete it.
void Tftabungansiswa::record(MovementDialog *dialog, SavingsKind kind)
{
    const qint64 student = studentPanel->student();
    if (student == 0) {
        delete dialog;
        Messages::warning(QStringLiteral("Siswa Belum Dipilih"));
        studentPanel->barcodeEdit->setFocus();
        return;
    }
    MovementDialog::Prepared prepared;
    prepared.student = student;
    // The date is read once, so the proposed number and the movement prepared in the dialog belong
    // to the same day.
    prepared.date = dateEdit->date();
    prepared.studentName = studentPanel->current()->row.value(QStringLiteral("nama")).toString();
    try {
        // Only a proposal, read without a lock; the number finally stored can differ, which is why
        // the result is taken from the dialog afterwards.
        prepared.number = SavingsStore(m_context.connection(), m_context.session)
                              .proposal(student, prepared.date, kind);
    } catch (const DbError &e) {
        delete dialog;
        Messages::databaseError(e);
        return;
    }
    dialog->prepare(prepared);
    // The dialog must outlive these branches: its saved result, its unresolved movement and its
    // subject text are all read before the delete. The callback holds copies of the movement and
    // the proposed number, because it may run after both the dialog and this call are gone.
    if (runModal(dialog, false) == QDialog::Accepted) {
        showSaved(dialog->saved());
    } else if (const std::optional<SavingsMovement> movement = dialog->unresolved()) {
        // Closed while its outcome was unknown: followed here.
        UnresolvedSaves::instance().whenStored(m_context.connection(), this,
            [this, movement = *movement, proposed = prepared.number] { storedLater(movement, proposed); },
            dialog->subject().text());
    }
    delete dialog;
}

// Runs once an unresolved save is known to be stored, at a time when the counter may already serve
// another student.
void Tftabungansiswa::storedLater(const SavingsMovement &movement, const SavingsNumber &proposed)
{
    // Found by key now: the proposed number may be another clerk's by then.
    const SavedMovement saved = SavingsStore(m_context.connection(), m_context.session).stored(movement, proposed);
    // Shown at once only if its student is still current; otherwise it waits under the student's
    // key for showMovements(). Without a movement found there is nothing to keep.
    if (studentPanel->student() == movement.student)
        showSaved(saved);
    else if (saved.kode != 0)
        m_storedLater.insert(movement.student, saved);
}

// listMovement() has to come first, since showMovements() opens the list by the key it sets. The
// balance is read again as well, not computed here.
void Tftabungansiswa::showSaved(const SavedMovement &saved)
{
    listMovement(saved);
    showMovements();
}

// Needs a current student, because the optional is dereferenced unchecked. The callers ensure it:
// each gets here only with a nonzero student in the panel.
void Tftabungansiswa::listMovement(const SavedMovement &saved)
{
    m_nota = saved.nota;
    m_movement = saved.kode;
    // Taken as a snapshot now, so later changes in the panel do not alter the receipt's student.
    m_receiptStudent->setRows(rowSetOf(studentPanel->current()->row));
}

// Prints from the listed movement, so a receipt can be repeated until "Baru" or another movement
// replaces it.
void Tftabungansiswa::print()
{
    receipt->ShowReportIfRows(movements, this);
}
