#include "records/unaikkelas.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/fmodul.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"
#include "kit/session.h"
#include "records/udatasiswa.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

Tfnaikkelas *fnaikkelas = nullptr;

namespace {

const QString kSelection = QStringLiteral(
    "select p.kode, p.kodesiswa, p.kodeskelas, p.isaktif, p.ispilih, p.ispost, p.isalumni, "
    "s.noinduk, s.nama "
    "from tperiode p left join tsiswa s on s.kode = p.kodesiswa "
    "where p.kodesekolah = $1 and p.kodethnpelajaran = $2 and p.ispost = false");
const QString kOrder = QStringLiteral(" order by p.kode");
const QString kClassColumns =
    QStringLiteral("select kode, kodesekolah, kodekelas, kodejurusan, koderuang, skelas from qrkelas ");

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

LookupBox *lookup(const QString &name, DataSource *source, const QString &field, QWidget *parent)
{
    auto *box = new LookupBox(parent);
    box->setObjectName(name);
    box->setDataSource(source, field);
    return box;
}

DBGridEh *grid(const QString &name, DataSource *source, bool withTick, QWidget *parent)
{
    auto *g = new DBGridEh(parent);
    g->setObjectName(name);
    g->addColumn({QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 110});
    g->addColumn({QStringLiteral("nama"), QStringLiteral("Nama"), 230});
    if (withTick)
        g->addColumn({QStringLiteral("ispilih"), QStringLiteral("Pilih"), 50, GridFormat::Bool});
    g->setDataSource(source);
    return g;
}

// One page: its boxes in a grid of captions and controls, its list, its buttons.
QWidget *page(QWidget *parent, const QList<QPair<QString, QWidget *>> &boxes, QWidget *list,
              const QList<QPushButton *> &buttons, QPushButton *keluar)
{
    auto *p = new QWidget(parent);
    auto *form = new QGridLayout;
    for (int i = 0; i < boxes.size(); ++i) {
        if (!boxes[i].first.isEmpty())
            form->addWidget(new QLabel(boxes[i].first, p), i, 0);
        form->addWidget(boxes[i].second, i, 1);
    }
    form->setColumnStretch(1, 1);
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : buttons)
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(keluar);
    auto *layout = new QVBoxLayout(p);
    layout->addLayout(form);
    layout->addWidget(list, 1);
    layout->addLayout(bar);
    return p;
}

} // namespace

Tfnaikkelas::Tfnaikkelas(QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfnaikkelas"), QStringLiteral("Naik Kelas"))
{
    resize(560, 520);
    fnaikkelas = this;

    auto dataset = [this](const QString &name, DataSource *&source, const QString &sourceName) {
        auto *d = new Dataset(name, this);
        source = new DataSource(d, sourceName, this);
        return d;
    };
    UniQuery1 = dataset(QStringLiteral("UniQuery1"), UniDataSource1, QStringLiteral("UniDataSource1"));
    UniQuery2 = dataset(QStringLiteral("UniQuery2"), UniDataSource2, QStringLiteral("UniDataSource2"));
    UniQuery3 = dataset(QStringLiteral("UniQuery3"), UniDataSource3, QStringLiteral("UniDataSource3"));
    adothnpelajaran = dataset(QStringLiteral("adothnpelajaran"), dsthnpelajaran,
                              QStringLiteral("dsthnpelajaran"));
    adoskelas = dataset(QStringLiteral("adoskelas"), dsskelas, QStringLiteral("dsskelas"));

    RzPageControl1 = new QStackedWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));

    // Page 0: the selection.
    cxLookupComboBox1 = lookup(QStringLiteral("cxLookupComboBox1"), fmodul->dsskelas,
                               QStringLiteral("skelas"), this);
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxCheckBox1 = new QCheckBox(QStringLiteral("Pilih Semua"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    DBGridEh1 = grid(QStringLiteral("DBGridEh1"), UniDataSource1, true, this);
    RzBitBtn3 = button(QStringLiteral("RzBitBtn3"), QStringLiteral("Naik Kelas"), this);
    RzBitBtn1 = button(QStringLiteral("RzBitBtn1"), QStringLiteral("Alumni"), this);
    btnkeluar = button(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    RzPageControl1->addWidget(page(RzPageControl1,
                                   {{QStringLiteral("Kelas"), cxLookupComboBox1},
                                    {QStringLiteral("Nama"), cxTextEdit1},
                                    {QString(), cxCheckBox1}},
                                   DBGridEh1, {RzBitBtn3, RzBitBtn1}, btnkeluar));

    // Page 1: promotion.
    cxLookupComboBox2 = lookup(QStringLiteral("cxLookupComboBox2"), dsthnpelajaran,
                               QStringLiteral("thnpelajaran"), this);
    cxLookupComboBox3 = lookup(QStringLiteral("cxLookupComboBox3"), dsskelas,
                               QStringLiteral("skelas"), this);
    DBGridEh2 = grid(QStringLiteral("DBGridEh2"), UniDataSource2, false, this);
    RzBitBtn4 = button(QStringLiteral("RzBitBtn4"), QStringLiteral("Ok"), this);
    RzBitBtn2 = button(QStringLiteral("RzBitBtn2"), QStringLiteral("Keluar"), this);
    RzPageControl1->addWidget(page(RzPageControl1,
                                   {{QStringLiteral("Thn Pelajaran"), cxLookupComboBox2},
                                    {QStringLiteral("Kelas"), cxLookupComboBox3}},
                                   DBGridEh2, {RzBitBtn4}, RzBitBtn2));

    // Page 2: alumni.
    cxLookupComboBox4 = lookup(QStringLiteral("cxLookupComboBox4"), dsthnpelajaran,
                               QStringLiteral("thnpelajaran"), this);
    DBGridEh3 = grid(QStringLiteral("DBGridEh3"), UniDataSource3, false, this);
    RzBitBtn6 = button(QStringLiteral("RzBitBtn6"), QStringLiteral("Ok"), this);
    RzBitBtn5 = button(QStringLiteral("RzBitBtn5"), QStringLiteral("Keluar"), this);
    RzPageControl1->addWidget(page(RzPageControl1,
                                   {{QStringLiteral("Thn Pelajaran"), cxLookupComboBox4}},
                                   DBGridEh3, {RzBitBtn6}, RzBitBtn5));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);

    connect(cxLookupComboBox1, &LookupBox::keyChanged, this,
            &Tfnaikkelas::cxLookupComboBox1PropertiesChange);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &Tfnaikkelas::cxTextEdit1KeyDown);
    connect(cxCheckBox1, &QCheckBox::toggled, this, &Tfnaikkelas::cxCheckBox1PropertiesChange);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tfnaikkelas::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tfnaikkelas::RzBitBtn1Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &Tfnaikkelas::RzBitBtn4Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &Tfnaikkelas::RzBitBtn6Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tfnaikkelas::RzBitBtn2Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &Tfnaikkelas::RzBitBtn5Click);
    connect(btnkeluar, &QPushButton::clicked, this, &QDialog::reject);

    ActivityIndicator1 = new BusyIndicator(this);
    ActivityIndicator1->setObjectName(QStringLiteral("ActivityIndicator1"));
    loader = new BackgroundLoad(this, ActivityIndicator1);
}

Tfnaikkelas::~Tfnaikkelas()
{
    if (fnaikkelas == this)
        fnaikkelas = nullptr;
}

void Tfnaikkelas::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void Tfnaikkelas::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *w : std::initializer_list<QWidget *>{
             cxLookupComboBox1, cxTextEdit1, cxCheckBox1, RzBitBtn3, RzBitBtn1, btnkeluar,
             cxLookupComboBox2, cxLookupComboBox3, RzBitBtn4, RzBitBtn2, cxLookupComboBox4,
             RzBitBtn6, RzBitBtn5})
        w->setEnabled(!busy);
}

void Tfnaikkelas::FormShow()
{
    RzPageControl1->setCurrentIndex(0);
    ActivityIndicator1->stop();
    guarded([] {
        OpenQuery(fmodul->dsskelas,
                  kClassColumns + QStringLiteral("where kode = 1 or kodesekolah = $1 order by kodekelas"),
                  {fmain->idsekolah});
    });
}

QVariant Tfnaikkelas::kelas() const
{
    return cxLookupComboBox1->keyValue();
}

void Tfnaikkelas::loadSelection(const QString &where, const QVariantList &values)
{
    QVariantList params{fmain->idsekolah, fmain->idthnpelajaran};
    params << values;
    guarded([&] { OpenQuery(UniDataSource1, kSelection + where + kOrder, params); });
}

void Tfnaikkelas::cxLookupComboBox1PropertiesChange()
{
    if (m_busy)
        return;
    if (kelas().isNull())
        UniQuery1->clear();
    else
        loadSelection(QStringLiteral(" and p.kodeskelas = $3"), {kelas()});
}

void Tfnaikkelas::cxTextEdit1KeyDown()
{
    if (m_busy)
        return;
    const bool byName = !cxTextEdit1->text().trimmed().isEmpty();
    const QString pattern = Tfdatasiswa::searchPattern(cxTextEdit1->text());
    if (byName && !kelas().isNull())
        loadSelection(QStringLiteral(" and p.kodeskelas = $3 and upper(s.nama) like $4"),
                      {kelas(), pattern});
    else if (byName)
        loadSelection(QStringLiteral(" and upper(s.nama) like $3"), {pattern});
    else if (!kelas().isNull())
        loadSelection(QStringLiteral(" and p.kodeskelas = $3"), {kelas()});
    else {
        UniQuery1->clear();
        ActivityIndicator1->stop();
    }
}

void Tfnaikkelas::cxCheckBox1PropertiesChange()
{
    if (m_busy)
        return;
    const bool tick = cxCheckBox1->isChecked();
    const QVariant sekolah = fmain->idsekolah;
    const QVariant tahun = fmain->idthnpelajaran;
    const QVariant kelasKode = kelas();
    loader->start(
        LoadPlan()
            .before([this] { setBusy(true); })
            .work([=] {
                // Every unprocessed placement of the class, whatever the name filter showed.
                Connection::instance().exec(
                    QStringLiteral("update tperiode set ispilih = $1 where kodesekolah = $2 "
                                   "and kodethnpelajaran = $3 and kodeskelas = $4 and ispost = false"),
                    {tick, sekolah, tahun, kelasKode});
                return QVariant();
            })
            .query(UniDataSource1, kSelection + QStringLiteral(" and p.kodeskelas = $3") + kOrder,
                   {sekolah, tahun, kelasKode})
            .finish([this](const LoadResult &) { setBusy(false); }));
}

void Tfnaikkelas::openTarget(int index, DataSource *ticked)
{
    RzPageControl1->setCurrentIndex(index);
    guarded([&] {
        OpenQuery(dsthnpelajaran, QStringLiteral("select kode, thnpelajaran from tmthnpelajaran order by kode"));
        if (index == 1)
            OpenQuery(dsskelas, kClassColumns + QStringLiteral("where kode = 1 or kodesekolah = $1 order by kode"),
                      {fmain->idsekolah});
        OpenQuery(ticked, kSelection + QStringLiteral(" and p.ispilih = true and p.kodeskelas = $3") + kOrder,
                  {fmain->idsekolah, fmain->idthnpelajaran, kelas()});
    });
    cxLookupComboBox2->clearChoice();
    cxLookupComboBox3->clearChoice();
    cxLookupComboBox4->clearChoice();
}

void Tfnaikkelas::RzBitBtn3Click()
{
    if (!m_busy)
        openTarget(1, UniDataSource2);
}

void Tfnaikkelas::RzBitBtn1Click()
{
    if (!m_busy)
        openTarget(2, UniDataSource3);
}

bool Tfnaikkelas::carry(Dataset *ticked, const QVariant &year, const QVariant &targetClass, bool alumni)
{
    setBusy(true);
    const qint64 sekolah = fmain->idsekolah;
    const bool ok = guarded([&] {
        auto &db = Connection::instance();
        Transaction t;
        for (int r = 0; r < ticked->recordCount(); ++r) {
            const QVariant siswa = ticked->valueAt(r, QStringLiteral("kodesiswa"));
            const bool placed = !db.query(QStringLiteral("select kode from tperiode where kodesekolah = $1 "
                                                         "and kodethnpelajaran = $2 and kodesiswa = $3 "
                                                         "limit 1"),
                                          {sekolah, year, siswa}).isEmpty();
            if (!placed)
                db.exec(QStringLiteral("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, "
                                       "kodeskelas, isaktif, ispilih, ispost, isalumni) "
                                       "values ($1, $2, $3, $4, $5, false, false, $6)"),
                        {sekolah, year, siswa,
                         alumni ? ticked->valueAt(r, QStringLiteral("kodeskelas")) : targetClass,
                         !alumni, alumni});
            db.exec(QStringLiteral("update tperiode set ispost = true where kode = $1 and kodesekolah = $2"),
                    {ticked->valueAt(r, QStringLiteral("kode")), sekolah});
        }
        t.commit();
    });
    setBusy(false);
    return ok;
}

void Tfnaikkelas::finishRun()
{
    UniQuery1->clear();
    RzPageControl1->setCurrentIndex(0);
}

void Tfnaikkelas::RzBitBtn4Click()
{
    if (m_busy)
        return;
    const QVariant year = cxLookupComboBox2->keyValue();
    const QVariant target = cxLookupComboBox3->keyValue();
    if (year.isNull()) {
        Messages::information(QStringLiteral("Pilih Thn Pelajaran"));
        return;
    }
    if (target.isNull()) {
        Messages::information(QStringLiteral("Pilih Kelas"));
        return;
    }
    if (!Messages::confirm(QStringLiteral("Ingin Naik Kelas?")))
        return;
    if (carry(UniQuery2, year, target, false))
        finishRun();
}

void Tfnaikkelas::RzBitBtn6Click()
{
    if (m_busy)
        return;
    const QVariant year = cxLookupComboBox4->keyValue();
    if (year.isNull()) {
        Messages::information(QStringLiteral("Pilih Thn Pelajaran"));
        return;
    }
    if (!Messages::confirm(QStringLiteral("Ingin Proses Alumni?")))
        return;
    if (carry(UniQuery3, year, QVariant(), true))
        finishRun();
}

void Tfnaikkelas::RzBitBtn2Click()
{
    if (!m_busy)
        RzPageControl1->setCurrentIndex(0);
}

void Tfnaikkelas::RzBitBtn5Click()
{
    if (!m_busy)
        RzPageControl1->setCurrentIndex(0);
}
