#include "records/udatasiswa.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/fmodul.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/queryhelpers.h"
#include "kit/report/report.h"
#include "kit/session.h"
#include "records/ufilter_datasiswa.h"
#include "records/uinputsiswa.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only what the list, the dialogs and the report read; the photos stay on the server.
const QString kColumns = QStringLiteral(
    "kode, kodesiswa, barcode, noinduk, nisn, nama, tmp_lhr, tgl_lhr, alamat, jeniskel, "
    "skelas, wali, nohp_wali, kodeskelas, isaktif");

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

Tfdatasiswa::Tfdatasiswa(QWidget *parent) : TabWindow(parent)
{
    setObjectName(QStringLiteral("Tfdatasiswa"));
    setWindowTitle(QStringLiteral("Data Siswa"));

    UniQuery1 = new Dataset(QStringLiteral("UniQuery1"), this);
    UniDataSource1 = new DataSource(UniQuery1, QStringLiteral("UniDataSource1"), this);

    auto *caption = new QLabel(QStringLiteral("No. Induk/Nama Siswa"), this);
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setMaximumWidth(320);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &Tfdatasiswa::vdata);

    DBGridEh1 = new DBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(studentColumns());
    DBGridEh1->setDataSource(UniDataSource1);

    btntambah = button(QStringLiteral("btntambah"), QStringLiteral("Tambah"), this);
    btnedit = button(QStringLiteral("btnedit"), QStringLiteral("Edit"), this);
    btnhapus = button(QStringLiteral("btnhapus"), QStringLiteral("Hapus"), this);
    RzBitBtn2 = button(QStringLiteral("RzBitBtn2"), QStringLiteral("Filter"), this);
    RzBitBtn1 = button(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"), this);
    btnkeluar = button(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    connect(btntambah, &QPushButton::clicked, this, &Tfdatasiswa::btntambahClick);
    connect(btnedit, &QPushButton::clicked, this, &Tfdatasiswa::btneditClick);
    connect(btnhapus, &QPushButton::clicked, this, &Tfdatasiswa::btnhapusClick);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tfdatasiswa::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tfdatasiswa::RzBitBtn1Click);
    connect(btnkeluar, &QPushButton::clicked, this, &QWidget::close);

    auto *search = new QHBoxLayout;
    search->addWidget(caption);
    search->addWidget(cxTextEdit1);
    search->addStretch();
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {btntambah, btnedit, btnhapus, RzBitBtn2, RzBitBtn1})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnkeluar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(bar);

    ActivityIndicator1 = new BusyIndicator(this);
    ActivityIndicator1->setObjectName(QStringLiteral("ActivityIndicator1"));
    loader = new BackgroundLoad(this, ActivityIndicator1);

    frxReport1 = new Report(this);
    frxReport1->setObjectName(QStringLiteral("frxReport1"));
    frxReport1->load(QStringLiteral(":/reports/records/daftarsiswa.json"));
    frxReport1->setDataset(QStringLiteral("frxDBDataset1"), UniQuery1);
}

QList<GridColumn> Tfdatasiswa::studentColumns()
{
    return {
        {QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 113},
        {QStringLiteral("nisn"), QStringLiteral("NISN"), 127},
        {QStringLiteral("nama"), QStringLiteral("Nama"), 198},
        {QStringLiteral("tmp_lhr"), QStringLiteral("TTL|Tempat"), 100},
        {QStringLiteral("tgl_lhr"), QStringLiteral("TTL|Tanggal"), 100, GridFormat::Date},
        {QStringLiteral("alamat"), QStringLiteral("Alamat"), 189, GridFormat::Memo},
        {QStringLiteral("jeniskel"), QStringLiteral("Jenis Kelamin"), 56},
        {QStringLiteral("skelas"), QStringLiteral("Kelas"), 100, GridFormat::Memo},
        {QStringLiteral("wali"), QStringLiteral("Wali|Nama"), 136},
        {QStringLiteral("nohp_wali"), QStringLiteral("Wali|No. HP"), 100},
    };
}

QString Tfdatasiswa::searchPattern(const QString &typed)
{
    QString upper = typed;
    for (QChar &c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return QLatin1Char('%') + upper + QLatin1Char('%');
}

StudentListQuery Tfdatasiswa::studentList(bool aktif, const QString &typed, const QString &orderBy)
{
    StudentListQuery q;
    q.sql = QStringLiteral("select %1 from qrvsiswa "
                           "where isaktif = $1 and kodesekolah = $2 and kodethnpelajaran = $3")
                .arg(kColumns);
    q.params = {aktif, fmain->idsekolah, fmain->idthnpelajaran};
    if (!typed.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and (upper(noinduk) like $4 or upper(nama) like $4)");
        q.params << searchPattern(typed);
    }
    q.sql += QStringLiteral(" order by ") + orderBy;
    return q;
}

void Tfdatasiswa::FormShow()
{
    ActivityIndicator1->stop();
    vdata();
}

void Tfdatasiswa::load(const StudentListQuery &query)
{
    loader->start(LoadPlan().query(UniDataSource1, query.sql, query.params));
}

bool Tfdatasiswa::busy() const
{
    return loader->isRunning();
}

void Tfdatasiswa::vdata()
{
    load(studentList(true, cxTextEdit1->text(), QStringLiteral("kodeskelas, nama")));
}

void Tfdatasiswa::RzBitBtn2Click()
{
    if (busy())
        return;
    auto *filter = new Tffilter_datasiswa(this);
    if (runModal(filter) != QDialog::Accepted)
        return;
    const QVariant kelas = fmodul->adoskelas->value(QStringLiteral("kode"));
    load({QStringLiteral("select %1 from qrvsiswa where isaktif = true and kodesekolah = $1 "
                         "and kodethnpelajaran = $2 and kodeskelas = $3 order by kodeskelas, nama")
              .arg(kColumns),
          {fmain->idsekolah, fmain->idthnpelajaran, kelas}});
}

void Tfdatasiswa::refreshList()
{
    guarded([this] { OpenQuery(UniDataSource1, UniQuery1->sql(), UniQuery1->params()); });
}

void Tfdatasiswa::openEntry(bool isinsert)
{
    auto *entry = new Tfinputsiswa(this);
    entry->isinsert = isinsert;
    if (!isinsert) {
        entry->kodeperiode = UniQuery1->asInt(QStringLiteral("kode"));
        entry->kodesiswa = UniQuery1->asInt(QStringLiteral("kodesiswa"));
        entry->cxTextEdit1->setText(UniQuery1->asString(QStringLiteral("barcode")));
    }
    if (runModal(entry) == QDialog::Accepted)
        refreshList();
}

void Tfdatasiswa::btntambahClick()
{
    if (!busy())
        openEntry(true);
}

void Tfdatasiswa::btneditClick()
{
    if (!busy() && UniQuery1->currentRow() >= 0)
        openEntry(false);
}

void Tfdatasiswa::btnhapusClick()
{
    if (busy() || UniQuery1->currentRow() < 0)
        return;
    if (!Messages::confirm(QStringLiteral("Ingin Hapus?")))
        return;
    const QVariant periode = UniQuery1->value(QStringLiteral("kode"));
    const QVariant siswa = UniQuery1->value(QStringLiteral("kodesiswa"));
    // Both rows or neither: where payments, savings or other years still
    // refer to them the server refuses and nothing is removed.
    const bool deleted = guarded([&] {
        Transaction t;
        ExecQuery(QStringLiteral("delete from tperiode where kode = $1"), {periode});
        ExecQuery(QStringLiteral("delete from tsiswa where kode = $1"), {siswa});
        t.commit();
    });
    if (!deleted)
        return;
    const StudentListQuery q =
        studentList(true, cxTextEdit1->text(), QStringLiteral("kodeskelas, nama"));
    guarded([&] { OpenQuery(UniDataSource1, q.sql, q.params); });
}

void Tfdatasiswa::RzBitBtn1Click()
{
    if (!busy())
        frxReport1->ShowReportIfRows(UniQuery1, this);
}
