/*
 * Carries the ticked placements of a class into another academic year, either into a chosen class
 * or as alumni. Page 0 lists unprocessed placements and stores each tick in the database at once;
 * pages 1 and 2 read the ticked ones back from there, so the database links the pages. promote()
 * and graduate() check the choices, ask, and meet in carry(), which runs the store in the
 * background. m_busy locks the handlers and widgets while such work is under way.
 */
#include "records/unaikkelas.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/buttons.h"
#include "kit/busyindicator.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"
#include "kit/searchpattern.h"
#include "records/backgroundstore.h"
#include "records/promotionstore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

Tfnaikkelas *fnaikkelas = nullptr;

namespace {

// Starts both the selection query and the ticked queries. $1 and $2 are school and year, so
// conditions added to it number theirs from $3. The left join keeps a placement whose student row
// is missing, with null number and name, and p.ispost = false leaves out the placements already
// processed.
const QString kSelection = QStringLiteral(
    "select p.kode, p.kodesiswa, p.kodeskelas, p.isaktif, p.ispilih, p.ispost, p.isalumni, "
    "s.noinduk, s.nama "
    "from tperiode p left join tsiswa s on s.kode = p.kodesiswa "
    "where p.kodesekolah = $1 and p.kodethnpelajaran = $2 and p.ispost = false");
// Kept apart because the extra conditions must come between kSelection and the order.
const QString kOrder = QStringLiteral(" order by p.kode");
const QString kClassColumns =
    QStringLiteral("select kode, kodesekolah, kodekelas, kodejurusan, koderuang, skelas from qrkelas ");

LookupBox *lookup(const QString &name, DataSource *source, const QString &field, QWidget *parent)
{
    auto *box = new LookupBox(parent);
    box->setObjectName(name);
    box->setDataSource(source, field);
    return box;
}

// Only the selection grid asks for the tick column; the lists on the two target pages show what
// was ticked and offer no way to change it.
DBGridEh *grid(const QString &name, DataSource *source, bool withTick, QWidget *parent)
{
    auto *g = new DBGridEh(parent);
    g->setObjectName(name);
    g->addColumn({QStringLiteral("noinduk"), QStringLiteral("No. Induk"), 110});
    g->addColumn({QStringLiteral("nama"), QStringLiteral("Nama"), 230});
    if (withTick)
        g->addColumn({QStringLiteral("ispilih"), QStringLiteral("Pilih"), 50, GridFormat::Bool, false, true});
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

Tfnaikkelas::Tfnaikkelas(const WindowContext &context, QWidget *parent)
    : FormDialog(parent, QStringLiteral("Tfnaikkelas"), QStringLiteral("Naik Kelas")), m_context(context)
{
    resize(560, 520);
    fnaikkelas = this;

    // Creates a dataset with its source, both owned by the dialog; the source is handed back
    // through the reference because the return value is the dataset.
    auto dataset = [this](const QString &name, DataSource *&source, const QString &sourceName) {
        auto *d = new Dataset(name, this);
        source = new DataSource(d, sourceName, this);
        return d;
    };
    selection = dataset(QStringLiteral("UniQuery1"), selectionSource, QStringLiteral("UniDataSource1"));
    promotionRows = dataset(QStringLiteral("UniQuery2"), promotionSource, QStringLiteral("UniDataSource2"));
    alumniRows = dataset(QStringLiteral("UniQuery3"), alumniSource, QStringLiteral("UniDataSource3"));
    classes = dataset(QStringLiteral("adokelas"), classesSource, QStringLiteral("dskelas"));
    // One list serves the year boxes of pages 1 and 2, and targetYearProblem() looks up year names
    // in it.
    years = dataset(QStringLiteral("adothnpelajaran"), yearsSource, QStringLiteral("dsthnpelajaran"));
    targetClasses = dataset(QStringLiteral("adoskelas"), targetClassesSource, QStringLiteral("dsskelas"));

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("RzPageControl1"));

    // Page 0: the selection.
    classBox = lookup(QStringLiteral("cxLookupComboBox1"), classesSource, QStringLiteral("skelas"), this);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("cxTextEdit1"));
    selectAllBox = new QCheckBox(QStringLiteral("Pilih Semua"), this);
    selectAllBox->setObjectName(QStringLiteral("cxCheckBox1"));
    selectionGrid = grid(QStringLiteral("DBGridEh1"), selectionSource, true, this);
    promoteButton = newButton(QStringLiteral("RzBitBtn3"), QStringLiteral("Naik Kelas"), this);
    alumniButton = newButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Alumni"), this);
    closeButton = newButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    pages->addWidget(page(pages,
                          {{QStringLiteral("Kelas"), classBox},
                           {QStringLiteral("Nama"), nameEdit},
                           {QString(), selectAllBox}},
                          selectionGrid, {promoteButton, alumniButton}, closeButton));

    // Page 1: promotion.
    promotionYearBox = lookup(QStringLiteral("cxLookupComboBox2"), yearsSource,
                              QStringLiteral("thnpelajaran"), this);
    promotionClassBox = lookup(QStringLiteral("cxLookupComboBox3"), targetClassesSource,
                               QStringLiteral("skelas"), this);
    promotionGrid = grid(QStringLiteral("DBGridEh2"), promotionSource, false, this);
    promoteOkButton = newButton(QStringLiteral("RzBitBtn4"), QStringLiteral("Ok"), this);
    promotionBackButton = newButton(QStringLiteral("RzBitBtn2"), QStringLiteral("Keluar"), this);
    pages->addWidget(page(pages,
                          {{QStringLiteral("Thn Pelajaran"), promotionYearBox},
                           {QStringLiteral("Kelas"), promotionClassBox}},
                          promotionGrid, {promoteOkButton}, promotionBackButton));

    // Page 2: alumni.
    alumniYearBox = lookup(QStringLiteral("cxLookupComboBox4"), yearsSource,
                           QStringLiteral("thnpelajaran"), this);
    alumniGrid = grid(QStringLiteral("DBGridEh3"), alumniSource, false, this);
    alumniOkButton = newButton(QStringLiteral("RzBitBtn6"), QStringLiteral("Ok"), this);
    alumniBackButton = newButton(QStringLiteral("RzBitBtn5"), QStringLiteral("Keluar"), this);
    pages->addWidget(page(pages, {{QStringLiteral("Thn Pelajaran"), alumniYearBox}},
                          alumniGrid, {alumniOkButton}, alumniBackButton));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);

    connect(classBox, &LookupBox::keyChanged, this, &Tfnaikkelas::classChosen);
    connect(nameEdit, &QLineEdit::returnPressed, this, &Tfnaikkelas::search);
    connect(selectAllBox, &QCheckBox::toggled, this, &Tfnaikkelas::selectAllChanged);
    // Queued: the tick reloads the list, which the grid must not see inside its own edit.
    connect(selectionGrid, &DBGridEh::tickToggled, this,
            [this](int row, const QString &, bool ticked) { tickStudent(row, ticked); },
            Qt::QueuedConnection);
    connect(promoteButton, &QPushButton::clicked, this, &Tfnaikkelas::openPromotion);
    connect(alumniButton, &QPushButton::clicked, this, &Tfnaikkelas::openAlumni);
    connect(promoteOkButton, &QPushButton::clicked, this, &Tfnaikkelas::promote);
    connect(alumniOkButton, &QPushButton::clicked, this, &Tfnaikkelas::graduate);
    connect(promotionBackButton, &QPushButton::clicked, this, &Tfnaikkelas::backToSelection);
    connect(alumniBackButton, &QPushButton::clicked, this, &Tfnaikkelas::backToSelection);
    // reject() is virtual, so this connection reaches the override below, which does nothing while
    // work is under way.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    busyIndicator = new BusyIndicator(this);
    load = new BackgroundLoad(this, busyIndicator, m_context.loadConnection());
}

Tfnaikkelas::~Tfnaikkelas()
{
    if (fnaikkelas == this)
        fnaikkelas = nullptr;
}

// Escape and the window's own close button also end in reject(), so this one check keeps the
// dialog open until the background work, whose callbacks use it, is done.
void Tfnaikkelas::reject()
{
    if (!m_busy)
        QDialog::reject();
}

// Disabling the widgets stops the user; m_busy covers what still arrives, such as a queued tick or
// a signal raised by code, and is what the handlers test.
void Tfnaikkelas::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *w : std::initializer_list<QWidget *>{
             classBox, nameEdit, selectAllBox, selectionGrid, promoteButton, alumniButton, closeButton,
             promotionYearBox, promotionClassBox, promoteOkButton, promotionBackButton, alumniYearBox,
             alumniOkButton, alumniBackButton})
        w->setEnabled(!busy);
}

// Loads only the classes for page 0; the student list waits for a class or a search, and the lists
// of the target pages wait for openTarget().
void Tfnaikkelas::FormShow()
{
    pages->setCurrentIndex(0);
    busyIndicator->stop();
    guarded([this] {
        OpenQuery(m_context.connection(), classesSource, kClassColumns + QStringLiteral("where kode = 1 or kodesekolah = $1 order by kodekelas"),
                  {m_context.session.school});
    });
}

QVariant Tfnaikkelas::chosenClass() const
{
    return classBox->keyValue();
}

// The values fill $3 onwards in the order the condition uses them: school and year come first, so
// for {7, pattern} the 7 is $3 and the pattern $4.
void Tfnaikkelas::loadSelection(const QString &where, const QVariantList &values)
{
    QVariantList params{m_context.session.school, m_context.session.year};
    params << values;
    guarded([&] { OpenQuery(m_context.connection(), selectionSource, kSelection + where + kOrder, params); });
}

// Shows the whole class and leaves the name box out of account; without a class the list is
// emptied.
void Tfnaikkelas::classChosen()
{
    if (m_busy)
        return;
    // The box tells about the class shown; unticking it here changes no tick.
    const QSignalBlocker quiet(selectAllBox);
    selectAllBox->setChecked(false);
    if (chosenClass().isNull())
        selection->clear();
    else
        loadSelection(QStringLiteral(" and p.kodeskelas = $3"), {chosenClass()});
}

// Combines class and name, whichever are given, and clears the list when neither is. The pattern
// is $4 with a class but $3 without one. A name condition also drops placements without a student
// row, because a null name matches nothing.
void Tfnaikkelas::search()
{
    if (m_busy)
        return;
    const bool byName = !nameEdit->text().trimmed().isEmpty();
    const QString pattern = searchPattern(nameEdit->text());
    const QVariant kelas = chosenClass();
    if (byName && !kelas.isNull())
        loadSelection(QStringLiteral(" and p.kodeskelas = $3 and upper(s.nama) like $4 escape ''"),
                      {kelas, pattern});
    else if (byName)
        loadSelection(QStringLiteral(" and upper(s.nama) like $3 escape ''"), {pattern});
    else if (!kelas.isNull())
        loadSelection(QStringLiteral(" and p.kodeskelas = $3"), {kelas});
    else {
        selection->clear();
        busyIndicator->stop();
    }
}

void Tfnaikkelas::selectAllChanged()
{
    if (m_busy)
        return;
    const bool tick = selectAllBox->isChecked();
    Connection *db = &m_context.connection();
    const qint64 school = m_context.session.school;
    const qint64 year = m_context.session.year;
    const QVariant kelas = chosenClass();
    // Ticks first and reads afterwards, so the list shows the new ticks. The reading takes the
    // whole class and drops a name filter. With no class nothing is written, and the comparison
    // with null returns no rows, which empties the list.
    load->start(
        LoadPlan()
            .before([this] { setBusy(true); })
            .work([db, school, year, kelas, tick] {
                // Every unprocessed placement of the class, whatever the name filter showed.
                if (!kelas.isNull())
                    PromotionStore(*db, school, year).tickClass(kelas.toLongLong(), tick);
                return QVariant();
            })
            .query(selectionSource, kSelection + QStringLiteral(" and p.kodeskelas = $3") + kOrder,
                   {school, year, kelas})
            .finish([this](const LoadResult &) { setBusy(false); }));
}

// The tick is written at once and the list read again with its own SQL and parameters, so its
// class and name conditions stay. The tick is no condition of that query and the order is by key,
// so the same row index can be made current again.
void Tfnaikkelas::tickStudent(int row, bool ticked)
{
    // The call is queued, so the list may have been replaced since the click; a row number past
    // its end is dropped.
    if (m_busy || row < 0 || row >= selection->recordCount())
        return;
    const qint64 placement = selection->valueAt(row, QStringLiteral("kode")).toLongLong();
    guarded([&] {
        PromotionStore(m_context.connection(), m_context.session.school, m_context.session.year)
            .setTicked(placement, ticked);
        OpenQuery(m_context.connection(), selectionSource, selection->sql(), selection->params());
        selection->setCurrentRow(row);
    });
}

// Opens a target page: index 1 for promotion, 2 for alumni; only promotion needs the target
// classes. The ticked list is limited to the class chosen on page 0, and with none chosen the
// comparison with null gives an empty list, which runProblem() later turns into a message.
void Tfnaikkelas::openTarget(int index, DataSource *ticked)
{
    pages->setCurrentIndex(index);
    guarded([&] {
        OpenQuery(m_context.connection(), yearsSource, QStringLiteral("select kode, thnpelajaran from tmthnpelajaran order by kode"));
        if (index == 1)
            OpenQuery(m_context.connection(), targetClassesSource,
                      kClassColumns + QStringLiteral("where kode = 1 or kodesekolah = $1 order by kode"),
                      {m_context.session.school});
        OpenQuery(m_context.connection(), ticked, kSelection + QStringLiteral(" and p.ispilih = true and p.kodeskelas = $3") + kOrder,
                  {m_context.session.school, m_context.session.year, chosenClass()});
    });
    // Cleared on each opening, so that a year or class from an earlier run is not carried over
    // unseen.
    promotionYearBox->clearChoice();
    promotionClassBox->clearChoice();
    alumniYearBox->clearChoice();
}

void Tfnaikkelas::openPromotion()
{
    if (!m_busy)
        openTarget(1, promotionSource);
}

void Tfnaikkelas::openAlumni()
{
    if (!m_busy)
        openTarget(2, alumniSource);
}

// Returns the first obstacle as a message, or an empty string when the run may go on; both runs
// share it.
QString Tfnaikkelas::runProblem(const Dataset *ticked, const QVariant &year) const
{
    if (ticked->isEmpty())
        return QStringLiteral("Belum ada siswa yang dipilih. Centang kolom \"Pilih\" "
                              "pada daftar siswa dahulu.");
    if (year.isNull())
        return QStringLiteral("Pilih Thn Pelajaran");
    return QString();
}

// Lets the store judge the target year against the session's. Both names come from the years list,
// which openTarget() loads; a key not listed there is passed on with an empty name.
QString Tfnaikkelas::targetYearProblem(const QVariant &year) const
{
    auto yearOf = [this](qint64 kode) {
        AcademicYear y{kode, QString()};
        for (int r = 0; r < years->recordCount(); ++r)
            if (years->valueAt(r, QStringLiteral("kode")).toLongLong() == kode)
                y.name = years->valueAt(r, QStringLiteral("thnpelajaran")).toString();
        return y;
    };
    return PromotionStore::targetYearProblem(yearOf(year.toLongLong()), yearOf(m_context.session.year));
}

// Runs either operation: a null targetClass means graduate, anything else promote. promote() has
// refused a missing class before it gets here, so an unchosen class cannot turn a promotion into a
// graduation.
void Tfnaikkelas::carry(const Dataset *ticked, qint64 year, const QVariant &targetClass)
{
    // The keys are copied out and the work lambda captures by value, so it touches neither the
    // dataset nor the dialog.
    QList<qint64> placements;
    for (int r = 0; r < ticked->recordCount(); ++r)
        placements << ticked->valueAt(r, QStringLiteral("kode")).toLongLong();
    const qint64 school = m_context.session.school;
    const qint64 sessionYear = m_context.session.year;
    runStoreInBackground<CarryOutcome>(
        load, m_context.connection(),
        [school, sessionYear, placements, year, targetClass](Connection &db) {
            PromotionStore store(db, school, sessionYear);
            return targetClass.isNull() ? store.graduate(placements, year)
                                        : store.promote(placements, year, targetClass.toLongLong());
        },
        [this](bool busy) { setBusy(busy); },
        [this](const CarryOutcome &outcome) {
            if (!outcome.refused.isEmpty()) {
                Messages::information(outcome.refused);
                return;
            }
            // The selection stays empty until a class is chosen again.
            selection->clear();
            pages->setCurrentIndex(0);
        });
}

// The checks run in order and stop at the first problem, so targetYearProblem() only sees a year
// that was chosen; a null year would otherwise be looked up as key 0.
void Tfnaikkelas::promote()
{
    if (m_busy)
        return;
    const QVariant year = promotionYearBox->keyValue();
    const QVariant target = promotionClassBox->keyValue();
    QString problem = runProblem(promotionRows, year);
    if (problem.isEmpty() && target.isNull())
        problem = QStringLiteral("Pilih Kelas");
    if (problem.isEmpty())
        problem = targetYearProblem(year);
    if (!problem.isEmpty()) {
        Messages::information(problem);
        return;
    }
    if (Messages::confirm(QStringLiteral("Ingin Naik Kelas?")))
        carry(promotionRows, year.toLongLong(), target);
}

// Takes the path of promote() without a class; the null passed to carry() is what selects
// graduation.
void Tfnaikkelas::graduate()
{
    if (m_busy)
        return;
    const QVariant year = alumniYearBox->keyValue();
    QString problem = runProblem(alumniRows, year);
    if (problem.isEmpty())
        problem = targetYearProblem(year);
    if (!problem.isEmpty()) {
        Messages::information(problem);
        return;
    }
    if (Messages::confirm(QStringLiteral("Ingin Proses Alumni?")))
        carry(alumniRows, year.toLongLong(), QVariant());
}

// The ticks are stored in the database, so leaving a target page loses none of them, and the
// selection list is still loaded.
void Tfnaikkelas::backToSelection()
{
    if (!m_busy)
        pages->setCurrentIndex(0);
}
