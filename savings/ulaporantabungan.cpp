/*
 * Lists a school's savings movements for a date range and prints them with a signer. The filters
 * live in the date range, the clerk box and m_class, and listQuery() turns their present state
 * into SQL each time the list is loaded. "Update" drops the class and reloads, while "Filter" sets
 * it from a dialog and reloads. Printing uses the rows already listed and first fetches the
 * signer's name.
 */
#include "savings/ulaporantabungan.h"

#include "data/dataset.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "kit/backgroundload.h"
#include "kit/daterange.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/report/report.h"
#include "savings/ufilter_laporantabungan.h"

Tflaporantabungan::Tflaporantabungan(const WindowContext &context, QWidget *parent)
    : ListWindow(context, QStringLiteral("Tflaporantabungan"), QStringLiteral("Laporan Tabungan"), parent)
{
    dateRange = addDateRange();
    clerks = new Dataset(QStringLiteral("adouser"), this);
    auto *clerkSource = new DataSource(clerks, QStringLiteral("dsuser"), this);
    clerkBox = new LookupBox(this);
    clerkBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    clerkBox->setMinimumWidth(180);
    // An empty box is a valid choice here and means the movements of every clerk.
    clerkBox->allowEmpty();
    clerkBox->setDataSource(clerkSource, QStringLiteral("nama"));
    addFilter(QStringLiteral("Petugas :"), clerkBox);

    grid->setColumns({{QStringLiteral("tgl"), QStringLiteral("Tanggal"), 90, GridFormat::Date},
                      {QStringLiteral("nota"), QStringLiteral("No. Referensi"), 130},
                      {QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 90},
                      {QStringLiteral("nama"), QStringLiteral("Nama Siswa"), 200},
                      {QStringLiteral("skelas"), QStringLiteral("Kelas"), 100},
                      {QStringLiteral("ket"), QStringLiteral("Keterangan"), 180, GridFormat::Memo},
                      {QStringLiteral("debet"), QStringLiteral("Debet"), 120, GridFormat::Currency, true},
                      {QStringLiteral("kredit"), QStringLiteral("Kredit"), 120, GridFormat::Currency, true},
                      {QStringLiteral("petugas"), QStringLiteral("Petugas"), 110}});

    addButton(QStringLiteral("btnsimpan"), QStringLiteral("Update"), [this] { update(); });
    addButton(QStringLiteral("btnedit"), QStringLiteral("Filter"), [this] { filterClass(); });
    addButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"), [this] { print(); });

    signer = new Dataset(QStringLiteral("UniQuery2"), this);
    report = new Report(this);
    report->setObjectName(QStringLiteral("frxReport1"));
    report->load(QStringLiteral(":/reports/savings/laporantabungan.json"));
    report->useContext(context);
    // The report is bound to both datasets once; the list changes with each load, and the signer
    // is filled by print() just before showing.
    report->setDataset(QStringLiteral("frxDBDataset1"), list);
    report->setDataset(QStringLiteral("frxDBDataset2"), signer);
}

// Loads the clerks and today's movements in one plan.
void Tflaporantabungan::FormShow()
{
    // Must come before listQuery(), which copies the two dates into the parameters.
    dateRange->setToday();
    const ListQuery q = listQuery();
    loader->start(LoadPlan()
                      .query(clerks, QStringLiteral("select kode, kodesekolah, usr, nama from tuser "
                                                    "where kodesekolah = $1 order by nama"),
                             {session().school})
                      .query(listSource, q.sql, q.params));
}

// Builds the query from the filters as they stand. In "distinct on", true sorts before false under
// desc, so a placement of the session's year comes first and the highest kode decides among the
// rest: with kode 12 this year and kode 15 in another year, 12 is taken; without 12, it is 15. The
// left joins keep movements of students who have no placement, with an empty class. Both dates are
// inclusive.
ListWindow::ListQuery Tflaporantabungan::listQuery() const
{
    // The class shown is the student's class in this school: this year's
    // placement when there is one, else the latest.
    QString sql = QStringLiteral(
        "select l.kode, l.kodesiswa, l.tgl, l.nota, l.noinduk, l.nama, k.skelas, l.ket, "
        "l.debet, l.kredit, l.petugas, l.kodeuser "
        "from qrlaporantabungan l "
        "left join (select distinct on (p.kodesiswa) p.kodesiswa, p.kodeskelas from tperiode p "
        "    where p.kodesekolah = $1 "
        "    order by p.kodesiswa, p.kodethnpelajaran = $2 desc, p.kode desc) c on c.kodesiswa = l.kodesiswa "
        "left join (select kode, skelas from qrskelas where kodesekolah = $1) k on k.kode = c.kodeskelas "
        "where l.kodesekolah = $1 and l.tgl >= $3 and l.tgl <= $4 ");
    // The order matches $1 to $4. At most one branch below adds a fifth value, so both can call it
    // $5.
    QVariantList params{session().school, session().year, dateRange->tgl1(), dateRange->tgl2()};
    // A class wins over the clerk box, which is then ignored. The filter accepts a placement from
    // any year, so a student in class A last year and class B now is listed under A's filter but
    // shown with class B.
    if (!m_class.isNull()) {
        sql += QStringLiteral("and l.kodesiswa in (select p.kodesiswa from tperiode p "
                              "where p.kodeskelas = $5 and p.kodesekolah = $1) "
                              "order by l.nama, l.tgl, l.kode");
        params << m_class;
    } else if (!clerkBox->currentText().trimmed().isEmpty() && !clerkBox->keyValue().isNull()) {
        sql += QStringLiteral("and l.kodeuser = $5 order by l.tgl, l.kode");
        params << clerkBox->keyValue();
    } else {
        sql += QStringLiteral("order by l.tgl, l.kode");
    }
    return {sql, params};
}

// Without this reset listQuery() would keep taking the class branch and the clerk box would have
// no effect.
void Tflaporantabungan::update()
{
    m_class = QVariant();
    reload();
}

void Tflaporantabungan::filterClass()
{
    auto *dialog = new Tffilter_laporantabungan(context(), this);
    // Cancelling leaves both the earlier filter and the list as they are. The chosen class is
    // copied out before the dialog is deleted.
    if (runModal(dialog, false) == QDialog::Accepted) {
        m_class = dialog->chosenClass();
        reload();
    }
    delete dialog;
}

// Blank text counts as no clerk whatever key the box holds, and then the logged-in user signs.
void Tflaporantabungan::print()
{
    const QVariant clerk = clerkBox->currentText().trimmed().isEmpty() ? QVariant() : clerkBox->keyValue();
    try {
        // Opened before the report is shown; when this fails, nothing is printed, so the page
        // cannot carry the signer of an earlier print.
        signer->open(context().connection(), QStringLiteral("select kode, nama from tuser where kode = $1"),
                     {clerk.isNull() ? QVariant(session().user) : clerk});
    } catch (const DbError &e) {
        Messages::databaseError(e);
        return;
    }
    report->ShowReportIfRows(list, this);
}
