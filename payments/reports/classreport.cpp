/*
 * Builds report windows from a row of filter boxes, a grid, and Update and Print buttons. Each box
 * is one entry in m_choices, and that list drives the opening load, the printed choices and the
 * query's conditions. FormShow() loads the lists and selects first entries; update() copies the
 * selections into m_listed and the snapshots, then reloads. The query and the printout read those
 * copies, so changing a box has no effect on either until the next update. KindReportWindow picks
 * the boxes, columns, view and template from its family and kind.
 */
#include "payments/reports/classreport.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/queryhelpers.h"
#include "kit/report/report.h"
#include "kit/sharedlists.h"

namespace {

// The type's flag of a kind, and the word of its views and templates.
struct KindNames {
    const char *flag;
    const char *word;
};

// The flag is spliced into SQL as a column name and the word completes view and template names, so
// both must match the database and the resource files exactly.
KindNames namesOf(PaymentKind kind)
{
    if (kind == PaymentKind::Monthly)
        return {"isbulanan", "bulanan"};
    if (kind == PaymentKind::Installment)
        return {"isangsuran", "angsuran"};
    return {"isperitem", "peritem"};
}

// The one-row dataset a printout reads a listed choice from.
RowSet snapshotRow(const QString &keyField, const QVariant &key, const QString &nameField,
                   const QString &name)
{
    // The values must stay in the order of the columns: key first, then name.
    RowSet rows;
    rows.columns = {{keyField, QMetaType::LongLong}, {nameField, QMetaType::QString}};
    rows.rows = {{key, name}};
    return rows;
}

} // namespace

ClassReportWindow::ClassReportWindow(const WindowContext &context, const QString &className,
                                     const QString &caption, QWidget *parent)
    : ListWindow(context, className, caption, parent)
{
    // Runs an update that was asked for while the loader was busy. Several requests in that time
    // collapse into one, and if the loader is already running again the request waits for the next
    // finish.
    connect(loader, &BackgroundLoad::finished, this, [this] {
        if (m_updatePending && !loader->isRunning()) {
            m_updatePending = false;
            update();
        }
    });
}

LookupBox *ClassReportWindow::addChoice(const QString &boxName, const QString &caption,
                                        Choice choice, DataSource *source)
{
    // Callers leave the box and snapshot slots null; they are filled in here before the choice is
    // stored. The order of these calls fixes the order of the query parameters.
    auto *box = new LookupBox(this);
    box->setObjectName(boxName);
    box->setMinimumWidth(200);
    box->setDataSource(source, choice.nameField, choice.rowKey);
    choice.box = box;
    // Separate from the list behind the box, so the report sees one row with the listed choice and
    // not the whole list.
    choice.snapshot = new Dataset(choice.reportName, this);
    m_choices.append(choice);
    addFilter(caption, box);
    return box;
}

void ClassReportWindow::addTypeBox(PaymentKind kind)
{
    auto *types = new Dataset(QStringLiteral("adojenispembayaran"), this);
    // The initializer goes by position, so its entries must follow the member order of Choice. The
    // row with kode 0 is offered to every school whatever its flags. A column name cannot be a
    // bound parameter, hence the arg() for the flag, which leaves $1 untouched.
    Choice c{nullptr, QStringLiteral("kodejenispembayaran"), QStringLiteral("kode"),
             QStringLiteral("jenispembayaran"), QStringLiteral("="), QStringLiteral("frxDBjenis"),
             types, nullptr,
             QStringLiteral("select kode, jenispembayaran from tmjenispembayaran "
                            "where kode = 0 or (kodesekolah = $1 and %1) order by kode")
                 .arg(QLatin1String(namesOf(kind).flag)),
             {session().school}};
    typeBox = addChoice(QStringLiteral("cxLookupComboBox1"), QStringLiteral("Jenis Pembayaran"), c,
                        new DataSource(types, QStringLiteral("dsjenispembayaran"), this));
}

void ClassReportWindow::addMonthBox(const QString &name, const QString &caption, bool upTo)
{
    auto *months = new Dataset(QStringLiteral("adobulan"), this);
    // With upTo the condition becomes "kodebulan <=", so choosing kode 3 lists everything up to 3
    // instead of 3 alone.
    Choice c{nullptr, QStringLiteral("kodebulan"), QStringLiteral("kode"), QStringLiteral("bulan"),
             upTo ? QStringLiteral("<=") : QStringLiteral("="), QStringLiteral("frxDBbulan"), months,
             nullptr, QStringLiteral("select kode, bulan from tmbulan order by kode"), {}};
    monthBox = addChoice(name, caption, c, new DataSource(months, QStringLiteral("dsbulan"), this));
}

void ClassReportWindow::addItemBox(const QString &reportName)
{
    m_items = new Dataset(QStringLiteral("adouraian"), this);
    // Kept as a member because loadItems() opens its query on it each time the type changes.
    m_itemsSource = new DataSource(m_items, QStringLiteral("dsuraian"), this);
    // Filled when a type is chosen (loadItems), not by the opening load.
    Choice c{nullptr, QStringLiteral("kodeuraianpembayaran"), QStringLiteral("kodeuraianpembayaran"),
             QStringLiteral("uraianpembayaran"), QStringLiteral("="), reportName, m_items, nullptr,
             QString(), {}};
    itemBox = addChoice(QStringLiteral("cxLookupComboBox2"), QStringLiteral("Uraian Pembayaran"), c,
                        m_itemsSource);
    // Needs typeBox, so addTypeBox() must be called before this method.
    connect(typeBox, &LookupBox::keyChanged, this, &ClassReportWindow::loadItems);
}

void ClassReportWindow::addClassBox(const QString &name, const QString &caption)
{
    // The class list comes from the shared lists, so this window creates no dataset for it and
    // gives no SQL; FormShow() recognises the box itself instead.
    SharedLists *lists = context().lists;
    Choice c{nullptr, QStringLiteral("kodeskelas"), QStringLiteral("kode"), QStringLiteral("skelas"),
             QStringLiteral("="), QStringLiteral("frxDBkelas"), lists->dataset(SharedList::Classes),
             nullptr, QString(), {}};
    classBox = addChoice(name, caption, c, lists->source(SharedList::Classes));
}

void ClassReportWindow::addUpdateAndPrint(const QString &templatePath)
{
    updateButton = addButton(QStringLiteral("btnsimpan"), QStringLiteral("Update"), [this] { update(); });
    printButton = addPrintButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Print"), templatePath);
    // Must follow the last box: a choice added later would not be bound to the report by this
    // call.
    bindSnapshots();
}

void ClassReportWindow::bindSnapshots()
{
    for (const Choice &c : std::as_const(m_choices))
        report->setDataset(c.reportName, c.snapshot);
}

void ClassReportWindow::FormShow()
{
    LoadPlan plan;
    for (const Choice &c : std::as_const(m_choices)) {
        // Tested before the SQL, because the class choice has none and would otherwise be skipped
        // just as the item choice is.
        if (c.box == classBox)
            context().lists->addTo(plan, SharedList::Classes, session());
        else if (!c.sql.isEmpty())
            plan.query(c.box->dataSource(), c.sql, c.params);
    }
    plan.finish([this](const LoadResult &) {
        // The type first: choosing it fills the items.
        for (const Choice &c : std::as_const(m_choices))
            if (c.box != itemBox)
                chooseFirst(c.box);
        // Comes last, so it finds the first entries already selected.
        boxesLoaded();
    });
    loader->start(plan);
}

void ClassReportWindow::chooseFirst(LookupBox *box)
{
    // An empty list has no entry 0 to select.
    if (box->count() > 0)
        box->setKeyValue(box->itemData(0));
}

void ClassReportWindow::loadItems()
{
    // The items the settings give the chosen type in the session's year.
    guarded([this] {
        // Opened directly on the connection and not through the loader, so the new items are there
        // for chooseFirst() below. A null type key equals nothing in SQL and yields no items.
        OpenQuery(context().connection(), m_itemsSource,
                  QStringLiteral("select kodeuraianpembayaran, uraianpembayaran from qruraianlook "
                                 "where kodesekolah = $1 and kodethnpelajaran = $2 "
                                 "and kodejenispembayaran = $3 order by kodeuraianpembayaran"),
                  {session().school, session().year, typeBox->keyValue()});
    });
    chooseFirst(itemBox);
}

void ClassReportWindow::update()
{
    // The request is only remembered here; the handler connected in the constructor carries it out
    // once the load ends.
    if (loader->isRunning()) {
        m_updatePending = true;
        return;
    }
    m_listed.clear();
    for (const Choice &c : std::as_const(m_choices)) {
        const QVariant key = c.box->keyValue();
        // Keyed by the column the query filters on, so two choices of one window must not share a
        // keyField, or the later would replace the earlier.
        m_listed.insert(c.keyField, key);
        // Without a key the printed name is blank, whatever text the box shows.
        c.snapshot->setRows(snapshotRow(c.rowKey, key, c.nameField,
                                        key.isNull() ? QString() : c.box->currentText()));
    }
    reload();
}

ListWindow::ListQuery ClassReportWindow::classQuery(const QString &columns, const QString &view,
                                                    const QString &tail) const
{
    ListQuery q{QStringLiteral("select %1 from %2 where kodesekolah = $1 and kodethnpelajaran = $2")
                    .arg(columns, view),
                {session().school, session().year}};
    // The value is appended first, so the parameter count is its placeholder number. School and
    // year hold $1 and $2; a type box followed by a class box adds "and kodejenispembayaran = $3
    // and kodeskelas = $4". Before the first update m_listed has no values, and the null bound
    // instead matches no row.
    for (const Choice &c : m_choices) {
        q.params.append(m_listed.value(c.keyField));
        q.sql += QStringLiteral(" and %1 %2 $%3").arg(c.keyField, c.op).arg(q.params.size());
    }
    // The tail lands straight after the where conditions, so it must begin with "and" or "order
    // by".
    if (!tail.isEmpty())
        q.sql += QLatin1Char(' ') + tail;
    return q;
}

namespace {

QList<GridColumn> studentColumns()
{
    return {{QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 90},
            {QStringLiteral("nama"), QStringLiteral("Nama"), 220},
            {QStringLiteral("skelas"), QStringLiteral("Kelas"), 100, GridFormat::Memo}};
}

// Starts in July, as the school year does. Fields and titles are paired by index, so both lists
// must keep the same order.
const QStringList kMonthFields{"juli",  "agustus",  "september", "oktober", "november", "desember",
                               "januari", "februari", "maret",   "april",   "mei",      "juni"};
const QStringList kMonthTitles{"Juli",  "Agustus",  "September", "Oktober", "November", "Desember",
                               "Januari", "Februari", "Maret",   "April",   "Mei",      "Juni"};

} // namespace

// These names serve both as columns of the select and as fields of the grid, which keeps the two
// in step. The arrears order must match owedTitles in the constructor below.
QStringList amountFields(ReportFamily family, PaymentKind kind)
{
    if (family == ReportFamily::Arrears)
        return {QStringLiteral("totalbayar"), QStringLiteral("dibayar"), QStringLiteral("tunggakan")};
    QStringList out;
    for (int i = 0; i < 12; ++i)
        out << (kind == PaymentKind::Monthly ? kMonthFields[i] : QStringLiteral("angsuran%1").arg(i + 1));
    return out;
}

KindReportWindow::KindReportWindow(const WindowContext &context, const QString &className,
                                   const QString &caption, ReportFamily family, PaymentKind kind,
                                   QWidget *parent)
    : ClassReportWindow(context, className, caption, parent), m_family(family), m_kind(kind)
{
    const bool arrears = family == ReportFamily::Arrears;
    // The type comes first because the item box connects to it and FormShow() selects in this
    // order.
    addTypeBox(kind);
    // Installment reports, and the monthly recap, get neither a month nor an item box.
    if (kind == PaymentKind::Monthly && arrears)
        addMonthBox(QStringLiteral("cxLookupComboBox2"), QStringLiteral("Bulan"));
    else if (kind == PaymentKind::PerItem)
        addItemBox(arrears ? QStringLiteral("frxuraian") : QStringLiteral("frxDBuraian"));
    // Only the monthly recap names its class box as the second; installment windows use the third
    // name although they have just two boxes.
    addClassBox(!arrears && kind == PaymentKind::Monthly ? QStringLiteral("cxLookupComboBox2")
                                                         : QStringLiteral("cxLookupComboBox3"),
                QStringLiteral("Kelas"));

    QList<GridColumn> columns = studentColumns();
    // Money in the locale's currency, the per-item recap in plain numbers.
    const GridFormat format =
        !arrears && kind == PaymentKind::PerItem ? GridFormat::Number : GridFormat::Currency;
    const QStringList fields = amountFields(family, kind);
    static const QStringList owedTitles{QStringLiteral("Besar|Tagihan"), QStringLiteral("Besar|Dibayar"),
                                        QStringLiteral("Besar|Tunggakan")};
    // Titles are taken by the same index as the fields, so the first recap column is "Bulan|Juli"
    // for monthly and "Angsuran|1" otherwise.
    for (int i = 0; i < fields.size(); ++i) {
        const QString title = arrears ? owedTitles[i]
                              : kind == PaymentKind::Monthly ? QStringLiteral("Bulan|") + kMonthTitles[i]
                                                             : QStringLiteral("Angsuran|%1").arg(i + 1);
        columns << GridColumn{fields[i], title, arrears ? 110 : 90, format, true};
    }
    grid->setColumns(columns);
    // Called after all boxes exist, as it binds their snapshots. Per-item arrears, for example,
    // print with tunggakanperitem.json.
    addUpdateAndPrint(QStringLiteral(":/reports/payments/%1%2.json")
                          .arg(arrears ? QStringLiteral("tunggakan") : QStringLiteral("rekap"),
                               QLatin1String(namesOf(kind).word)));
}

ListWindow::ListQuery KindReportWindow::listQuery() const
{
    // Family and kind together name the view, such as qrrekapbulanan.
    const QString view = (m_family == ReportFamily::Arrears ? QStringLiteral("qrtunggakan")
                                                            : QStringLiteral("qrrekap"))
                         + QLatin1String(namesOf(m_kind).word);
    QString tail;
    // Students who owe nothing are left out of arrears; kode settles the order of equal names.
    if (m_family == ReportFamily::Arrears)
        tail = QStringLiteral("and tunggakan > 0 order by nama, kode");
    else if (m_kind != PaymentKind::Monthly)   // the monthly view orders by class and name itself
        tail = QStringLiteral("order by nama, kode");
    // The amount columns come from the same function as the grid's, so a field added there must
    // exist in the view too.
    return classQuery(QStringLiteral("kode, noinduk, nama, skelas, ")
                          + amountFields(m_family, m_kind).join(QStringLiteral(", ")),
                      view, tail);
}
