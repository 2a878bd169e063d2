#include "records/uimportsiswa.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"
#include "kit/session.h"
#include "data/xlsreader.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The sheet's columns B to H, read from row 3 down; rows 1 and 2 are titles.
struct SheetField {
    const char *field;
    int column;       // from 0: B is 1
    int maxLength;    // the student column's size; 0 for none
    const char *caption;
};
const SheetField kFields[] = {
    {"barcode", 1, 50, "Barcode"},
    {"noinduk", 2, 50, "No. Induk"},
    {"nama", 3, 75, "Nama"},
    {"kelas", 4, 0, "Kelas"},
    {"alamat", 5, 0, "Alamat"},
    {"wali", 6, 75, "Nama Wali"},
    {"nohp", 7, 30, "No. HP"},
};
const int kFirstRow = 2;

QString columnLetter(int column)
{
    return QString(QChar('A' + column));
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

RowSet emptyTable()
{
    RowSet rows;
    for (const SheetField &f : kFields)
        rows.columns.append({QString::fromLatin1(f.field), QMetaType::QString});
    rows.columns.append({QStringLiteral("baris"), QMetaType::Int});
    rows.columns.append({QStringLiteral("takterbaca"), QMetaType::QString});
    return rows;
}

} // namespace

Tfimportsiswa::Tfimportsiswa(QWidget *parent) : TabWindow(parent)
{
    setObjectName(QStringLiteral("Tfimportsiswa"));
    setWindowTitle(QStringLiteral("Import Data Siswa"));

    FDMemTable1 = new Dataset(QStringLiteral("FDMemTable1"), this);
    DataSource1 = new DataSource(FDMemTable1, QStringLiteral("DataSource1"), this);

    DBGridEh1 = new DBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setRowLines(3);
    DBGridEh1->setColumns({
        {QStringLiteral("barcode"), QStringLiteral("Barcode"), 100},
        {QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 100},
        {QStringLiteral("nama"), QStringLiteral("Nama"), 200},
        {QStringLiteral("kelas"), QStringLiteral("Kelas"), 140},
        {QStringLiteral("alamat"), QStringLiteral("Alamat"), 240, GridFormat::Memo},
        {QStringLiteral("wali"), QStringLiteral("Nama Wali"), 160},
        {QStringLiteral("nohp"), QStringLiteral("No. HP"), 110},
    });
    DBGridEh1->setDataSource(DataSource1);

    btnsimpan = new QPushButton(QStringLiteral("Open Excel"), this);
    btnsimpan->setObjectName(QStringLiteral("btnsimpan"));
    btnedit = new QPushButton(QStringLiteral("Import"), this);
    btnedit->setObjectName(QStringLiteral("btnedit"));
    btnkeluar = new QPushButton(QStringLiteral("Keluar"), this);
    btnkeluar->setObjectName(QStringLiteral("btnkeluar"));
    connect(btnsimpan, &QPushButton::clicked, this, &Tfimportsiswa::btnsimpanClick);
    connect(btnedit, &QPushButton::clicked, this, &Tfimportsiswa::btneditClick);
    connect(btnkeluar, &QPushButton::clicked, this, &QWidget::close);

    auto *bar = new QHBoxLayout;
    bar->addWidget(btnsimpan);
    bar->addWidget(btnedit);
    bar->addStretch();
    bar->addWidget(btnkeluar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(bar);
}

void Tfimportsiswa::FormShow()
{
    FDMemTable1->setRows(emptyTable());
}

void Tfimportsiswa::btnsimpanClick()
{
    const QString path =
        Messages::openFile(QStringLiteral("Open Excel"), QStringLiteral("Excel (*.xls)"));
    if (!path.isEmpty())
        readFile(path);
}

bool Tfimportsiswa::readFile(const QString &path)
{
    XlsSheet sheet;
    QString error;
    if (!sheet.read(path, &error)) {
        Messages::warning(QStringLiteral("File %1 tidak dapat dibaca: %2.")
                              .arg(QFileInfo(path).fileName(), error));
        return false;
    }

    RowSet table = FDMemTable1->rows().columnCount() ? FDMemTable1->rows() : emptyTable();
    for (int r = kFirstRow; r < sheet.rowCount(); ++r) {
        QVector<QVariant> row;
        QStringList unreadable;
        bool blank = true;
        for (const SheetField &f : kFields) {
            const XlsCell cell = sheet.cell(r, f.column);
            if (!cell.readable)
                unreadable << columnLetter(f.column);
            if (!cell.text.isEmpty() || !cell.readable)
                blank = false;
            row.append(cell.text);
        }
        if (blank)   // an empty line of the sheet is no student
            continue;
        row.append(r + 1);
        row.append(unreadable.join(QStringLiteral(", ")));
        table.rows.append(row);
    }
    FDMemTable1->setRows(table);
    return true;
}

QString Tfimportsiswa::rowProblem(int row) const
{
    const QString unreadable = FDMemTable1->valueAt(row, QStringLiteral("takterbaca")).toString();
    if (!unreadable.isEmpty())
        return QStringLiteral("sel kolom %1 tidak terbaca").arg(unreadable);
    if (FDMemTable1->valueAt(row, QStringLiteral("noinduk")).toString().trimmed().isEmpty())
        return QStringLiteral("No. Induk kosong");
    for (const SheetField &f : kFields) {
        const QString text = FDMemTable1->valueAt(row, QString::fromLatin1(f.field)).toString();
        if (f.maxLength && text.size() > f.maxLength)
            return QStringLiteral("%1 lebih dari %2 huruf").arg(QLatin1String(f.caption)).arg(f.maxLength);
    }
    return QString();
}

QString Tfimportsiswa::importRow(int row)
{
    auto &db = Connection::instance();
    auto text = [&](const char *field) {
        return FDMemTable1->valueAt(row, QString::fromLatin1(field)).toString();
    };
    const qint64 sekolah = fmain->idsekolah;

    const QVariant kelas = db.query(QStringLiteral("select kode from qrskelas where kodesekolah = $1 "
                                                   "and skelas = $2 order by kode limit 1"),
                                    {sekolah, text("kelas")}).scalar();
    if (kelas.isNull())
        return QStringLiteral("kelas \"%1\" tidak ada").arg(text("kelas"));

    // A student the school already has is placed as stored; the sheet does not change it.
    QVariant siswa = db.query(QStringLiteral("select kode from tsiswa where kodesekolah = $1 "
                                             "and noinduk = $2 order by kode limit 1"),
                              {sekolah, text("noinduk")}).scalar();
    if (siswa.isNull())
        siswa = db.query(QStringLiteral("insert into tsiswa (kodesekolah, noinduk, barcode, nama, "
                                        "alamat, wali, nohp_wali) values ($1, $2, $3, $4, $5, $6, $7) "
                                        "returning kode"),
                         {sekolah, text("noinduk"), textOrNull(text("barcode")),
                          textOrNull(text("nama")), textOrNull(text("alamat")),
                          textOrNull(text("wali")), textOrNull(text("nohp"))}).scalar();

    const QVariant periode = db.query(QStringLiteral("select kode from tperiode where kodesiswa = $1 "
                                                     "and kodethnpelajaran = $2 order by kode limit 1"),
                                      {siswa, fmain->idthnpelajaran}).scalar();
    if (periode.isNull())
        db.exec(QStringLiteral("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, "
                               "kodeskelas, isaktif, ispilih, isalumni) "
                               "values ($1, $2, $3, $4, true, false, false)"),
                {sekolah, fmain->idthnpelajaran, siswa, kelas});
    else
        db.exec(QStringLiteral("update tperiode set kodeskelas = $1, isaktif = true, ispilih = false, "
                               "isalumni = false where kode = $2"),
                {kelas, periode});
    return QString();
}

Tfimportsiswa::Outcome Tfimportsiswa::importRows()
{
    Outcome outcome;
    if (FDMemTable1->isEmpty())
        return outcome;
    // All rows or none: a server error leaves the list as it is for another try.
    const bool ok = guarded([&] {
        Outcome run;
        Transaction t;
        for (int r = 0; r < FDMemTable1->recordCount(); ++r) {
            QString problem = rowProblem(r);
            if (problem.isEmpty())
                problem = importRow(r);
            if (problem.isEmpty())
                ++run.imported;
            else
                run.skipped.append({FDMemTable1->valueAt(r, QStringLiteral("baris")).toInt(), problem});
        }
        t.commit();
        run.done = true;
        outcome = run;
    });
    if (ok)
        FDMemTable1->setRows(emptyTable());
    return outcome;
}

void Tfimportsiswa::report(const Outcome &outcome)
{
    QString text = QStringLiteral("Import selesai: %1 baris diimpor, %2 baris dilewati.")
                       .arg(outcome.imported)
                       .arg(outcome.skipped.size());
    if (!outcome.skipped.isEmpty()) {
        text += QStringLiteral("\n\nBaris yang tidak diimpor:");
        for (const Skipped &s : outcome.skipped)
            text += QStringLiteral("\nBaris %1: %2").arg(s.row).arg(s.reason);
    }
    Messages::information(text);
}

void Tfimportsiswa::btneditClick()
{
    if (FDMemTable1->isEmpty())
        return;
    btnsimpan->setEnabled(false);
    btnedit->setEnabled(false);
    const Outcome outcome = importRows();
    btnsimpan->setEnabled(true);
    btnedit->setEnabled(true);
    if (outcome.done)
        report(outcome);
}
