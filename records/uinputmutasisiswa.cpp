/*
 * A two-page dialog that sets whether one student placement is active. Control enters through
 * showChoices(), which fills the list and waits for a row, or through showPlacement(), which loads
 * one placement and goes straight to its page. Both paths read into the same dataset and meet in
 * choose(), which copies the current row into the boxes and keeps its key in m_chosen. save()
 * writes by that key, so it refuses to run until choose() has found a row.
 */
#include "records/uinputmutasisiswa.h"

#include "data/dataset.h"
#include "kit/buttons.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"
#include "records/studentlist.h"
#include "records/studentstore.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Set by the constructor and reset by the destructor, so it is null whenever no such dialog
// exists.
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

Tfinputmutasisiswa::Tfinputmutasisiswa(const WindowContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("Tfinputmutasisiswa"));
    setWindowTitle(QStringLiteral("Input Mutasi Siswa"));
    resize(560, 460);
    finputmutasisiswa = this;

    students = new Dataset(QStringLiteral("UniQuery1"), this);
    studentSource = new DataSource(students, QStringLiteral("UniDataSource1"), this);

    // Page 0: the placements to choose from.
    auto *choosePage = new QWidget(this);
    searchEdit = new QLineEdit(choosePage);
    searchEdit->setObjectName(QStringLiteral("cxTextEdit1"));
    connect(searchEdit, &QLineEdit::returnPressed, this, &Tfinputmutasisiswa::search);
    grid = new DBGridEh(choosePage);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setColumns({
        {QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 110},
        {QStringLiteral("nama"), QStringLiteral("Nama"), 220},
        {QStringLiteral("skelas"), QStringLiteral("Kelas"), 130, GridFormat::Memo},
    });
    grid->setDataSource(studentSource);
    connect(grid, &QAbstractItemView::doubleClicked, this, &Tfinputmutasisiswa::choose);
    connect(grid, &DBGridEh::rowEntered, this, &Tfinputmutasisiswa::choose);
    auto *hint = new QLabel(QStringLiteral("Klik dua kali pada siswa yang dimutasi, lalu tekan Simpan."),
                            choosePage);
    hint->setObjectName(QStringLiteral("lblpetunjuk"));
    auto *chooseLayout = new QVBoxLayout(choosePage);
    chooseLayout->setContentsMargins(0, 0, 0, 0);
    chooseLayout->addWidget(new QLabel(QStringLiteral("No. Induk/Nama Siswa"), choosePage));
    chooseLayout->addWidget(searchEdit);
    chooseLayout->addWidget(grid, 1);
    chooseLayout->addWidget(hint);

    // Page 1: the chosen placement.
    auto *chosenPage = new QWidget(this);
    // The boxes are filled by choose() and are read-only; the check box is the one value save()
    // takes from this page.
    numberBox = shownBox(QStringLiteral("cxDBTextEdit1"), chosenPage);
    nameBox = shownBox(QStringLiteral("cxDBTextEdit2"), chosenPage);
    classBox = shownBox(QStringLiteral("cxDBTextEdit3"), chosenPage);
    activeBox = new QCheckBox(QStringLiteral("Aktif "), chosenPage);
    activeBox->setObjectName(QStringLiteral("cxCheckBox1"));
    auto *form = new QFormLayout(chosenPage);
    form->addRow(QStringLiteral("No. Induk"), numberBox);
    form->addRow(QStringLiteral("Nama"), nameBox);
    form->addRow(QStringLiteral("Kelas"), classBox);
    form->addRow(QString(), activeBox);

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("RzPageControl1"));
    pages->addWidget(choosePage);
    pages->addWidget(chosenPage);

    saveButton = newButton(QStringLiteral("btnsimpan"), QStringLiteral("Simpan"), this);
    cancelButton = newButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"), this);
    // Enter belongs to the search box and the list, never to a button.
    for (QPushButton *b : {saveButton, cancelButton})
        b->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &Tfinputmutasisiswa::save);
    connect(cancelButton, &QPushButton::clicked, this, &Tfinputmutasisiswa::cancel);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(saveButton);
    bar->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bar);
}

Tfinputmutasisiswa::~Tfinputmutasisiswa()
{
    // A newer dialog may have taken the pointer over meanwhile; only the one it still names may
    // clear it.
    if (finputmutasisiswa == this)
        finputmutasisiswa = nullptr;
}

void Tfinputmutasisiswa::search()
{
    // True asks for the active placements; the list of transfers passes false to the same
    // function.
    const StudentListQuery q =
        studentList(m_context.session, true, searchEdit->text(), QStringLiteral("kode"));
    guarded([&] { OpenQuery(m_context.connection(), studentSource, q.sql, q.params); });
}

void Tfinputmutasisiswa::showChoices()
{
    pages->setCurrentIndex(0);
    search();
}

// Replaces the list with the one row of this key, active or not, so a placement already
// transferred out can be made active again. The school is part of the condition, so a key of
// another school finds nothing, and a null key matches no row either; choose() then leaves
// m_chosen null.
void Tfinputmutasisiswa::showPlacement(const QVariant &placement)
{
    guarded([&] {
        OpenQuery(m_context.connection(), studentSource,
                  QStringLiteral("select kode, noinduk, nama, skelas, isaktif from qrvsiswa "
                                 "where kode = $1 and kodesekolah = $2"),
                  {placement, m_context.session.school});
    });
    choose();
}

void Tfinputmutasisiswa::choose()
{
    const bool any = students->currentRow() >= 0;
    // Without a current row the key becomes null, which is what makes save() refuse.
    m_chosen = any ? students->value(QStringLiteral("kode")) : QVariant();
    numberBox->setText(students->asString(QStringLiteral("noinduk")));
    nameBox->setText(students->asString(QStringLiteral("nama")));
    classBox->setText(students->asString(QStringLiteral("skelas")));
    activeBox->setChecked(students->asBool(QStringLiteral("isaktif")));
    pages->setCurrentIndex(1);
}

void Tfinputmutasisiswa::save()
{
    if (m_chosen.isNull()) {
        Messages::information(QStringLiteral("Belum ada siswa yang dipilih. Klik dua kali pada siswa "
                                             "di daftar, lalu tekan Simpan."));
        return;
    }
    StudentStore store(m_context.connection(), m_context.session.school, m_context.session.year);
    // The dialog closes only when the write went through; after an error it stays open with the
    // tick as the user left it.
    if (guarded([&] { store.setActive(m_chosen.toLongLong(), activeBox->isChecked()); }))
        accept();
}

// Goes back one step: from the chosen placement to the list, and from the list out of the dialog.
// In a dialog opened by showPlacement() the first press therefore also leads to the list.
void Tfinputmutasisiswa::cancel()
{
    if (pages->currentIndex() == 1) {
        // Forgotten here, or "Simpan" pressed on the list page would still write the placement
        // just abandoned.
        m_chosen.clear();
        pages->setCurrentIndex(0);
    } else {
        reject();
    }
}
