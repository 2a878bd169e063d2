/*
 * Lists the school's student discounts and surcharges, imports them from Excel sheets, and edits
 * or deletes single rows. Choosing a type sets the months and the item list, and the type, item
 * and name search narrow the grid through listQuery(). Opened files are gathered as text in the
 * in-memory sheetRows until importRows() passes them to a DiscountStore with the chosen type, item
 * and months, reports the outcome and empties them. Edits go through the Tfeditpotongan dialog,
 * which reads the amounts while the window does the saving.
 */
#include "payments/setup/uspotongansiswa.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/xlsreader.h"
#include "kit/buttons.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/moneyedit.h"
#include "kit/queryhelpers.h"
#include "kit/savesubject.h"
#include "kit/searchpattern.h"
#include "payments/setup/discountstore.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Counted from 0, so the two rows above it are passed over.
constexpr int kFirstSheetRow = 2;   // row 3 of the sheet
// In the order of the sheet's columns: readFile appends its cells by position, so the two must
// agree.
const char *const kSheetFields[] = {"noinduk", "nama", "kelas", "potongan", "tambahan"};   // B to F

// The columns of the gathered rows: the five cells, then the file name, the sheet's row number and
// whether all five cells could be read. readFile fills them in just this order. The amounts are
// kept as text so that a wrong one can be quoted in the report.
RowSet emptySheet()
{
    RowSet table;
    for (const char *f : kSheetFields)
        table.columns.append({QString::fromLatin1(f), QMetaType::QString});
    table.columns.append({QStringLiteral("file"), QMetaType::QString});
    table.columns.append({QStringLiteral("baris"), QMetaType::Int});
    table.columns.append({QStringLiteral("terbaca"), QMetaType::Bool});
    return table;
}

// An amount cell as the import reads it: a number cell that is a whole
// amount as its digits, any other number as all its digits (a fraction or an
// exponent the import then refuses), text as typed.
QString amountText(const XlsCell &cell)
{
    if (!cell.number)
        return cell.text;
    // A cell holding the number 150000 becomes "150000", without an exponent or separators.
    if (const std::optional<Money> whole = Money::fromWholeNumber(*cell.number))
        return QString::number(whole->rupiah());
    // Seventeen significant digits are enough to tell any two doubles apart, so no fraction is
    // rounded away. The point becomes a comma because "." separates thousands when the amount is
    // read: 1234.5 turns into "1234,5" and is refused instead of being taken for another amount.
    return QString::number(*cell.number, 'g', 17).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A listed row's save by what it is: the item, the month and the discount,
// and whose ("Setting Potongan Siswa, SPP Juli Rp. 50.000 (Budi)").
QString rowSubject(const QString &work, const QVariantMap &row, Money discount)
{
    QStringList what;
    // Blank parts are left out, so a row without a month name gives just the item and the amount,
    // with no double space between them.
    for (const QString &part : {row.value(QStringLiteral("uraianpembayaran")).toString(),
                                row.value(QStringLiteral("bulan")).toString(), discount.formatRp()})
        if (!part.trimmed().isEmpty())
            what << part.trimmed();
    return saveSubject(work, what.join(QLatin1Char(' ')), row.value(QStringLiteral("nama")).toString());
}

} // namespace

// Shows the listed row's details read-only and its two amounts for editing. The dialog writes
// nothing itself; editRow does that once it is accepted.
Tfeditpotongan::Tfeditpotongan(const QVariantMap &row, QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfeditpotongan"), QStringLiteral("Edit Potongan"), QSize(428, 463))
{
    auto *form = new QFormLayout;
    // The second names are columns selected by the window's listQuery(); a column dropped there
    // would leave its box here empty.
    const std::pair<const char *, const char *> shown[] = {
        {"No Induk", "noinduk"}, {"Nama", "nama"}, {"Kelas", "skelas"},
        {"Jenis Pembayaran", "jenispembayaran"}, {"Uraian Pembayaran", "uraianpembayaran"}, {"Bulan", "bulan"}};
    for (const auto &[caption, field] : shown) {
        auto *box = new QLineEdit(row.value(QString::fromLatin1(field)).toString(), this);
        box->setReadOnly(true);
        form->addRow(QString::fromLatin1(caption), box);
    }
    discountEdit = new MoneyEdit(this);
    discountEdit->setObjectName(QStringLiteral("cxCurrencyEdit2"));
    discountEdit->setValue(Money::fromVariant(row.value(QStringLiteral("besar"))));
    form->addRow(QStringLiteral("Besar Potongan"), discountEdit);
    surchargeEdit = new MoneyEdit(this);
    surchargeEdit->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    surchargeEdit->setValue(Money::fromVariant(row.value(QStringLiteral("tambahan"))));
    form->addRow(QStringLiteral("Besar Tambahan"), surchargeEdit);

    saveButton = newButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Simpan"), this);
    cancelButton = newButton(QStringLiteral("RzBitBtn2"), QStringLiteral("Batal"), this);
    // The amounts are read before the question is asked, so the user is not asked to confirm an
    // update that would then be refused. By the time the dialog is accepted, both m_discount and
    // m_surcharge hold what was typed.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (readAmounts() && Messages::confirm(QStringLiteral("Anda ingin Update?")))
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(saveButton);
    bar->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(bar);
}

// The boxes as typed, by the import's rules: a refused amount is said and
// keeps the dialog open on its box.
bool Tfeditpotongan::readAmounts()
{
    // Each box is paired with the member it fills, and captions follows the same order.
    const std::pair<MoneyEdit *, Money *> boxes[] = {{discountEdit, &m_discount}, {surchargeEdit, &m_surcharge}};
    const QString captions[] = {QStringLiteral("Besar Potongan"), QStringLiteral("Besar Tambahan")};
    for (int i = 0; i < 2; ++i) {
        // Takes the box's text rather than its value, so something that is no amount reaches the
        // check as typed and can be quoted in the message.
        const QString problem = DiscountStore::readAmount(captions[i], boxes[i].first->text(), boxes[i].second);
        if (!problem.isEmpty()) {
            Messages::warning(problem);
            // The first refused box gets the focus and the second is not read. A discount already
            // stored in its member does no harm, as the next press on save reads both boxes again.
            boxes[i].first->setFocus();
            return false;
        }
    }
    return true;
}

// Builds the controls and their connections without loading data; FormShow fills the types and
// months. The choices, the sheet grid and its buttons sit together in one panel that is added as a
// single filter.
Tfspotongansiswa::Tfspotongansiswa(const WindowContext &context, QWidget *parent)
    : ListWindow(context, QStringLiteral("Tfspotongansiswa"), QStringLiteral("Setting Potongan Siswa"), parent)
{
    types = new Dataset(QStringLiteral("adojenispembayaran"), this);
    items = new Dataset(QStringLiteral("adouraian"), this);
    sheetRows = new Dataset(QStringLiteral("FDMemTable1"), this);
    // Gives the dataset its columns before the grid is bound to it, and readFile copies these
    // columns when it adds rows.
    sheetRows->setRows(emptySheet());

    typeBox = new LookupBox(this);
    typeBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    typeBox->setDataSource(new DataSource(types, QStringLiteral("dsjenispembayaran"), this),
                           QStringLiteral("jenispembayaran"));
    // A new type reloads the item list and the grid, so it goes through typeChosen; a new item
    // just narrows the grid and calls reload directly.
    connect(typeBox, &LookupBox::keyChanged, this, [this] { guarded([this] { typeChosen(); }); });
    itemBox = new LookupBox(this);
    itemBox->setObjectName(QStringLiteral("cxLookupComboBox2"));
    // The key field is named because the items query selects kodeuraianpembayaran and has no kode
    // column.
    itemBox->setDataSource(new DataSource(items, QStringLiteral("dsuraian"), this),
                           QStringLiteral("uraianpembayaran"), QStringLiteral("kodeuraianpembayaran"));
    connect(itemBox, &LookupBox::keyChanged, this, [this] { reload(); });
    monthList = new QListWidget(this);
    monthList->setObjectName(QStringLiteral("RzCheckList1"));
    // Top to bottom with wrapping lays the months out in columns within the fixed size.
    monthList->setFlow(QListView::TopToBottom);
    monthList->setWrapping(true);
    monthList->setFixedSize(200, 130);

    sheetGrid = new DBGridEh(this);
    sheetGrid->setColumns({{QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 90},
                           {QStringLiteral("nama"), QStringLiteral("Nama"), 160},
                           {QStringLiteral("kelas"), QStringLiteral("Kelas"), 80},
                           // The cells' text: money when it is an amount, else as read.
                           {QStringLiteral("potongan"), QStringLiteral("Besar|Potongan"), 90, GridFormat::Currency},
                           {QStringLiteral("tambahan"), QStringLiteral("Besar|Tambahan"), 90, GridFormat::Currency}});
    sheetGrid->setDataSource(new DataSource(sheetRows, QStringLiteral("DataSource1"), this));
    sheetGrid->setMinimumSize(520, 180);
    openButton = newButton(QStringLiteral("btntambah"), QStringLiteral("Open"), this);
    importButton = newButton(QStringLiteral("btnhapus"), QStringLiteral("Import"), this);
    // An empty path means no file was chosen, and the rows already gathered stay as they are.
    connect(openButton, &QPushButton::clicked, this, [this] {
        const QString path = Messages::openFile(QStringLiteral("Buka File Excel"), QStringLiteral("xls (*.xls)"));
        if (!path.isEmpty())
            readFile(path);
    });
    connect(importButton, &QPushButton::clicked, this, [this] { guarded([this] { importRows(); }); });

    // "Nama Siswa" under the months, as wide as the choices, so a name shows whole.
    searchEdit = newSearchBox(QStringLiteral("cxTextEdit1"));
    auto *choices = new QFormLayout;
    choices->addRow(QStringLiteral("Jenis Pembayaran"), typeBox);
    choices->addRow(QStringLiteral("Uraian Pembayaran"), itemBox);
    choices->addRow(QStringLiteral("Bulan"), monthList);
    choices->addRow(new QLabel(QStringLiteral("Nama Siswa"), this));
    choices->addRow(searchEdit);
    auto *sheetButtons = new QVBoxLayout;
    sheetButtons->addWidget(openButton);
    sheetButtons->addWidget(importButton);
    sheetButtons->addStretch();
    auto *panel = new QWidget(this);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(choices);
    panelLayout->addWidget(sheetGrid, 1);
    panelLayout->addLayout(sheetButtons);
    addFilter(QString(), panel, 1);

    grid->setColumns({{QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 90},
                      {QStringLiteral("nama"), QStringLiteral("Nama"), 180},
                      {QStringLiteral("skelas"), QStringLiteral("Kelas"), 90, GridFormat::Memo},
                      {QStringLiteral("jenispembayaran"), QStringLiteral("Jenis Pembayaran"), 140},
                      {QStringLiteral("uraianpembayaran"), QStringLiteral("Uraian Pembayaran"), 140},
                      {QStringLiteral("bulan"), QStringLiteral("Bulan"), 80},
                      {QStringLiteral("besar"), QStringLiteral("Besar|Potongan (Rp.)"), 110, GridFormat::Currency},
                      {QStringLiteral("tambahan"), QStringLiteral("Besar|Tambahan (Rp.)"), 110,
                       GridFormat::Currency}});
    editButton = addButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Edit"), [this] { editRow(); });
    deleteButton = addButton(QStringLiteral("RzBitBtn2"), QStringLiteral("Hapus"), [this] { removeRow(); });
}

// Drops the sheet rows left from an earlier showing, then loads the types and months. The months
// must be in the list before typeChosen runs, since it ticks or clears the entries it finds there.
void Tfspotongansiswa::FormShow()
{
    sheetRows->setRows(emptySheet());
    guarded([this] {
        // isbulanan is selected for typeChosen, which looks it up in this dataset instead of
        // asking the server again.
        OpenQuery(context().connection(), types,
                  QStringLiteral("select kode, jenispembayaran, isbulanan from tmjenispembayaran "
                                 "where kode = 1 or kodesekolah = $1 order by kode"),
                  {session().school});
        // The range keeps out month 0, which is what the store writes for types that are not
        // monthly and is not something to tick.
        const RowSet months = Dataset::fetch(context().connection(),
            QStringLiteral("select kode, bulan from tmbulan where kode between 1 and 12 order by kode"));
        monthList->clear();
        for (int i = 0; i < months.rowCount(); ++i) {
            auto *entry = new QListWidgetItem(months.value(i, "bulan").toString(), monthList);
            // The month's key rides along with its entry, so tickedMonths need not rely on names
            // or positions.
            entry->setData(Qt::UserRole, months.value(i, "kode"));
            entry->setCheckState(Qt::Unchecked);
        }
        // Brings the ticks and the item list in line with whatever the type box holds now.
        typeChosen();
    });
    ListWindow::FormShow();
}

// A monthly type ticks all twelve months; any other has none to tick.
void Tfspotongansiswa::typeChosen()
{
    // locate moves the dataset to the chosen type, and asBool then reads that current row, so the
    // order of the two matters. With no type chosen or found, the type counts as not monthly.
    const bool monthly = types->locate(QStringLiteral("kode"), typeBox->keyValue())
        && types->asBool(QStringLiteral("isbulanan"));
    for (int i = 0; i < monthList->count(); ++i)
        monthList->item(i)->setCheckState(monthly ? Qt::Checked : Qt::Unchecked);
    // Unticked and disabled together, so tickedMonths gives an empty list for such a type and the
    // user cannot change that.
    monthList->setEnabled(monthly);
    // A null choice becomes key 0 here.
    OpenQuery(context().connection(), items,
              QStringLiteral("select kodeuraianpembayaran, uraianpembayaran from qruraianlook "
                             "where kodesekolah = $1 and kodethnpelajaran = $2 and kodejenispembayaran = $3 "
                             "order by uraianpembayaran"),
              {session().school, session().year, typeBox->keyValue().toLongLong()});
    // Comes after the item list has been replaced, as listQuery reads the item box as well as the
    // type box.
    reload();
}

QList<qint64> Tfspotongansiswa::tickedMonths() const
{
    // The keys come in list order, which FormShow loaded by kode.
    QList<qint64> months;
    for (int i = 0; i < monthList->count(); ++i)
        if (monthList->item(i)->checkState() == Qt::Checked)
            months << monthList->item(i)->data(Qt::UserRole).toLongLong();
    return months;
}

// Every month of the rows is listed, month 0 of the types that are not monthly too.
ListWindow::ListQuery Tfspotongansiswa::listQuery() const
{
    // The school is $1; each further condition takes the next number.
    ListQuery q{QStringLiteral("select kode, noinduk, nama, skelas, jenispembayaran, uraianpembayaran, bulan, "
                               "besar, tambahan from qrvpotongan where kodesekolah = $1"),
                {session().school}};
    // The value is appended first, so the size of the list is already its placeholder number. With
    // a type and a name but no item, the type becomes $2 and the name $3.
    const auto add = [&q](const QString &condition, const QVariant &value) {
        q.params << value;
        q.sql += condition.arg(q.params.size());
    };
    if (!typeBox->keyValue().isNull())
        add(QStringLiteral(" and kodejenispembayaran = $%1"), typeBox->keyValue());
    if (!itemBox->keyValue().isNull())
        add(QStringLiteral(" and kodeuraianpembayaran = $%1"), itemBox->keyValue());
    // A search of blanks adds no condition. The empty escape switches off LIKE's escape character,
    // so a backslash in the pattern stands for itself.
    if (!searchEdit->text().trimmed().isEmpty())
        add(QStringLiteral(" and upper(nama) like $%1 escape ''"), searchPattern(searchEdit->text().trimmed()));
    // Sorting by kodebulan keeps a student's months in key order instead of by the alphabet of
    // their names.
    q.sql += QStringLiteral(" order by nama, kodejenispembayaran, kodeuraianpembayaran, kodebulan");
    return q;
}

// Adds a file's rows to those already gathered, so several files can be opened and imported
// together. False means the file could not be read.
bool Tfspotongansiswa::readFile(const QString &path)
{
    XlsSheet sheet;
    QString error;
    // On failure nothing has been added yet: the dataset is replaced in one go at the end.
    if (!sheet.read(path, &error)) {
        Messages::warning(QStringLiteral("File %1 tidak dapat dibaca: %2.").arg(QFileInfo(path).fileName(), error));
        return false;
    }
    // Works on a copy that starts with the rows of files opened before.
    RowSet table = sheetRows->rows();
    for (int r = kFirstSheetRow; r < sheet.rowCount(); ++r) {
        QVector<QVariant> values;
        // A row is blank just when its five cells were all readable and empty. One unreadable cell
        // therefore keeps the row, with readable false, so that the import can report it instead
        // of dropping it unseen.
        bool readable = true, blank = true;
        for (int c = 1; c <= 5; ++c) {   // B to F
            const XlsCell cell = sheet.cell(r, c);
            readable = readable && cell.readable;
            blank = blank && cell.readable && cell.text.trimmed().isEmpty();
            // Columns 4 and 5 are the discount and the surcharge; the others keep the cell's text.
            values << (c >= 4 ? amountText(cell) : cell.text);
        }
        // An empty row is passed over, not taken for the end, so rows below a gap are still read.
        // It does not count as skipped in the report.
        if (blank)
            continue;
        // r counts from 0, so r = 2 is stored as row 3, the number the user sees in the sheet.
        values << QFileInfo(path).fileName() << r + 1 << readable;
        table.rows.append(values);
    }
    sheetRows->setRows(table);
    return true;
}

// Turns the gathered rows into one request, lets the store write it and tells the user what
// happened to each skipped row. It runs inside guarded(), and an exception from the store leaves
// before the sheet rows are cleared.
void Tfspotongansiswa::importRows()
{
    DiscountImport request;
    // The choices are not checked here: an empty box is sent as 0, and the store's refusal carries
    // the message.
    request.type = typeBox->keyValue().toLongLong();
    request.item = itemBox->keyValue().toLongLong();
    request.months = tickedMonths();
    QList<DiscountOutcome::Row> unreadable;
    for (int r = 0; r < sheetRows->recordCount(); ++r) {
        // The last value is the row's place among all gathered rows. File and row number are for
        // the reader; this place is what the skipped rows are sorted by.
        const SheetRowRef source{sheetRows->valueAt(r, QStringLiteral("file")).toString(),
                                 sheetRows->valueAt(r, QStringLiteral("baris")).toInt(), r};
        // Such rows are held back from the store, because their text may not be what the sheet
        // says, and join its skipped rows afterwards.
        if (!sheetRows->valueAt(r, QStringLiteral("terbaca")).toBool()) {
            unreadable.append({source, QStringLiteral("sel tidak terbaca")});
            continue;
        }
        request.rows.append({source, sheetRows->valueAt(r, QStringLiteral("noinduk")).toString(),
                             sheetRows->valueAt(r, QStringLiteral("potongan")).toString(),
                             sheetRows->valueAt(r, QStringLiteral("tambahan")).toString()});
    }
    // Both lists must be empty to say there is no data. When every row is unreadable the import
    // still runs with no rows, so the choices are checked and the unreadable rows get reported.
    if (request.rows.isEmpty() && unreadable.isEmpty()) {
        Messages::information(QStringLiteral("Belum ada data untuk diimpor. Buka file Excel dahulu."));
        return;
    }
    DiscountOutcome outcome =
        DiscountStore(context().connection(), session().school, session().year).import(request);
    // Returns before the sheet rows are cleared, so the user can correct the choice and press
    // Import again without reopening the files.
    if (!outcome.refused.isEmpty()) {
        Messages::warning(outcome.refused);
        return;
    }
    outcome.skipped << unreadable;
    // Puts the store's reasons and the unreadable rows into one order: if the store skipped places
    // 1 and 4 and place 2 was unreadable, the report reads 1, 2, 4, even across several files.
    std::stable_sort(outcome.skipped.begin(), outcome.skipped.end(),
                     [](const auto &a, const auto &b) { return a.source.index < b.source.index; });
    QStringList report{QStringLiteral("Proses Selesai"),
                       QStringLiteral("%1 baris ditulis, %2 baris dilewati.")
                           .arg(outcome.written)
                           .arg(outcome.skipped.size())};
    if (!outcome.skipped.isEmpty()) {
        report << QString() << QStringLiteral("Baris yang dilewati:");
        for (const DiscountOutcome::Row &s : outcome.skipped)
            report << s.source.line(s.text);
    }
    if (!outcome.alreadyPaid.isEmpty()) {
        report << QString()
               << QStringLiteral("Ditulis untuk yang sudah dibayar (potongannya menjadi kelebihan bayar):");
        // The text names the months already paid and is empty for a type that is not monthly,
        // where the row's source alone is enough.
        for (const DiscountOutcome::Row &p : outcome.alreadyPaid)
            report << (p.text.isEmpty() ? p.source.text() : p.source.line(p.text));
    }
    // Cleared once the import has been committed, so a second press finds nothing to import again.
    // The grid is reloaded before the message, which leaves the new amounts listed behind it.
    sheetRows->setRows(emptySheet());
    reload();
    Messages::information(report.join(QLatin1Char('\n')));
}

void Tfspotongansiswa::editRow()
{
    // A copy of the row, so its values stay the same while the dialog is open and during the save,
    // whatever happens to the list.
    const QVariantMap row = currentRow();
    if (row.isEmpty())
        return;
    Tfeditpotongan dialog(row, this);
    if (runModal(&dialog, false) != QDialog::Accepted)
        return;
    const QVariant kode = row.value(QStringLiteral("kode"));
    // The subject names the new discount from the dialog, not the one still listed. The save
    // captures the dialog and the key by reference, and both live until this method returns.
    saveListedRow(kode, rowSubject(windowTitle(), row, dialog.discount()), [&] {
        DiscountStore(context().connection(), session().school, session().year)
            .update(kode.toLongLong(), dialog.discount(), dialog.surcharge());
    }, [this] { reload(); });
}

void Tfspotongansiswa::removeRow()
{
    const QVariantMap row = currentRow();
    // The empty row is tested first, so without a selected row no question appears.
    if (row.isEmpty() || !Messages::confirm(QStringLiteral("Anda ingin hapus?")))
        return;
    const QVariant kode = row.value(QStringLiteral("kode"));
    // A deletion is described by the discount stored in the row, as there is no new amount.
    saveListedRow(kode, rowSubject(windowTitle(), row, Money::fromVariant(row.value(QStringLiteral("besar")))), [&] {
        DiscountStore(context().connection(), session().school, session().year).remove(kode.toLongLong());
    }, [this] { reload(); });
}
