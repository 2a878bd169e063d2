/*
 * Shows the cash book rows of a date range and starts adding, changing and deleting entries from
 * them. The base window supplies the date range and the reload button; the list window narrows the
 * query to one kind, and its subclasses supply the dialog. Changing and deleting first pass the
 * current row through chosenEntry, where 0 means stop. The column and SQL builders are shared, so
 * a field named in a column must also be selected by cashBookRows.
 */
#include "cashbook/cashlist.h"

#include "cashbook/cashentrydialog.h"
#include "kit/daterange.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"

CashBookWindow::CashBookWindow(const WindowContext &context, const QString &className, const QString &caption,
                               const QList<GridColumn> &columns, QWidget *parent)
    : ListWindow(context, className, caption, parent)
{
    dates = addDateRange();
    grid->setColumns(columns);
    updateButton = addButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Update"), [this] { reload(); });
}

QList<GridColumn> cashColumns(const QList<int> &widths, const QString &referenceTitle,
                              const QString &textField, const QList<GridColumn> &amounts, int petugasWidth)
{
    // value() gives 0 for a width the caller left out instead of failing on a short list.
    QList<GridColumn> columns{
        {QStringLiteral("tgl"), QStringLiteral("Tanggal"), widths.value(0), GridFormat::Date},
        {QStringLiteral("nota"), referenceTitle, widths.value(1), GridFormat::Memo},
        {textField, QStringLiteral("Keterangan"), widths.value(2), GridFormat::Memo},
    };
    columns += amounts;
    if (petugasWidth > 0)
        columns.append({QStringLiteral("namauser"), QStringLiteral("Petugas"), petugasWidth});
    return columns;
}

GridColumn amountColumn(const QString &field, int width)
{
    // The title hangs on the field name alone: "debet" becomes Debet, and whatever else is passed
    // is titled Kredit.
    GridColumn column{field,
                      field == QLatin1String("debet") ? QStringLiteral("Debet") : QStringLiteral("Kredit"),
                      width, GridFormat::Currency};
    column.footerSum = true;
    return column;
}

CashListWindow::CashListWindow(const CashListSpec &spec, const WindowContext &context, QWidget *parent)
    : CashBookWindow(context, spec.className, spec.caption, spec.columns, parent), m_spec(spec)
{
    addEntryButton = addButton(QStringLiteral("btnsimpan"), QStringLiteral("Tambah"), [this] { addEntry(); });
    editButton = addButton(QStringLiteral("btnedit"), QStringLiteral("Edit"), [this] { editEntry(); });
    deleteButton = addButton(QStringLiteral("RzBitBtn2"), QStringLiteral("Hapus"), [this] { deleteEntry(); });
    printButton = addPrintButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"), spec.report);
}

QString cashBookRows(bool schoolBook, const QString &more)
{
    // Both statements name their columns tgl, nota, debet, kredit, ismasuk, kept and namauser
    // alike, so the windows can treat the books the same; only the description differs, ket3 here
    // and ket below. The extra condition lands before "order by", must begin with " and", and
    // numbers its own parameters from $4.
    if (schoolBook)
        return QStringLiteral("select kode, tgl, nota, ket3, debet, kredit, ismasuk, ispembayaran as kept, "
                              "kodeuser, namauser from qrpembukuan where kodesekolah = $1 "
                              "and tgl >= $2 and tgl <= $3%1 order by tgl, nota, kode")
            .arg(more);
    // The left join keeps rows whose user is not found, with an empty name; a null issetor counts
    // as not kept.
    return QStringLiteral("select b.kode, b.tgl, b.nota, b.ket, coalesce(b.debet, 0) as debet, "
                          "coalesce(b.kredit, 0) as kredit, b.ismasuk, coalesce(b.issetor, false) as kept, "
                          "b.kodeuser, u.nama as namauser from tbukubendahara b "
                          "left join tuser u on u.kode = b.kodeuser where b.kodesekolah = $1 "
                          "and b.tgl >= $2 and b.tgl <= $3%1 order by b.tgl, b.kode")
        .arg(more);
}

ListWindow::ListQuery CashListWindow::listQuery() const
{
    // The values stand in the order of $1 to $4, so the direction must stay last to match the
    // added condition.
    return {cashBookRows(isSchoolBook(m_spec.kind), QStringLiteral(" and ismasuk = $4")),
            {session().school, dates->tgl1(), dates->tgl2(), isCashIn(m_spec.kind)}};
}

qint64 CashListWindow::chosenEntry(const QString &refused) const
{
    // Returns 0 both without a current row and for a kept row; only the second case can show a
    // message.
    const QVariantMap row = currentRow();
    if (row.isEmpty())
        return 0;
    if (row.value(QStringLiteral("kept")).toBool()) {
        if (!refused.isEmpty())
            Messages::warning(refused);
        return 0;
    }
    return row.value(QStringLiteral("kode")).toLongLong();
}

void CashListWindow::addEntry()
{
    CashEntryDialog *dialog = newDialog();
    dialog->prepareNew();
    openEntry(dialog);
}

void CashListWindow::editEntry()
{
    const qint64 kode = chosenEntry(m_spec.editRefused);
    if (kode == 0)
        return;
    CashEntryDialog *dialog = newDialog();
    // The entry may be gone since the list was read; the dialog is then dropped without being
    // opened.
    if (!dialog->prepareChange(kode)) {
        delete dialog;
        return;
    }
    openEntry(dialog);
}

void CashListWindow::deleteEntry()
{
    const qint64 kode = chosenEntry(m_spec.deleteRefused);
    // The key is tested first, so the question is not asked when there is nothing to delete.
    if (kode == 0 || !Messages::confirm(QStringLiteral("Anda ingin hapus data?")))
        return;
    if (guarded([&] { CashBookStore(context().connection(), session()).remove(m_spec.kind, kode); }))
        reload();
}
