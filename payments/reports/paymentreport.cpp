/*
 * Turns the dates, three lookup boxes and an optional class into one parameterised select over the
 * school's payment lines. The boxes and dates are read only when listQuery() builds the statement,
 * so they need no copies here. The class is different: it comes from a dialog that is gone by
 * then, so m_class holds it, and update() and filterByClass() must set it before they call
 * reload(). The signer is a separate one-row query that follows the cashier box and feeds only the
 * printout.
 */
#include "payments/reports/paymentreport.h"

#include "data/dataset.h"
#include "kit/buttons.h"
#include "kit/daterange.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/modal.h"
#include "kit/queryhelpers.h"
#include "kit/report/report.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <memory>

Tffilter_laporanpembayaran::Tffilter_laporanpembayaran(const WindowContext &context, QWidget *parent)
    : ClassFilterDialog(context, QStringLiteral("Tffilter_laporanpembayaran"), QSize(247, 144), parent)
{
}

void Tffilter_laporanpembayaran::FormShow()
{
    loadClasses(QStringLiteral("select kode, skelas from qrskelas where kodesekolah = $1 order by skelas"));
}

namespace {

// Builds a box that may stay blank. A blank box has a null key, which listQuery() takes as "no
// condition". The DataSource belongs to the parent window, not to the box.
LookupBox *newFilterBox(const QString &name, Dataset *list, const QString &sourceName,
                        const QString &field, QWidget *parent)
{
    auto *box = new LookupBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(150);
    box->allowEmpty();
    box->setDataSource(new DataSource(list, sourceName, parent), field);
    return box;
}

} // namespace

Tflaporanpembayaran::Tflaporanpembayaran(const WindowContext &context, QWidget *parent)
    : ListWindow(context, QStringLiteral("Tflaporanpembayaran"), QStringLiteral("Laporan Pembayaran"), parent)
{
    // The datasets must exist before the boxes below, because newFilterBox() wraps each one in a
    // DataSource at once. As children of the window they are deleted with it.
    types = new Dataset(QStringLiteral("adojenispembayaran"), this);
    cashiers = new Dataset(QStringLiteral("adouser"), this);
    channels = new Dataset(QStringLiteral("adomelalui"), this);
    signer = new Dataset(QStringLiteral("UniQuery2"), this);

    dates = addDateRange();
    typeBox = newFilterBox(QStringLiteral("cxLookupComboBox3"), types, QStringLiteral("dsjenispembayaran"),
                           QStringLiteral("jenispembayaran"), this);
    addFilter(QStringLiteral("Jenis Pembayaran :"), typeBox);
    cashierBox = newFilterBox(QStringLiteral("cxLookupComboBox1"), cashiers, QStringLiteral("dsuser"),
                              QStringLiteral("nama"), this);
    addFilter(QStringLiteral("Petugas :"), cashierBox);
    channelBox = newFilterBox(QStringLiteral("cxLookupComboBox2"), channels, QStringLiteral("dsmelalui"),
                              QStringLiteral("melalui"), this);
    addFilter(QStringLiteral("Via :"), channelBox);

    // Every field named here must be in the select list of listQuery(). That list also fetches
    // kode, which has no column and serves the ordering.
    grid->setColumns({{QStringLiteral("tgl"), QStringLiteral("Tanggal"), 80, GridFormat::Date},
                      {QStringLiteral("nota"), QStringLiteral("No. Referensi"), 140},
                      {QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 90},
                      {QStringLiteral("nama"), QStringLiteral("Nama"), 180},
                      {QStringLiteral("skelas"), QStringLiteral("Kelas"), 90, GridFormat::Memo},
                      {QStringLiteral("ket1"), QStringLiteral("Keterangan"), 220, GridFormat::Memo},
                      {QStringLiteral("debet"), QStringLiteral("Sebesar (Rp.)"), 110, GridFormat::Currency, true},
                      {QStringLiteral("melalui"), QStringLiteral("Via"), 90},
                      {QStringLiteral("namauser"), QStringLiteral("Petugas"), 120}});
    grid->setRowLines(3);

    updateButton = addButton(QStringLiteral("btnsimpan"), QStringLiteral("Update"), [this] { update(); });
    filterButton = addButton(QStringLiteral("btnedit"), QStringLiteral("Filter"), [this] { filterByClass(); });
    printButton = addPrintButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"),
                                 QStringLiteral(":/reports/payments/laporanpembayaran.json"));
    // The report keeps this one dataset object; loadSigner() refills it, so a change of cashier
    // needs no new binding.
    report->setDataset(QStringLiteral("frxpetugas"), signer);
    connect(cashierBox, &LookupBox::keyChanged, this, [this] { guarded([this] { loadSigner(); }); });
}

void Tflaporanpembayaran::FormShow()
{
    // Dates and class are reset before the base's FormShow() runs, so a reopened window does not
    // keep the class of an earlier "Filter".
    dates->setToday();
    m_class = QVariant();
    guarded([this] {
        const qint64 school = session().school;
        // The row with kode 0 is let in whatever its school, since listQuery() gives that key the
        // meaning "no type".
        OpenQuery(context().connection(), types,
                  QStringLiteral("select kode, jenispembayaran from tmjenispembayaran "
                                 "where kode = 0 or kodesekolah = $1 order by kode"),
                  {school});
        OpenQuery(context().connection(), cashiers, QStringLiteral("select kode, nama from tuser where kodesekolah = $1 order by kode"),
                  {school});
        OpenQuery(context().connection(), channels, QStringLiteral("select kode, melalui from tmelalui order by kode"));
        // Called directly so that a signer is there before the cashier box first changes.
        loadSigner();
    });
    ListWindow::FormShow();
}

// The chosen cashier signs; without one, the user logged in.
void Tflaporanpembayaran::loadSigner()
{
    const QVariant cashier = cashierBox->keyValue();
    OpenQuery(context().connection(), signer, QStringLiteral("select kode, nama from tuser where kode = $1"),
              {cashier.isNull() ? QVariant(session().user) : cashier});
}

void Tflaporanpembayaran::update()
{
    // Without this, "Update" after a "Filter" would still be held to the old class and would go on
    // ignoring type and channel.
    m_class = QVariant();
    reload();
}

void Tflaporanpembayaran::filterByClass()
{
    // The unique_ptr owns the dialog, which has to outlive runModal() because the chosen class is
    // read from it afterwards. Cancelling leaves both m_class and the list untouched. Accepting
    // with a blank box gives a null class, and the list then comes out as after "Update".
    const std::unique_ptr<Tffilter_laporanpembayaran> filter(new Tffilter_laporanpembayaran(context(), this));
    if (runModal(filter.get(), false) != QDialog::Accepted)
        return;
    m_class = filter->chosenClass();
    reload();
}

// Always the school's lines; each filter chosen adds its condition. The
// "-" type counts as no type. A class filter leaves out type and channel.
ListWindow::ListQuery Tflaporanpembayaran::listQuery() const
{
    // Both dates are inclusive. These three parameters take $1 to $3, so the first optional
    // condition gets $4.
    ListQuery q{QStringLiteral("select kode, tgl, nota, noinduk, nama, skelas, ket1, debet, melalui, namauser "
                               "from qrlaporanpembayaran where kodesekolah = $1 and tgl >= $2 and tgl <= $3"),
                {session().school, dates->tgl1(), dates->tgl2()}};
    // The key is appended before the text is built, so params.size() is already the number of its
    // own placeholder. With cashier 7 and class 12 the calls add "and kodeuser = $4 and kodeskelas
    // = $5"; with no cashier the class gets $4. The column name goes into the SQL as text, so pass
    // only fixed literals; the key is bound.
    const auto add = [&q](const char *column, const QVariant &key) {
        if (key.isNull())
            return;
        q.params << key;
        q.sql += QStringLiteral(" and %1 = $%2").arg(QLatin1String(column)).arg(q.params.size());
    };
    add("kodeuser", cashierBox->keyValue());
    if (!m_class.isNull()) {
        add("kodeskelas", m_class);
    } else {
        const QVariant type = typeBox->keyValue();
        // A null key converts to 0 as well, so a blank box and the row with key 0 both end as a
        // null that add() skips.
        add("kodejenispembayaran", type.toLongLong() == 0 ? QVariant() : type);
        add("kodemelalui", channelBox->keyValue());
    }
    // kode settles ties, so lines of one name on one date keep the same order at each load.
    q.sql += QStringLiteral(" order by nama, tgl, kode");
    return q;
}
