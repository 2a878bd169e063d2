/*
 * Collects student rows from Excel sheets in an in-memory table, shows them in a grid and passes
 * them to ImportStore in the background. Files opened one after another add up until a finished
 * import empties the table. Each row also carries its file, its sheet line and its unreadable
 * columns in fields the grid does not show, from which the report names the source. Rows with an
 * unreadable cell are not sent to the store but reported as skipped.
 */
#include "records/uimportsiswa.h"

#include "data/dataset.h"
#include "data/xlsreader.h"
#include "kit/buttons.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "records/backgroundstore.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The sheet's columns B to H, read from row 3 down; rows 1 and 2 are titles.
struct SheetField {
    const char *field;
    int column;   // from 0: B is 1
    // A pointer to the ImportRow member, so that one loop in importRows() can fill every field.
    QString ImportRow::*value;
};
// One entry ties a table field to its sheet column and ImportRow member. The order counts too:
// emptyTable() and readFile() both follow it, so a new field added here reaches both.
const SheetField kFields[] = {
    {"barcode", 1, &ImportRow::barcode},
    {"noinduk", 2, &ImportRow::noinduk},
    {"nama", 3, &ImportRow::nama},
    {"kelas", 4, &ImportRow::kelas},
    {"alamat", 5, &ImportRow::alamat},
    {"wali", 6, &ImportRow::wali},
    {"nohp", 7, &ImportRow::nohp},
};
// Counted from 0, so index 2 is the sheet's row 3.
const int kFirstRow = 2;
// A report lists this many rows of each kind and counts the rest.
const int kListed = 50;

QString columnLetter(int column)
{
    // Holds for columns 0 to 25 only, which have a single letter: 4 gives E.
    return QString(QChar('A' + column));
}

// The layout of a table row: the sheet fields, then file, line and unreadable columns. Values are
// matched to columns by position, so readFile() must append them in this same order.
RowSet emptyTable()
{
    RowSet rows;
    for (const SheetField &f : kFields)
        rows.columns.append({QString::fromLatin1(f.field), QMetaType::QString});
    rows.columns.append({QStringLiteral("file"), QMetaType::QString});
    rows.columns.append({QStringLiteral("baris"), QMetaType::Int});
    rows.columns.append({QStringLiteral("takterbaca"), QMetaType::QString});
    return rows;
}

} // namespace


Tfimportsiswa::Tfimportsiswa(const WindowContext &context, QWidget *parent)
    : TabWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("Tfimportsiswa"));
    setWindowTitle(QStringLiteral("Import Data Siswa"));

    sheetRows = new Dataset(QStringLiteral("FDMemTable1"), this);
    sheetSource = new DataSource(sheetRows, QStringLiteral("DataSource1"), this);

    grid = new DBGridEh(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setRowLines(3);
    grid->setColumns({
        {QStringLiteral("barcode"), QStringLiteral("Barcode"), 100},
        {QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 100},
        {QStringLiteral("nama"), QStringLiteral("Nama"), 200},
        {QStringLiteral("kelas"), QStringLiteral("Kelas"), 140},
        {QStringLiteral("alamat"), QStringLiteral("Alamat"), 240, GridFormat::Memo},
        {QStringLiteral("wali"), QStringLiteral("Nama Wali"), 160},
        {QStringLiteral("nohp"), QStringLiteral("No. HP"), 110},
    });
    grid->setDataSource(sheetSource);

    openButton = newButton(QStringLiteral("btnsimpan"), QStringLiteral("Open Excel"), this);
    importButton = newButton(QStringLiteral("btnedit"), QStringLiteral("Import"), this);
    closeButton = newButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    connect(openButton, &QPushButton::clicked, this, &Tfimportsiswa::openExcel);
    connect(importButton, &QPushButton::clicked, this, &Tfimportsiswa::importRows);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto *bar = new QHBoxLayout;
    bar->addWidget(openButton);
    bar->addWidget(importButton);
    bar->addStretch();
    bar->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(bar);

    busyIndicator = new BusyIndicator(this);
    importLoad = new BackgroundLoad(this, busyIndicator, m_context.loadConnection());
}

void Tfimportsiswa::FormShow()
{
    // Gives the table its columns, with no rows, before a file is opened.
    sheetRows->setRows(emptyTable());
}

bool Tfimportsiswa::isBusy() const
{
    return importLoad->isRunning();
}

void Tfimportsiswa::setBusy(bool busy)
{
    // The close button is disabled as well, so it cannot close the window during an import.
    for (QPushButton *b : {openButton, importButton, closeButton})
        b->setEnabled(!busy);
}

void Tfimportsiswa::openExcel()
{
    // The disabled button already stops a click; this also stops a direct call, which would add
    // rows that the finishing import then clears.
    if (isBusy())
        return;
    const QString path =
        Messages::openFile(QStringLiteral("Buka File Excel"), QStringLiteral("Excel (*.xls)"));
    if (!path.isEmpty())
        readFile(path);
}

bool Tfimportsiswa::readFile(const QString &path)
{
    XlsSheet sheet;
    QString error;
    // On failure the method returns before the table is touched, so rows of earlier files stay.
    if (!sheet.read(path, &error)) {
        Messages::warning(QStringLiteral("File %1 tidak dapat dibaca: %2.")
                              .arg(QFileInfo(path).fileName(), error));
        return false;
    }

    // Starts from the rows already collected, so another file is appended to them. Opening the
    // same file twice therefore lists its rows twice.
    RowSet table = sheetRows->rows().columnCount() ? sheetRows->rows() : emptyTable();
    for (int r = kFirstRow; r < sheet.rowCount(); ++r) {
        QVector<QVariant> row;
        QStringList unreadable;
        bool blank = true;
        for (const SheetField &f : kFields) {
            const XlsCell cell = sheet.cell(r, f.column);
            if (!cell.readable)
                unreadable << columnLetter(f.column);
            // An unreadable cell counts as content. Otherwise a row whose only filled cell cannot
            // be read would pass for an empty line and vanish without being reported.
            if (!cell.text.isEmpty() || !cell.readable)
                blank = false;
            row.append(cell.text);
        }
        if (blank)   // an empty line of the sheet is no student
            continue;
        row.append(QFileInfo(path).fileName());
        row.append(r + 1);
        // Unreadable cells in C and E give "C, E"; an empty text marks the row as fit to import.
        row.append(unreadable.join(QStringLiteral(", ")));
        table.rows.append(row);
    }
    sheetRows->setRows(table);
    return true;
}

void Tfimportsiswa::importRows()
{
    if (isBusy())
        return;
    if (sheetRows->isEmpty()) {
        Messages::information(QStringLiteral("Belum ada data siswa untuk diimpor. "
                                             "Buka file Excel dahulu."));
        return;
    }
    QList<ImportRow> rows;
    QList<ImportOutcome::Skipped> unreadable;
    for (int r = 0; r < sheetRows->recordCount(); ++r) {
        // The table index r goes along because file and line alone do not give the order across
        // several files; the report sorts by it.
        const SheetRowRef source{sheetRows->valueAt(r, QStringLiteral("file")).toString(),
                                 sheetRows->valueAt(r, QStringLiteral("baris")).toInt(), r};
        const QString cells = sheetRows->valueAt(r, QStringLiteral("takterbaca")).toString();
        // One unreadable cell holds back the whole row, so a student is not stored with a value
        // silently missing.
        if (!cells.isEmpty()) {
            unreadable.append({source, QStringLiteral("sel kolom %1 tidak terbaca").arg(cells)});
            continue;
        }
        ImportRow row;
        row.source = source;
        for (const SheetField &f : kFields)
            row.*f.value = sheetRows->valueAt(r, QString::fromLatin1(f.field)).toString();
        rows.append(row);
    }

    const qint64 school = m_context.session.school;
    const qint64 year = m_context.session.year;
    // The work captures copies of the keys and rows instead of the window, so nothing it reads can
    // change meanwhile. The unreadable rows stay out of it and travel with the callback that
    // receives the outcome.
    runStoreInBackground<ImportOutcome>(
        importLoad, m_context.connection(),
        [school, year, rows](Connection &db) { return ImportStore(db, school, year).import(rows); },
        [this](bool busy) { setBusy(busy); },
        [this, unreadable](const ImportOutcome &imported) {
            ImportOutcome outcome = imported;
            outcome.skipped = unreadable + outcome.skipped;
            // Joining puts all unreadable rows before the store's own, so they are sorted back
            // into table order. Unreadable rows 1 and 4 with skipped rows 0 and 3 come out as 0,
            // 1, 3, 4.
            std::stable_sort(outcome.skipped.begin(), outcome.skipped.end(),
                             [](const ImportOutcome::Skipped &a, const ImportOutcome::Skipped &b) {
                                 return a.source.index < b.source.index;
                             });
            // Emptying the table keeps a second press of the import button from sending the same
            // rows again.
            sheetRows->setRows(emptyTable());
            report(outcome);
        });
}

void Tfimportsiswa::report(const ImportOutcome &outcome)
{
    // Rows of existing students count as imported too. With 5 created, 3 updated and 2 skipped the
    // text gives 8 imported, 5 new, 3 existing and 2 skipped.
    const int imported = int(outcome.created.size() + outcome.updated.size());
    QString text = QStringLiteral("Import selesai: %1 baris diimpor (%2 siswa baru, %3 siswa yang "
                                  "sudah ada), %4 baris dilewati.")
                       .arg(imported)
                       .arg(outcome.created.size())
                       .arg(outcome.updated.size())
                       .arg(outcome.skipped.size());
    // Appends a titled list to the text, or nothing, not even the title, when there are no lines.
    // Of 53 lines the first 50 are written and the last line counts the other 3.
    auto list = [&text](const QString &title, const QStringList &lines) {
        if (lines.isEmpty())
            return;
        text += QStringLiteral("\n\n") + title;
        for (int i = 0; i < lines.size() && i < kListed; ++i)
            text += QLatin1Char('\n') + lines[i];
        if (lines.size() > kListed)
            text += QStringLiteral("\n... dan %1 baris lagi").arg(lines.size() - kListed);
    };
    // New students appear only in the count above; the lists name the rows of existing students
    // and the skipped ones, each with its source.
    QStringList updated, skipped;
    for (const ImportOutcome::Row &r : outcome.updated)
        updated << r.source.line(QStringLiteral("%1 - %2").arg(r.noinduk, r.nama));
    for (const ImportOutcome::Skipped &s : outcome.skipped)
        skipped << s.source.line(s.reason);
    list(QStringLiteral("Siswa yang sudah ada (datanya tidak diubah, kelasnya diperbarui):"), updated);
    list(QStringLiteral("Baris yang tidak diimpor:"), skipped);
    Messages::information(text);
}
