/*
 * Shows one student's savings movements in a date range as a printable statement. The student
 * panel drives it: a lookup, a pick or a clear emits studentChanged(), which runs update(), and
 * that either empties the list or reloads it. The query uses the text of the panel's barcode box,
 * so this box decides what is listed.
 */
#include "savings/urekaptabungan.h"

#include "data/dataset.h"
#include "kit/buttons.h"
#include "kit/daterange.h"
#include "kit/dbgrideh.h"
#include "kit/report/report.h"
#include "kit/studentpanel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrekaptabungan::Tfrekaptabungan(const WindowContext &context, QWidget *parent)
    : ListWindow(context, QStringLiteral("Tfrekaptabungan"), QStringLiteral("Rekap Tabungan"), parent)
{
    studentPanel = new StudentPanel(context, QStringLiteral("Tfdtsiswa_rekap"),
                                    QStringLiteral("RzBitBtn2"), this);
    addFilter(QString(), studentPanel, 1);   // the width the dates leave, as at the desk
    auto *rangeBox = new QWidget(this);
    dateRange = new DateRange(rangeBox);
    updateButton = newButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Update"), rangeBox);
    auto *rangeLayout = new QVBoxLayout(rangeBox);
    rangeLayout->addWidget(dateRange);
    rangeLayout->addWidget(updateButton, 0, Qt::AlignRight);
    rangeLayout->addStretch();
    addFilter(QString(), rangeBox);

    grid->setColumns({{QStringLiteral("tgl"), QStringLiteral("Tanggal"), 90, GridFormat::Date},
                      {QStringLiteral("nota"), QStringLiteral("No. Referensi"), 140},
                      {QStringLiteral("ket"), QStringLiteral("Keterangan"), 220, GridFormat::Memo},
                      {QStringLiteral("debet"), QStringLiteral("Debet"), 120, GridFormat::Currency, true},
                      {QStringLiteral("kredit"), QStringLiteral("Kredit"), 120, GridFormat::Currency, true},
                      {QStringLiteral("petugas"), QStringLiteral("Petugas"), 110}});
    addButton(QStringLiteral("btnsimpan"), QStringLiteral("Baru"), [this] { newStatement(); });
    addPrintButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"),
                   QStringLiteral(":/reports/savings/rekaptabungan.json"));
    // Bound once; the panel replaces the rows of this same dataset whenever its student changes,
    // so the heading data follows it.
    report->setDataset(QStringLiteral("frxsiswa"), studentPanel->studentData());

    // Ignored while a load is running, so a second click does not start another one on top of it.
    connect(updateButton, &QPushButton::clicked, this, [this] {
        if (!isLoading())
            update();
    });
    // Covers Enter in the barcode box, a pick and clear(), so a new student is listed without
    // pressing "Update".
    connect(studentPanel, &StudentPanel::studentChanged, this, [this] {
        if (!isLoading())
            update();
    });
}

void Tfrekaptabungan::FormShow()
{
    newStatement();
}

void Tfrekaptabungan::newStatement()
{
    dateRange->setToday();
    // clear() emits studentChanged() with the box already empty, so update() takes its clearing
    // branch and runs no query.
    studentPanel->clear();   // lists nothing: the barcode box is empty
    studentPanel->barcodeEdit->setFocus();
}

// The test is on the barcode text, not on whether a student was found: an empty box never reaches
// the database.
void Tfrekaptabungan::update()
{
    if (studentPanel->barcodeEdit->text().isEmpty())
        list->clear();
    else
        reload();
}

// Selects by barcode within the school, both dates inclusive. kode as second sort key keeps the
// movements of one day in a fixed order.
ListWindow::ListQuery Tfrekaptabungan::listQuery() const
{
    return {QStringLiteral("select kode, kodesiswa, tgl, nota, ket, debet, kredit, petugas "
                           "from qrlaporantabungan where kodesekolah = $1 and barcode = $2 "
                           "and tgl >= $3 and tgl <= $4 order by tgl, kode"),
            {session().school, studentPanel->barcodeEdit->text(), dateRange->tgl1(), dateRange->tgl2()}};
}
