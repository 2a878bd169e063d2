#include "records/umutasisiswa.h"

#include "data/dataset.h"
#include "kit/dbgrideh.h"
#include "kit/modal.h"
#include "kit/queryhelpers.h"
#include "records/udatasiswa.h"
#include "records/uinputmutasisiswa.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfmutasisiswa::Tfmutasisiswa(QWidget *parent) : TabWindow(parent)
{
    setObjectName(QStringLiteral("Tfmutasisiswa"));
    setWindowTitle(QStringLiteral("Data Mutasi Siswa"));

    UniQuery1 = new Dataset(QStringLiteral("UniQuery1"), this);
    UniDataSource1 = new DataSource(UniQuery1, QStringLiteral("UniDataSource1"), this);

    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setMaximumWidth(320);
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, &Tfmutasisiswa::vdata);

    DBGridEh1 = new DBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(Tfdatasiswa::studentColumns());
    DBGridEh1->setDataSource(UniDataSource1);

    btntambah = new QPushButton(QStringLiteral("Tambah"), this);
    btntambah->setObjectName(QStringLiteral("btntambah"));
    btnedit = new QPushButton(QStringLiteral("Edit"), this);
    btnedit->setObjectName(QStringLiteral("btnedit"));
    // No printout of the transfers exists yet; the button does nothing.
    RzBitBtn1 = new QPushButton(QStringLiteral("Print"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    btnkeluar = new QPushButton(QStringLiteral("Keluar"), this);
    btnkeluar->setObjectName(QStringLiteral("btnkeluar"));
    connect(btntambah, &QPushButton::clicked, this, &Tfmutasisiswa::btntambahClick);
    connect(btnedit, &QPushButton::clicked, this, &Tfmutasisiswa::btneditClick);
    connect(btnkeluar, &QPushButton::clicked, this, &QWidget::close);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("No. Induk/Nama Siswa"), this));
    search->addWidget(cxTextEdit1);
    search->addStretch();
    auto *bar = new QHBoxLayout;
    bar->addWidget(btntambah);
    bar->addWidget(btnedit);
    bar->addWidget(RzBitBtn1);
    bar->addStretch();
    bar->addWidget(btnkeluar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(bar);
}

void Tfmutasisiswa::vdata()
{
    const StudentListQuery q = Tfdatasiswa::studentList(false, cxTextEdit1->text(),
                                                        QStringLiteral("kode"));
    guarded([&] { OpenQuery(UniDataSource1, q.sql, q.params); });
}

void Tfmutasisiswa::openDialog(bool isinsert)
{
    auto *dialog = new Tfinputmutasisiswa(this);
    dialog->isinsert = isinsert;
    if (isinsert)
        dialog->showChoices();
    else
        dialog->showPlacement(UniQuery1->asInt(QStringLiteral("kode")));
    if (runModal(dialog) == QDialog::Accepted)
        vdata();
}

void Tfmutasisiswa::btntambahClick()
{
    openDialog(true);
}

void Tfmutasisiswa::btneditClick()
{
    openDialog(false);
}
