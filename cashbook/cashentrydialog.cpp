/*
 * Builds and runs one dialog for new and stored cash entries of each CashKind; the school kinds
 * also get a type list and an item list that follows the chosen type. prepareNew() or
 * prepareChange() fills the fields before use, then post() checks, asks about the date and saves
 * through a CashBookStore. A stored entry sets m_saved and accepts the dialog; any other outcome
 * of post() leaves it open.
 */
#include "cashbook/cashentrydialog.h"

#include "cashbook/cashform.h"
#include "data/dataset.h"
#include "kit/fardate.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"
#include "kit/oneshotaction.h"
#include "kit/queryhelpers.h"
#include "kit/savesubject.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CashEntryDialog::CashEntryDialog(const CashEntrySpec &spec, const WindowContext &context, QWidget *parent)
    : FormDialog(parent, spec.className, spec.caption, spec.clientSize), m_spec(spec), m_context(context)
{
    CashForm form(this, 15);
    dateEdit = form.addDate(QStringLiteral("cxDateEdit1"), QStringLiteral("Tanggal"));
    referenceEdit = form.addShown(QStringLiteral("cxTextEdit1"), QStringLiteral("No. Referensi"), 354);
    // For the treasurer's kinds none of this is built, which is why later code tests types, items,
    // typeBox and itemBox before use.
    if (isSchoolBook(spec.kind)) {
        types = new Dataset(QStringLiteral("adojenispembayaran"), this);
        m_typeSource = new DataSource(types, QStringLiteral("dsjenispembayaran"), this);
        items = new Dataset(QStringLiteral("adouraian"), this);
        m_itemSource = new DataSource(items, QStringLiteral("dsuraian"), this);
        typeBox = new LookupBox(this);
        typeBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
        typeBox->setDataSource(m_typeSource, QStringLiteral("jenispembayaran"));
        form.add(QStringLiteral("Jenis Pembayaran"), typeBox, 354);
        itemBox = new LookupBox(this);
        itemBox->setObjectName(QStringLiteral("cxLookupComboBox2"));
        itemBox->setDataSource(m_itemSource, QStringLiteral("uraianpembayaran"),
                               QStringLiteral("kodeuraianpembayaran"));
        form.add(QStringLiteral("Uraian Pembayaran"), itemBox, 354);
        // The handler queries the database, so it runs under guarded(), as the date handler below
        // does.
        connect(typeBox, &LookupBox::keyChanged, this, [this] { guarded([this] { loadItems(); }); });
    }
    descriptionEdit = form.addMemo(QStringLiteral("cxDBMemo1"), QStringLiteral("Keterangan"), 354, 61);
    amountEdit = form.addMoney(QStringLiteral("cxDBCurrencyEdit1"), QStringLiteral("Besar"), 121);
    postButton = form.addButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Post"));
    cancelButton = form.addButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Batal"));
    form.stretch();
    postAction = new OneShotAction(postButton, [this] { return post(); });
    postAction->waitForSavesOn(m_context.connection());
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(dateEdit, &QDateEdit::dateChanged, this, [this] { guarded([this] { dateChanged(); }); });
}

// A new store per call costs little: it holds a reference to the connection and three ids.
CashBookStore CashEntryDialog::store() const
{
    return CashBookStore(m_context.connection(), m_context.session);
}

// Payment and bookkeeping types of the school alike, and the shared row 1.
void CashEntryDialog::loadTypes()
{
    if (!types)
        return;
    OpenQuery(m_context.connection(), m_typeSource,
              QStringLiteral("select kode, jenispembayaran from tmjenispembayaran "
                             "where kode = 1 or kodesekolah = $1 order by kode"),
              {m_context.session.school});
    // The item query uses the type box's key, so it runs after the types are loaded.
    loadItems();
}

// The items the year's settings give the chosen type.
void CashEntryDialog::loadItems()
{
    if (!items)
        return;
    // While no type is chosen the key is null, which equals nothing in SQL, so the list comes out
    // empty.
    OpenQuery(m_context.connection(), m_itemSource,
              QStringLiteral("select kodeuraianpembayaran, uraianpembayaran from qruraianlook "
                             "where kodesekolah = $1 and kodethnpelajaran = $2 "
                             "and kodejenispembayaran = $3 order by uraianpembayaran"),
              {m_context.session.school, m_context.session.year, typeBox->keyValue()});
}

void CashEntryDialog::prepareNew()
{
    m_kode = 0;
    guarded([this] { loadTypes(); });
    // setDate() signals only if the date differs from the one shown. Blocking the signal and
    // calling dateChanged() directly asks for the number exactly once.
    const QSignalBlocker quiet(dateEdit);
    dateEdit->setDate(QDate::currentDate());
    guarded([this] { dateChanged(); });
}

bool CashEntryDialog::prepareChange(qint64 kode)
{
    StoredCash stored;
    // On false the entry could not be read or was not found, and no field has been touched yet.
    if (!guarded([&] { stored = store().entry(m_spec.kind, kode); }) || !stored.found)
        return false;
    m_kode = kode;
    guarded([this] { loadTypes(); });
    {
        // Showing the stored day is not a change by the user, so the date handler must not run.
        const QSignalBlocker quiet(dateEdit);
        dateEdit->setDate(stored.entry.date);
    }
    referenceEdit->setText(stored.nota);
    if (typeBox) {
        // Type before item, since the item list is loaded for the type's key.
        typeBox->setKeyValue(stored.entry.type);
        itemBox->setKeyValue(stored.entry.item);
    }
    descriptionEdit->setPlainText(stored.entry.description);
    amountEdit->setValue(stored.entry.amount);
    return true;
}

// A new entry's number follows its day; a changed one keeps its own.
void CashEntryDialog::dateChanged()
{
    // Two dialogs open for the same day may both show counter 0008; the one saved second gets
    // 0009.
    if (isInsert())
        referenceEdit->setText(store().proposal(m_spec.kind, dateEdit->date()).nota);
}

CashEntry CashEntryDialog::entry() const
{
    CashEntry e;
    e.date = dateEdit->date();
    e.description = descriptionEdit->toPlainText();
    e.amount = amountEdit->value();
    if (typeBox) {
        e.type = typeBox->keyValue();
        e.item = itemBox->keyValue();
    }
    return e;
}

bool CashEntryDialog::post()
{
    // read() can come back empty, which ends the post. Its amount replaces the one entry() picked
    // up, so the amount checked is the amount saved.
    const std::optional<Money> amount = amountEdit->read();
    if (!amount)
        return false;
    CashEntry e = entry();
    e.amount = *amount;
    // The store makes the same check, but asking here spares the user the date question for an
    // entry that cannot be stored and lets the focus move to the right field.
    const QString refused = CashBookStore::refusal(m_spec.kind, e);
    if (!refused.isEmpty()) {
        Messages::warning(refused);
        // Same order as in refusal(), so the focus matches the message shown.
        if (typeBox && e.type.isNull())
            typeBox->setFocus();
        else if (itemBox && e.item.isNull())
            itemBox->setFocus();
        else
            amountEdit->setFocus();
        return false;
    }
    if (!confirmDateNearToday(e.date))
        return false;
    SavedCash saved;
    // The first function saves and fills saved. When the second one runs, no result has arrived in
    // saved, so m_saved gets the key of the entry being changed, or the 0 that prepareNew() set.
    if (!guardedSave(m_context.connection(), this, SaveSubject(windowTitle(), referenceEdit->text()), [&] {
            saved = isInsert() ? store().add(m_spec.kind, e) : store().change(m_spec.kind, m_kode, e);
        }, [this] {
            // Stored after all: closed as after a post; the list behind reloads.
            m_saved = m_kode;
            accept();
        }))
        return false;
    if (!saved.refused.isEmpty()) {
        Messages::warning(saved.refused);
        return false;
    }
    m_saved = saved.kode;
    accept();
    return true;
}
