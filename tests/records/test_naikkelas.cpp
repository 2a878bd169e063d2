// Promotion and alumni: ticked students of a class (ticked one by one or all
// at once) move into a later year once, alumni keep their class and are
// inactive, another school's placements are never shown or changed, and the
// window's triggers are off while "Pilih Semua" or a run is under way.
#include "childnamed.h"
#include "studentfixture.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/sharedlists.h"
#include "records/unaikkelas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

namespace {

// The demo school, a year to promote into, and a second school whose
// students sit in the shared class (key 1) in the same year, beside two of
// the demo school's.
struct Fixture : StudentFixture {
    // Key of the year 2027/2028. It starts without placements, so the tests can count all rows of
    // that year as the result of a run.
    qint64 target = 0;
    qint64 other = 0;

    qint64 school() const { return context.context().session.school; }
    qint64 year() const { return context.context().session.year; }

    // The base fixture is built first, so the database and the session are ready when these rows
    // are inserted.
    Fixture()
    {
        auto &c = Connection::instance();
        target = c.query("insert into tmthnpelajaran (thnpelajaran) values ('2027/2028') returning kode")
                     .scalar().toLongLong();
        other = addSchool("LAIN");
        // Each insert adds students and places them in one statement, with the new keys passed on
        // through s. The names begin with "Ahmad" so that a search for "ahmad" would find them if
        // the school were not filtered, and "Lain" marks them as the other school's.
        c.exec("with s as (insert into tsiswa (kodesekolah, noinduk, nama) "
               "  select $1, 'L' || i, 'Ahmad Lain ' || i from generate_series(1, 3) i returning kode) "
               "insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif, ispilih) "
               "select $1, $2, kode, 1, true, false from s",
               {other, year()});
        c.exec("with s as (insert into tsiswa (kodesekolah, noinduk, nama) "
               "  select $1, 'U' || i, 'Ahmad Umum ' || i from generate_series(1, 2) i returning kode) "
               "insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
               "select $1, $2, kode, 1, true from s",
               {school(), year()});
    }

    // The caller owns the window. No class is chosen yet, so tests prepare ticks and placements
    // before they set the class box, which loads the rows.
    std::unique_ptr<Tfnaikkelas> open()
    {
        auto w = std::make_unique<Tfnaikkelas>(context);
        w->show();
        return w;
    }

    // Unprocessed placements of the demo school's year in a class.
    qint64 open(qint64 kelas) const
    {
        // ispost marks a placement that a run has already handled, so this number falls by the
        // count of students processed.
        return count("select count(*) from tperiode where kodesekolah = $1 and kodethnpelajaran = $2 "
                     "and kodeskelas = $3 and not ispost",
                     {school(), year(), kelas});
    }

    // Ticks the first n unprocessed placements of the class.
    void tick(qint64 kelas, int n) const
    {
        // Sets the ticks directly in the table, without the window, so it has to come before the
        // class is chosen there. Ordering by key makes the choice repeatable; an n above the class
        // size ticks the whole class.
        Connection::instance().exec(
            "update tperiode set ispilih = true where kode in (select kode from tperiode "
            "where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $3 and not ispost "
            "order by kode limit $4)",
            {school(), year(), kelas, n});
    }

    // Puts the year and both flags of each placement into one text, so a single comparison notices
    // a change, a new row or a lost one. With year key 5, three untouched placements give
    // "5:false:false" three times, joined by commas. The school is taken from the student and not
    // from the placement, so a placement wrongly written under another school would show up too.
    QString otherSchoolState() const
    {
        return Connection::instance()
            .query("select string_agg(p.kodethnpelajaran || ':' || p.ispilih || ':' || p.ispost, ',' "
                   "order by p.kode) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                   "where s.kodesekolah = $1", {other})
            .scalar().toString();
    }
};

// The window's lists, pages, boxes and buttons, by their names.
struct PromotionBoxes {
    // The pointers belong to the window and are valid only while it lives. Building the set again
    // is harmless, so helpers do so from the window they are given.
    explicit PromotionBoxes(const QWidget *window)
        : selection(childNamed<Dataset>(window, "UniQuery1")),
          promotionRows(childNamed<Dataset>(window, "UniQuery2")),
          alumniRows(childNamed<Dataset>(window, "UniQuery3")),
          pages(childNamed<QStackedWidget>(window, "RzPageControl1")),
          classBox(childNamed<LookupBox>(window, "cxLookupComboBox1")),
          nameEdit(childNamed<QLineEdit>(window, "cxTextEdit1")),
          selectAllBox(childNamed<QCheckBox>(window, "cxCheckBox1")),
          selectionGrid(childNamed<DBGridEh>(window, "DBGridEh1")),
          promoteButton(childNamed<QPushButton>(window, "RzBitBtn3")),
          alumniButton(childNamed<QPushButton>(window, "RzBitBtn1")),
          closeButton(childNamed<QPushButton>(window, "btnkeluar")),
          promotionYearBox(childNamed<LookupBox>(window, "cxLookupComboBox2")),
          promotionClassBox(childNamed<LookupBox>(window, "cxLookupComboBox3")),
          promoteOkButton(childNamed<QPushButton>(window, "RzBitBtn4")),
          promotionBackButton(childNamed<QPushButton>(window, "RzBitBtn2")),
          alumniYearBox(childNamed<LookupBox>(window, "cxLookupComboBox4")),
          alumniOkButton(childNamed<QPushButton>(window, "RzBitBtn6"))
    {
    }
    Dataset *selection;
    // The ticked rows as page 1 lists them before a promotion; the dataset below is its
    // counterpart for alumni on page 2.
    Dataset *promotionRows;
    Dataset *alumniRows;
    // Page 0 is the selection, page 1 the promotion and page 2 the alumni run.
    QStackedWidget *pages;
    LookupBox *classBox;
    QLineEdit *nameEdit;
    QCheckBox *selectAllBox;
    DBGridEh *selectionGrid;
    // Only turns to page 1. The run starts with promoteOkButton there, and alumniButton and
    // alumniOkButton share the work in the same way for page 2.
    QPushButton *promoteButton;
    QPushButton *alumniButton;
    QPushButton *closeButton;
    LookupBox *promotionYearBox;
    LookupBox *promotionClassBox;
    QPushButton *promoteOkButton;
    QPushButton *promotionBackButton;
    LookupBox *alumniYearBox;
    QPushButton *alumniOkButton;
};

// setChecked() reports a change only when the state differs, so calling this with the state the
// box already has starts nothing. The ticking runs in the background and is finished when this
// returns.
void selectAll(Tfnaikkelas *w, bool tick)
{
    const PromotionBoxes b(w);
    b.selectAllBox->setChecked(tick);
    QVERIFY(w->backgroundLoad()->wait());
}

// Goes the whole way from the selection to the end of the run. An invalid QVariant leaves that box
// without a choice. Tests of refused and failed runs use this too, so a true from wait() means
// that nothing is running any more, not that rows were written.
void promote(Tfnaikkelas *w, const QVariant &year, const QVariant &kelas)
{
    const PromotionBoxes b(w);
    b.promoteButton->click();
    b.promotionYearBox->setKeyValue(year);
    b.promotionClassBox->setKeyValue(kelas);
    b.promoteOkButton->click();
    QVERIFY(w->backgroundLoad()->wait());
}

// A tick in the "Pilih" column of the selection, as a click on it gives.
void tickRow(Tfnaikkelas *w, int row, bool tick)
{
    const PromotionBoxes b(w);
    QAbstractItemModel *model = b.selectionGrid->model();
    // The column is looked up by its field name, so the helper does not depend on the order of the
    // columns.
    const QModelIndex cell = model->index(row, b.selectionGrid->columnOf("ispilih"));
    QVERIFY(model->flags(cell) & Qt::ItemIsUserCheckable);
    model->setData(cell, tick ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    // The dataset may follow the grid only after further events, so the comparison is repeated for
    // a while instead of made once.
    QTRY_COMPARE(b.selection->valueAt(row, "ispilih").toBool(), tick);
}

} // namespace

class TestNaikkelas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void tickedStudentsMoveOnce()
    {
        Fixture f;
        auto &c = Connection::instance();
        const qint64 from = f.kelas("X IPA 1");
        const qint64 to = f.kelas("XI IPA 1");
        // Counted before anything is ticked or processed; the later expectations are all derived
        // from it.
        const int classSize = int(f.open(from));
        f.tick(from, 3);
        // One of them already has a placement in the target year.
        const QVariant placed = f.scalar("select kodesiswa from tperiode where kodesekolah = $1 "
                                         "and kodethnpelajaran = $2 and kodeskelas = $3 and ispilih "
                                         "order by kode limit 1",
                                         {f.school(), f.year(), from});
        // This student is already in the target year, in a class other than the one promoted into.
        // The run has to pass over the student and neither add a second placement nor fail.
        c.exec("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
               "values ($1, $2, $3, $4, true)", {f.school(), f.target, placed, f.kelas("XI IPA 2")});

        auto w = f.open();

        const PromotionBoxes b(w.get());
        b.classBox->setKeyValue(from);
        QCOMPARE(b.selection->recordCount(), classSize);
        b.promoteButton->click();
        QCOMPARE(b.pages->currentIndex(), 1);
        // All three ticked students are listed, the one already placed included; that one is left
        // out only when the rows are written.
        QCOMPARE(b.promotionRows->recordCount(), 3);
        b.promotionYearBox->setKeyValue(f.target);
        b.promotionClassBox->setKeyValue(to);
        b.promoteOkButton->click();
        // The run goes on a worker with the window's triggers off.
        QVERIFY(w->isBusy());
        // Has to be checked between the click and wait(), as the buttons are enabled again once
        // the run has ended.
        for (QWidget *trigger : std::initializer_list<QWidget *>{b.promoteOkButton, b.promotionBackButton,
                                                                 b.promotionYearBox, b.promotionClassBox})
            QVERIFY2(!trigger->isEnabled(), qPrintable(trigger->objectName()));
        QVERIFY(w->backgroundLoad()->wait());

        QCOMPARE(f.shown(Messages::Kind::Confirmation), QStringList{"Ingin Naik Kelas?"});
        QCOMPARE(b.pages->currentIndex(), 0);
        QCOMPARE(b.selection->recordCount(), 0);
        // Three were ticked and one was already placed, so two rows are new. The flags show that a
        // new placement starts active, unticked and unprocessed.
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodeskelas = $2 "
                         "and kodesekolah = $3 and isaktif and not ispilih and not ispost and not isalumni",
                         {f.target, to, f.school()}), 2);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodesiswa = $2",
                         {f.target, placed}), 1);
        // All three old placements are marked as processed, also that of the student who was
        // skipped. The class therefore has classSize - 3 open placements left.
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodeskelas = $2 "
                         "and ispilih and ispost", {f.year(), from}), 3);
        QCOMPARE(int(f.open(from)), classSize - 3);

        // Processed placements are not offered again; a second run adds nothing.
        const qint64 before = f.count("select count(*) from tperiode");
        // Going to another class and back makes the window load this class again. The three
        // processed rows are gone from it and none of the rest is ticked, so the second run has
        // nothing to do.
        b.classBox->setKeyValue(to);
        b.classBox->setKeyValue(from);
        QCOMPARE(b.selection->recordCount(), classSize - 3);
        promote(w.get(), f.target, to);
        QCOMPARE(b.promotionRows->recordCount(), 0);
        QCOMPARE(f.count("select count(*) from tperiode"), before);
    }

    void targetYearMustComeAfterTheSessionsYear_data()
    {
        QTest::addColumn<QString>("target");   // empty: the session's own year
        QTest::addColumn<bool>("alumni");
        // Two kinds of run times three years gives six rows, each named by both.
        for (const bool alumni : {false, true}) {
            const char *run = alumni ? "alumni" : "promotion";
            QTest::addRow("%s, the session's own year", run) << "" << alumni;
            QTest::addRow("%s, an earlier year", run) << "2025/2026" << alumni;
            QTest::addRow("%s, an earlier year entered later", run) << "2024/2025" << alumni;
        }
    }

    void targetYearMustComeAfterTheSessionsYear()
    {
        QFETCH(QString, target);
        QFETCH(bool, alumni);
        Fixture f;
        QVariant year = f.year();
        if (!target.isEmpty()) {
            // A year not found is inserted now, so it gets its key after the session's year
            // although it comes earlier. A comparison by key would then let it pass; the order has
            // to come from the year itself.
            year = f.scalar("select kode from tmthnpelajaran where thnpelajaran = $1", {target});
            if (year.isNull())
                year = f.scalar("insert into tmthnpelajaran (thnpelajaran) values ($1) returning kode", {target});
        }
        const qint64 from = f.kelas("X IPA 2");
        f.tick(from, 2);
        const qint64 before = f.count("select count(*) from tperiode");
        auto w = f.open();
        const PromotionBoxes b(w.get());
        b.classBox->setKeyValue(from);
        // The same steps as in promote(), done by hand because that helper only knows the buttons
        // of page 1.
        if (alumni) {
            b.alumniButton->click();
            b.alumniYearBox->setKeyValue(year);
            b.alumniOkButton->click();
            QVERIFY(w->backgroundLoad()->wait());
        } else {
            promote(w.get(), year, f.kelas("XI IPA 2"));
        }
        QCOMPARE(Messages::shownTexts(Messages::Kind::Information),
                 QStringList{"Thn Pelajaran tujuan harus sesudah Thn Pelajaran 2026/2027."});
        // The year is checked before the question is asked, so a refused year leads to one message
        // and leaves the window on the page of the run.
        QVERIFY(f.shown(Messages::Kind::Confirmation).isEmpty());
        QCOMPARE(b.pages->currentIndex(), alumni ? 2 : 1);
        QCOMPARE(f.count("select count(*) from tperiode"), before);
        QCOMPARE(f.count("select count(*) from tperiode where ispost and kodethnpelajaran = $1", {f.year()}), 0);
    }

    void studentsAreTickedOneByOne()
    {
        Fixture f;
        const qint64 from = f.kelas("X IPA 1");
        const qint64 to = f.kelas("XI IPA 1");
        auto w = f.open();
        const PromotionBoxes b(w.get());
        b.classBox->setKeyValue(from);
        const int classSize = b.selection->recordCount();
        // Two rows are ticked below, and at least one more must be there that was never touched.
        QVERIFY(classSize >= 3);
        // The student keys are kept, because row numbers no longer fit once the promoted student
        // has left the selection.
        const QVariant promoted = b.selection->valueAt(0, "kodesiswa");
        const QVariant heldBack = b.selection->valueAt(1, "kodesiswa");
        tickRow(w.get(), 0, true);
        tickRow(w.get(), 1, true);
        tickRow(w.get(), 1, false);   // repeats the year
        // Ticks reach the table without a separate save: row 0 is ticked, row 1 was ticked and
        // unticked, so exactly one remains.
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {from}), 1);
        QVERIFY(f.scalar("select ispilih from tperiode where kodesiswa = $1 and kodethnpelajaran = $2",
                         {promoted, f.year()}).toBool());

        promote(w.get(), f.target, to);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 1);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodesiswa = $2",
                         {f.target, promoted}), 1);
        // The student held back stays in the selection of the year.
        b.classBox->setKeyValue(to);
        b.classBox->setKeyValue(from);
        QCOMPARE(b.selection->recordCount(), classSize - 1);
        QVERIFY(b.selection->locate("kodesiswa", heldBack));
        // locate() has moved to the student held back, and asBool() reads that current row.
        QVERIFY(!b.selection->asBool("ispilih"));
    }

    void nothingTickedSaysSo_data()
    {
        QTest::addColumn<bool>("alumni");
        QTest::newRow("Naik Kelas") << false;
        QTest::newRow("Alumni") << true;
    }

    void nothingTickedSaysSo()
    {
        QFETCH(bool, alumni);
        Fixture f;
        const qint64 from = f.kelas("X IPA 1");
        const qint64 before = f.count("select count(*) from tperiode");
        auto w = f.open();
        const PromotionBoxes b(w.get());
        b.classBox->setKeyValue(from);
        if (alumni) {
            b.alumniButton->click();
            b.alumniYearBox->setKeyValue(f.target);
            b.alumniOkButton->click();
        } else {
            promote(w.get(), f.target, f.kelas("XI IPA 1"));
        }
        // Both kinds of run give the same hint, and they give it instead of the confirmation,
        // although year and class were chosen properly.
        QCOMPARE(f.shown(Messages::Kind::Information),
                 QStringList{"Belum ada siswa yang dipilih. Centang kolom \"Pilih\" pada daftar siswa dahulu."});
        QVERIFY(f.shown(Messages::Kind::Confirmation).isEmpty());
        QCOMPARE(f.count("select count(*) from tperiode"), before);
        QCOMPARE(f.count("select count(*) from tperiode where ispost and kodeskelas = $1 "
                         "and kodethnpelajaran = $2", {from, f.year()}), 0);
    }

    // Each row lacks exactly one condition. In the first two the expected message is the hint
    // about the missing choice; in the third it is the question itself, which is answered "No".
    void nothingWrittenUntilConfirmed_data()
    {
        QTest::addColumn<bool>("year");
        QTest::addColumn<bool>("kelas");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("no year") << false << true << "Yes" << "Pilih Thn Pelajaran";
        QTest::newRow("no class") << true << false << "Yes" << "Pilih Kelas";
        QTest::newRow("answered No") << true << true << "No" << "Ingin Naik Kelas?";
    }

    void nothingWrittenUntilConfirmed()
    {
        QFETCH(bool, year);
        QFETCH(bool, kelas);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        Fixture f;
        // Sets the reply to the window's question. In the first two rows it is "Yes", so a run
        // that ignored the missing choice would go through and be noticed.
        f.answer = answer;
        const qint64 from = f.kelas("X IPA 1");
        f.tick(from, 2);
        const qint64 before = f.count("select count(*) from tperiode");
        auto w = f.open();
        const PromotionBoxes b(w.get());
        b.classBox->setKeyValue(from);
        promote(w.get(), year ? QVariant(f.target) : QVariant(), kelas ? QVariant(f.kelas("XI IPA 1")) : QVariant());
        // Exactly one message proves that a missing year or class stops the run before the
        // question appears.
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, message);
        QCOMPARE(b.pages->currentIndex(), 1);
        QCOMPARE(f.count("select count(*) from tperiode"), before);
        QCOMPARE(f.count("select count(*) from tperiode where ispost and kodethnpelajaran = $1 "
                         "and kodeskelas = $2", {f.year(), from}), 0);

        // "Keluar" goes back and keeps the ticks.
        b.promotionBackButton->click();
        QCOMPARE(b.pages->currentIndex(), 0);
        QCOMPARE(f.count("select count(*) from tperiode where ispilih and kodeskelas = $1", {from}), 2);
    }

    void aFailedRunWritesNothing()
    {
        Fixture f;
        const qint64 from = f.kelas("X IPA 1");
        f.tick(from, 3);
        // The server refuses the third new placement.
        f.db.ownerExec(
            "create function uji_tolak() returns trigger language plpgsql as $$ begin "
            "if (select count(*) from tperiode where kodethnpelajaran = new.kodethnpelajaran) >= 2 then "
            "raise exception 'penempatan ditolak'; end if; return new; end $$; "
            "create trigger uji_tolak before insert on tperiode for each row execute function uji_tolak();");
        auto w = f.open();
        const PromotionBoxes b(w.get());
        b.classBox->setKeyValue(from);
        promote(w.get(), f.target, f.kelas("XI IPA 1"));
        QCOMPARE(f.shown(Messages::Kind::Error).size(), 1);
        // Zero and not two: the new placements and the marks on the old ones belong together and
        // are undone together.
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 0);
        QCOMPARE(f.count("select count(*) from tperiode where ispost and kodeskelas = $1 "
                         "and kodethnpelajaran = $2", {from, f.year()}), 0);
        QCOMPARE(b.pages->currentIndex(), 1);
        // After an error the window has to be usable again, so the user can repeat the run from
        // the same page.
        QVERIFY(b.promoteOkButton->isEnabled() && !w->isBusy());
    }

    void alumniKeepTheirClassAndAreInactive()
    {
        Fixture f;
        const qint64 from = f.kelas("XII IPA 1");
        // Kept now, because after the run the class has no open placements and the number could
        // not be found again.
        const qint64 size = f.open(from);
        auto w = f.open();
        const PromotionBoxes b(w.get());
        b.classBox->setKeyValue(from);
        selectAll(w.get(), true);
        b.alumniButton->click();
        QCOMPARE(b.pages->currentIndex(), 2);
        QCOMPARE(b.alumniRows->recordCount(), int(size));
        b.alumniYearBox->setKeyValue(f.target);
        b.alumniOkButton->click();
        QVERIFY(w->backgroundLoad()->wait());

        QCOMPARE(f.shown(Messages::Kind::Confirmation), QStringList{"Ingin Proses Alumni?"});
        // The new rows carry the old class, not a new one, and are inactive from the start. As the
        // whole class was ticked, there are as many of them as the class had open placements.
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodeskelas = $2 "
                         "and isalumni and not isaktif and not ispilih and not ispost",
                         {f.target, from}), size);
        QCOMPARE(f.open(from), 0);
        // The active lists of the target year do not show them.
        QCOMPARE(f.count("select count(*) from qrvsiswa where kodethnpelajaran = $1 and isaktif",
                         {f.target}), 0);
    }

    void alumniWithoutYearWritesNothing()
    {
        Fixture f;
        auto w = f.open();
        const PromotionBoxes b(w.get());
        b.classBox->setKeyValue(f.kelas("XII IPA 1"));
        // Students are ticked first, so that the missing year is the only reason left for the
        // refusal.
        selectAll(w.get(), true);
        b.alumniButton->click();
        b.alumniOkButton->click();
        QCOMPARE(f.shown(Messages::Kind::Information), QStringList{"Pilih Thn Pelajaran"});
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 0);
    }

    void selectAllTicksTheWholeClassWithTriggersOff()
    {
        Fixture f;
        const qint64 from = f.kelas("X IPS 1");
        auto w = f.open();
        const PromotionBoxes b(w.get());
        b.classBox->setKeyValue(from);
        // The name search narrows the list before the whole class is ticked. The tick must reach
        // the students not found as well, not only the rows on view.
        b.nameEdit->setText("a");
        QTest::keyClick(b.nameEdit, Qt::Key_Return);
        const int found = b.selection->recordCount();

        // Set directly and not through selectAll(), which waits for the end; the busy state could
        // not be seen after that.
        b.selectAllBox->setChecked(true);
        QVERIFY(w->isBusy());
        for (QWidget *trigger : std::initializer_list<QWidget *>{b.selectAllBox, b.classBox, b.selectionGrid,
                                                                 b.nameEdit, b.promoteButton, b.alumniButton,
                                                                 b.closeButton})
            QVERIFY2(!trigger->isEnabled(), qPrintable(trigger->objectName()));
        QVERIFY(w->backgroundLoad()->wait());
        QVERIFY(!w->isBusy());
        QVERIFY(b.selectAllBox->isEnabled() && b.promoteButton->isEnabled());

        // The list shows the whole class again, so the name search no longer applies and the
        // number equals the open placements.
        QCOMPARE(b.selection->recordCount(), int(f.open(from)));
        QVERIFY(b.selection->recordCount() >= found);
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {from}), f.open(from));
        selectAll(w.get(), false);
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {from}), 0);
    }

    void search_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kelas");
        QTest::newRow("name in a class") << "ahmad" << "X IPA 1";
        QTest::newRow("name alone") << "ahmad" << "";
        // Blanks alone count as no name, so this row must find the whole class.
        QTest::newRow("class alone") << "  " << "X IPA 1";
        QTest::newRow("neither") << "" << "";
    }

    void search()
    {
        QFETCH(QString, name);
        QFETCH(QString, kelas);
        Fixture f;
        auto w = f.open();
        const PromotionBoxes b(w.get());
        if (!kelas.isEmpty())
            b.classBox->setKeyValue(f.kelas(kelas));
        b.nameEdit->setText(name);
        QTest::keyClick(b.nameEdit, Qt::Key_Return);

        // Builds the expected count from the tables, independently of the window.
        QString sql = "select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                      "where p.kodesekolah = $1 and p.kodethnpelajaran = $2 and not p.ispost";
        QVariantList params{f.school(), f.year()};
        if (!name.trimmed().isEmpty()) {
            // The placeholder takes its number from the list after the value is appended. The name
            // becomes $3; the class becomes $4 after a name and $3 without one. The percent signs
            // match the name anywhere in the text.
            params << "%" + name + "%";
            sql += QString(" and s.nama ilike $%1").arg(params.size());
        }
        if (!kelas.isEmpty()) {
            params << f.kelas(kelas);
            sql += QString(" and p.kodeskelas = $%1").arg(params.size());
        }
        // With neither name nor class the window shows nothing, rather than every student of the
        // school.
        const int expected = name.trimmed().isEmpty() && kelas.isEmpty() ? 0 : int(f.count(sql, params));
        QCOMPARE(b.selection->recordCount(), expected);
        // Keeps the comparison from passing with 0 on both sides when a name was searched.
        if (!name.trimmed().isEmpty())
            QVERIFY(expected > 0);
        for (int r = 0; r < b.selection->recordCount(); ++r)
            QVERIFY(!b.selection->valueAt(r, "nama").toString().contains("Lain"));
    }

    void anotherSchoolIsNeverShownOrChanged()
    {
        Fixture f;
        // Taken before the window opens and compared twice, after "Pilih Semua" and after the
        // promotion.
        const QString otherBefore = f.otherSchoolState();
        auto w = f.open();
        const PromotionBoxes b(w.get());
        // The shared class row with key 1 holds placements of both schools.
        QVERIFY(b.classBox->findData(1) >= 0);
        b.classBox->setKeyValue(1);
        // The fixture put two students of this school and three of the other into the class; only
        // the two may appear.
        QCOMPARE(b.selection->recordCount(), 2);
        selectAll(w.get(), true);
        QCOMPARE(b.selection->recordCount(), 2);
        QCOMPARE(f.otherSchoolState(), otherBefore);

        b.promoteButton->click();
        QCOMPARE(b.promotionRows->recordCount(), 2);
        b.promotionYearBox->setKeyValue(f.target);
        b.promotionClassBox->setKeyValue(f.kelas("XI IPA 1"));
        b.promoteOkButton->click();
        QVERIFY(w->backgroundLoad()->wait());
        // Counted over all schools, so a placement made for a wrong school would raise it above
        // two.
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 2);
        QCOMPARE(f.count("select count(*) from tperiode where kodesekolah = $1 and kodethnpelajaran = $2",
                         {f.other, f.target}), 0);
        QCOMPARE(f.otherSchoolState(), otherBefore);

        // The classes are the school's and the shared row only, in lists of the window's own.
        const int classes = int(1 + f.count("select count(*) from tskelas where kodesekolah = $1", {f.school()}));
        // The 1 stands for the shared class, the rest are the school's own.
        QCOMPARE(b.promotionClassBox->count(), classes);
        QCOMPARE(b.classBox->count(), classes);
        // The shared list of classes stays empty although both boxes are filled, so opening this
        // window does not change what others see there.
        QVERIFY(f.context.lists()->dataset(SharedList::Classes)->isEmpty());
    }

    // Enter in "Nama" searches and stays on the selection; Space ticks the
    // current student; another class shows "Pilih Semua" unticked, and
    // ticking it still ticks the whole new class.
    void keyboardOnTheSelection()
    {
        Fixture f;
        const qint64 first = f.kelas("X IPA 1");
        const qint64 second = f.kelas("X IPS 1");
        auto w = f.open();
        const PromotionBoxes b(w.get());
        b.classBox->setKeyValue(first);
        b.nameEdit->setText("ahmad");
        QTest::keyClick(b.nameEdit, Qt::Key_Return);
        QCOMPARE(b.pages->currentIndex(), 0);
        QVERIFY(b.selection->recordCount() > 0);
        // Both filters apply together, so the result cannot be larger than the class.
        QVERIFY(b.selection->recordCount() <= int(f.open(first)));

        // Space acts on the current row, which has to be set first.
        b.selectionGrid->setCurrentIndex(b.selectionGrid->model()->index(0, 0));
        // The demo row may start ticked or not, so the test expects the opposite of what it finds.
        const bool was = b.selection->valueAt(0, "ispilih").toBool();
        QTest::keyClick(b.selectionGrid, Qt::Key_Space);
        QTRY_COMPARE(b.selection->valueAt(0, "ispilih").toBool(), !was);
        QCOMPARE(f.count("select count(*) from tperiode where kode = $1 and ispilih = $2",
                         {b.selection->valueAt(0, "kode"), !was}), 1);

        selectAll(w.get(), true);
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {first}), f.open(first));
        // The box becomes unticked without starting a run of its own. Otherwise the window would
        // be busy here, or the ticks of the first class would be cleared, which the next checks
        // rule out.
        b.classBox->setKeyValue(second);
        QVERIFY(!b.selectAllBox->isChecked());
        QVERIFY(!w->isBusy());
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {first}), f.open(first));
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {second}), 0);
        // This works only because the box was unticked by the change of class; were it still
        // checked, setting it again would be no change and nothing would be ticked.
        selectAll(w.get(), true);
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {second}), f.open(second));
    }
};

QTEST_MAIN(TestNaikkelas)
#include "test_naikkelas.moc"
