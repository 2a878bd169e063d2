#include "records/uinputmutasisiswa.h"

#include "data/dataset.h"
#include "kit/dbgrideh.h"
#include "kit/queryhelpers.h"
#include "kit/session.h"
#include "records/udatasiswa.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

Tfinputmutasisiswa *finputmutasisiswa = nullptr;

namespace {

QLineEdit *shownBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

} // namespace

Tfinputmutasisiswa::Tfinputmutasisiswa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfinputmutasisiswa"));
    setWindowTitle(QStringLiteral("Input Mutasi Siswa"));
    resize(560, 460);
    finputmutasisiswa = this;

    UniQuery1 = new Dataset(QStringLiteral("UniQuery1"), this);
    UniDataSource1 = new DataSource(UniQuery1, QStringLiteral("UniDataSource1"), this);

    // Page 0: the placements to choose from.
    auto *choose = new QWidget(this);
    cxTextEdit1 = new QLineEdit(choose);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &Tfinputmutasisiswa::vdata);
    DBGridEh1 = new DBGridEh(choose);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({
        {QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 110},
        {QStringLiteral("nama"), QStringLiteral("Nama"), 220},
        {QStringLiteral("skelas"), QStringLiteral("Kelas"), 130, GridFormat::Memo},
    });
    DBGridEh1->setDataSource(UniDataSource1);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this,
            &Tfinputmutasisiswa::DBGridEh1DblClick);
    auto *chooseLayout = new QVBoxLayout(choose);
    chooseLayout->setContentsMargins(0, 0, 0, 0);
    chooseLayout->addWidget(new QLabel(QStringLiteral("No. Induk/Nama Siswa"), choose));
    chooseLayout->addWidget(cxTextEdit1);
    chooseLayout->addWidget(DBGridEh1, 1);

    // Page 1: the chosen placement.
    auto *chosen = new QWidget(this);
    cxDBTextEdit1 = shownBox(QStringLiteral("cxDBTextEdit1"), chosen);
    cxDBTextEdit2 = shownBox(QStringLiteral("cxDBTextEdit2"), chosen);
    cxDBTextEdit3 = shownBox(QStringLiteral("cxDBTextEdit3"), chosen);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Aktif "), chosen);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    auto *form = new QFormLayout(chosen);
    form->addRow(QStringLiteral("No. Induk"), cxDBTextEdit1);
    form->addRow(QStringLiteral("Nama"), cxDBTextEdit2);
    form->addRow(QStringLiteral("Kelas"), cxDBTextEdit3);
    form->addRow(QString(), cxCheckBox1);

    RzPageControl1 = new QStackedWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->addWidget(choose);
    RzPageControl1->addWidget(chosen);

    btnsimpan = new QPushButton(QStringLiteral("Simpan"), this);
    btnsimpan->setObjectName(QStringLiteral("btnsimpan"));
    btnbatal = new QPushButton(QStringLiteral("Batal"), this);
    btnbatal->setObjectName(QStringLiteral("btnbatal"));
    connect(btnsimpan, &QPushButton::clicked, this, &Tfinputmutasisiswa::btnsimpanClick);
    connect(btnbatal, &QPushButton::clicked, this, &Tfinputmutasisiswa::btnbatalClick);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(btnsimpan);
    bar->addWidget(btnbatal);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1, 1);
    layout->addLayout(bar);
    showPage(0);
}

Tfinputmutasisiswa::~Tfinputmutasisiswa()
{
    if (finputmutasisiswa == this)
        finputmutasisiswa = nullptr;
}

void Tfinputmutasisiswa::showPage(int page)
{
    RzPageControl1->setCurrentIndex(page);
    // Only a chosen placement can be saved.
    btnsimpan->setEnabled(page == 1);
}

void Tfinputmutasisiswa::vdata()
{
    const StudentListQuery q = Tfdatasiswa::studentList(true, cxTextEdit1->text(),
                                                        QStringLiteral("kode"));
    guarded([&] { OpenQuery(UniDataSource1, q.sql, q.params); });
}

void Tfinputmutasisiswa::showChoices()
{
    showPage(0);
    vdata();
}

void Tfinputmutasisiswa::showPlacement(qint64 kode)
{
    guarded([&] {
        OpenQuery(UniDataSource1,
                  QStringLiteral("select kode, noinduk, nama, skelas, isaktif from qrvsiswa "
                                 "where kode = $1 and kodesekolah = $2"),
                  {kode, fmain->idsekolah});
    });
    DBGridEh1DblClick();
}

void Tfinputmutasisiswa::DBGridEh1DblClick()
{
    cxDBTextEdit1->setText(UniQuery1->asString(QStringLiteral("noinduk")));
    cxDBTextEdit2->setText(UniQuery1->asString(QStringLiteral("nama")));
    cxDBTextEdit3->setText(UniQuery1->asString(QStringLiteral("skelas")));
    cxCheckBox1->setChecked(UniQuery1->asBool(QStringLiteral("isaktif")));
    showPage(1);
}

void Tfinputmutasisiswa::btnsimpanClick()
{
    if (RzPageControl1->currentIndex() != 1 || UniQuery1->currentRow() < 0)
        return;
    const bool saved = guarded([this] {
        ExecQuery(QStringLiteral("update tperiode set isaktif = $1 where kode = $2 and kodesekolah = $3"),
                  {cxCheckBox1->isChecked(), UniQuery1->value(QStringLiteral("kode")),
                   fmain->idsekolah});
    });
    if (saved)
        accept();
}

void Tfinputmutasisiswa::btnbatalClick()
{
    if (RzPageControl1->currentIndex() == 1)
        showPage(0);
    else
        reject();
}
