/*
 * Edits the fee settings of the session's school and year, with four lookup boxes and an amount.
 * The table kLookups builds both the boxes and their grid columns. On saving, refusal() checks the
 * boxes first, then writeRow gathers them through setting() and passes them to a PaymentSetupStore
 * made for that call; a delete takes the same way with the key alone.
 */
#include "payments/setup/uspembayaran.h"

#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/moneyedit.h"

namespace {

// One lookup: the box member to fill, its label, the shared list behind it and its grid column.
struct Lookup {
    // A pointer to member, so the constructor's loop can assign each public box without a branch
    // per box.
    LookupBox *Tfspembayaran::*box;
    const char *label;
    SharedList list;
    const char *nameField;   // in the list, and the grid column that shows it
    const char *keyField;
    int width;               // of the grid column
};

// The order sets the object names cxDBLookupComboBox1 to 4 as well as the order of the boxes and
// grid columns.
const Lookup kLookups[] = {
    {&Tfspembayaran::levelBox, "Kelas", SharedList::Levels, "kelas", "kodekelas", 69},
    {&Tfspembayaran::majorBox, "Jurusan", SharedList::Majors, "jurusan", "kodejurusan", 61},
    {&Tfspembayaran::typeBox, "Jenis Pembayaran", SharedList::PaymentTypes, "jenispembayaran",
     "kodejenispembayaran", 89},
    {&Tfspembayaran::itemBox, "Uraian Pembayaran", SharedList::PaymentItems, "uraianpembayaran",
     "kodeuraianpembayaran", 87},
};

} // namespace

Tfspembayaran::Tfspembayaran(const WindowContext &context, QWidget *parent)
    : MasterDataWindow({QStringLiteral("Tfspembayaran"), QStringLiteral("Setting Pembayaran"),
                        {660, 460}, QStringLiteral("tspembayaran"), 281},
                       context, parent)
{
    int number = 0;
    for (const Lookup &l : kLookups) {
        const QString field = QString::fromLatin1(l.nameField);
        // The counter rises before use, so the first box is number 1.
        this->*l.box = addLookupEditor(QStringLiteral("cxDBLookupComboBox%1").arg(++number),
                                       QString::fromLatin1(l.label), l.list, field,
                                       QString::fromLatin1(l.keyField));
        grid->addColumn({field, QString::fromLatin1(l.label), l.width});
    }
    amountEdit = new MoneyEdit;
    amountEdit->setObjectName(QStringLiteral("cxDBCurrencyEdit1"));
    amountEdit->setCaption(QStringLiteral("Besar"));
    addEditor(QStringLiteral("Besar"), amountEdit);
    amountEdit->bindTo(binder(), QStringLiteral("besar"));
    grid->addColumn({QStringLiteral("besar"), QStringLiteral("Besar (Rp.)"), 100, GridFormat::Currency});
}

// Payment settings whose type, if any, is a payment type.
MasterDataWindow::ListQuery Tfspembayaran::listQuery() const
{
    // The left join keeps a setting that has no type, where j.ispembayaran is null and coalesce
    // counts it as true. A setting whose type is marked false drops out.
    return {QStringLiteral("select s.kode, s.kodesekolah, s.kodethnpelajaran, s.kodekelas, "
                           "s.kodejurusan, s.kodejenispembayaran, s.kodeuraianpembayaran, s.besar "
                           "from tspembayaran s "
                           "left join tmjenispembayaran j on j.kode = s.kodejenispembayaran "
                           "where s.kodesekolah = $1 and s.kodethnpelajaran = $2 and s.ispembayaran "
                           "and coalesce(j.ispembayaran, true) order by s.kode"),
            {session().school, session().year}};
}

FeeSetting Tfspembayaran::setting() const
{
    // The values follow FeeSetting's field order: level, major, type, item, amount. Three
    // neighbours are interchangeable QVariants to the compiler, so a swap would go unnoticed.
    return {levelBox->keyValue(), majorBox->keyValue(), typeBox->keyValue(), itemBox->keyValue(),
            amountEdit->value()};
}

// A text that is no amount is refused before the setting's own checks; the
// box keeps it for correction.
QString Tfspembayaran::refusal() const
{
    // This test comes first because setting() takes value(), which cannot tell the caller that the
    // text was no amount.
    if (!amountEdit->amount()) {
        amountEdit->setFocus();
        return MoneyEdit::refusal(amountEdit->caption());
    }
    return PaymentSetupStore::refusal(setting());
}

// Made afresh for each use, so it takes the session's school and year as they are at that moment.
PaymentSetupStore Tfspembayaran::store() const
{
    return PaymentSetupStore(context().connection(), session().school, session().year);
}

// The whole setting is written from the boxes, which refusal() has let through.
bool Tfspembayaran::writeRow(const QVariant &kode, const QVariantMap &)
{
    // A null key means a new setting and becomes 0, the store's sign for an insert. The result is
    // false when the store refused the setting or found no row to change.
    return store().save(kode.isNull() ? 0 : kode.toLongLong(), setting()).kode != 0;
}

bool Tfspembayaran::deleteRow(const QVariant &kode)
{
    return store().remove(kode.toLongLong());
}
