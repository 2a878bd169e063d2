/*
 * Runs the window that hands money of one payment type over to the treasurer under a bookkeeping
 * type. FormShow sets today's date and loads both type lists in the background; choosing a source
 * fetches its balance, and the date fetches a proposed number. A press of Setor reads the amount,
 * checks what the window shows, saves through CashBookStore and then refreshes balance and number.
 * The figures on screen can be out of date, so the store decides last.
 */
#include "cashbook/usetorbendahara.h"

#include "cashbook/cashbookstore.h"
#include "cashbook/cashform.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"
#include "kit/oneshotaction.h"
#include "kit/queryhelpers.h"
#include "kit/savesubject.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The window open() created last. QPointer turns null by itself when that window is destroyed, so
// open() then builds a new one instead of using a dangling pointer.
QPointer<Tfsetorbendahara> g_open;

LookupBox *typeBox(const QString &name, DataSource *source, QWidget *parent)
{
    auto *box = new LookupBox(parent);
    box->setObjectName(name);
    box->setDataSource(source, QStringLiteral("jenispembayaran"));
    return box;
}

} // namespace

Tfsetorbendahara::Tfsetorbendahara(const WindowContext &context, QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfsetorbendahara"), QStringLiteral("Setor ke Bendahara"),
                 {381, 511}),
      m_context(context)
{
    sources = new Dataset(QStringLiteral("adokeuangandari"), this);
    m_sourceSource = new DataSource(sources, QStringLiteral("dskeuangandari"), this);
    targets = new Dataset(QStringLiteral("adokeuanganke"), this);
    m_targetSource = new DataSource(targets, QStringLiteral("dskeuanganke"), this);

    CashForm form(this, 20);
    dateEdit = form.addDate(QStringLiteral("cxDateEdit1"), QStringLiteral("Tanggal"));
    referenceEdit = form.addShown(QStringLiteral("cxTextEdit1"), QStringLiteral("No. Referensi"), 341);
    sourceBox = typeBox(QStringLiteral("cxLookupComboBox1"), m_sourceSource, this);
    form.add(QStringLiteral("Dari Keuangan/Pembayaran"), sourceBox, 341);
    targetBox = typeBox(QStringLiteral("cxLookupComboBox2"), m_targetSource, this);
    form.add(QStringLiteral("Ke Keuangan"), targetBox, 341);
    availableEdit = form.addMoney(QStringLiteral("cxCurrencyEdit1"), QStringLiteral("Saldo Keuangan"), 341);
    availableEdit->setReadOnly(true);
    showReadOnly(availableEdit);
    descriptionEdit = form.addMemo(QStringLiteral("cxMemo1"), QStringLiteral("Keterangan"), 341, 83);
    amountEdit = form.addMoney(QStringLiteral("cxCurrencyEdit2"), QStringLiteral("Besar Setor"), 341);
    depositButton = form.addButton(QStringLiteral("RzBitBtn2"), QStringLiteral("Setor"));
    form.stretch();
    closeButton = form.addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    depositAction = new OneShotAction(depositButton, [this] { return deposit(); });
    // After a deposit the button stays held, so a repeated press cannot book the same money twice.
    // Typing an amount or choosing another type releases it; a new way of starting a deposit needs
    // a release of its own.
    depositAction->setHoldAfterDone(true);
    depositAction->waitForSavesOn(m_context.connection());
    depositAction->releaseOnTyping(amountEdit);
    connect(sourceBox, &LookupBox::keyChanged, depositAction, &OneShotAction::release);
    connect(targetBox, &LookupBox::keyChanged, depositAction, &OneShotAction::release);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(dateEdit, &QDateEdit::dateChanged, this, &Tfsetorbendahara::dateChanged);
    connect(sourceBox, &LookupBox::keyChanged, this, &Tfsetorbendahara::showAvailable);

    busyIndicator = new BusyIndicator(this);
    // The type lists are read over the load connection, while balance, number and saving use the
    // main one.
    loader = new BackgroundLoad(this, busyIndicator, m_context.loadConnection());
}

Tfsetorbendahara::~Tfsetorbendahara() = default;

Tfsetorbendahara *Tfsetorbendahara::open(const WindowContext &context)
{
    // An existing window is brought to the front with its contents kept; the context passed in
    // this time is not used.
    if (g_open) {
        g_open->raise();
        g_open->activateWindow();
        return g_open;
    }
    g_open = new Tfsetorbendahara(context);
    return g_open;
}

// The school's payment types to hand over from and its bookkeeping types
// to book under; the shared rows 0 and 1 are neither.
void Tfsetorbendahara::FormShow()
{
    {
        // setDate signals only when the date really changes. With the signal blocked and
        // dateChanged called once below, number and description are filled exactly once, even if
        // the box already held today.
        const QSignalBlocker quiet(dateEdit);
        dateEdit->setDate(QDate::currentDate());
    }
    dateChanged();
    // One statement serves both boxes: $2 is true for the types money comes from and false for
    // those it is booked under.
    const QString types = QStringLiteral("select kode, jenispembayaran from tmjenispembayaran "
                                         "where kodesekolah = $1 and ispembayaran = $2 order by kode");
    loader->start(LoadPlan()
                      .query(m_sourceSource, types, {m_context.session.school, true})
                      .query(m_targetSource, types, {m_context.session.school, false})
                      .finish([this](const LoadResult &) {
                          availableEdit->clear();
                          amountEdit->clear();
                      }));
}

void Tfsetorbendahara::dateChanged()
{
    showReference();
    // Each change of date replaces the whole description, including words the user typed. 5 March
    // 2024 gives "Setor Bendahara Tanggal 05/03/2024".
    descriptionEdit->setPlainText(QStringLiteral("Setor Bendahara Tanggal ")
                                  + dateEdit->date().toString(QStringLiteral("dd/MM/yyyy")));
}

void Tfsetorbendahara::showReference()
{
    guarded([this] {
        // Only a proposal for display: the number is not part of the Deposit handed to the store,
        // so the one shown is not binding.
        referenceEdit->setText(
            CashBookStore(m_context.connection(), m_context.session).depositProposal(dateEdit->date()).nota);
    });
}

void Tfsetorbendahara::showAvailable()
{
    guarded([this] {
        availableEdit->setValue(
            CashBookStore(m_context.connection(), m_context.session).available(sourceBox->keyValue()));
    });
}

// The checks of the window, in the order the user reads them, on what it
// shows; the store checks again on the figures as they are.
QString Tfsetorbendahara::refusal() const
{
    // The first failed check decides the message, so a later check may rely on the earlier ones.
    if (sourceBox->keyValue().isNull())
        return QStringLiteral("Pilih Dari Keuangan");
    if (targetBox->keyValue().isNull())
        return QStringLiteral("Pilih Ke Keuangan");
    if (availableEdit->value() <= Money())
        return QStringLiteral("Tidak ada saldo yang akan disetor");
    if (descriptionEdit->toPlainText().trimmed().isEmpty())
        return QStringLiteral("Isi Keterangan");
    if (amountEdit->value() <= Money())
        return QStringLiteral("Isi Besar Setor");
    // The full balance may be handed over: with 500 available, 500 passes and 501 is refused.
    if (amountEdit->value() > availableEdit->value())
        return QStringLiteral("Setor Lebih Besar Dari Saldo");
    return QString();
}

bool Tfsetorbendahara::deposit()
{
    // Comes before refusal(), since the checks and the deposit both take the amount from value().
    if (!amountEdit->read())
        return false;
    const QString refused = refusal();
    if (!refused.isEmpty()) {
        Messages::warning(refused);
        return false;
    }
    // The input is gathered once, so what is saved is what was just checked.
    const Deposit d{dateEdit->date(), sourceBox->keyValue(), targetBox->keyValue(),
                    descriptionEdit->toPlainText(), amountEdit->value()};
    SavedDeposit saved;
    // The first function saves during this call and may refer to locals. The second can run after
    // this call has ended, so it carries its own copy of the source type instead of referring to
    // d.
    if (!guardedSave(m_context.connection(), this,
                     SaveSubject(QStringLiteral("Setor Bendahara"), referenceEdit->text()),
                     [&] { saved = CashBookStore(m_context.connection(), m_context.session).deposit(d); },
                     [this, source = d.source] {
                         // Stored after all: as after a deposit, while the
                         // window still hands over that type's money.
                         if (sourceBox->keyValue() != source)
                             return;
                         deposited();
                         // No press is in progress here whose true result would hold the button,
                         // so it is held explicitly.
                         depositAction->hold();
                     }))
        return false;
    // A refusal by the store is not an error: guardedSave succeeds and the reason comes back as
    // text. The window's own checks had passed on the figures shown, so balance and number are
    // fetched again before the next try; the typed amount stays.
    if (!saved.refused.isEmpty()) {
        Messages::warning(saved.refused);
        showAvailable();
        showReference();
        return false;
    }
    deposited();
    return true;
}

void Tfsetorbendahara::deposited()
{
    // What is left now, and the number the next deposit would get.
    showAvailable();
    showReference();
    // Emptied: "Setor" waits for the next amount, typed here (a second
    // key press must not land on "Keluar").
    amountEdit->clear();
    amountEdit->setFocus();
}
