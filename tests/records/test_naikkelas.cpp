// Promotion and alumni: ticked students of a class (ticked one by one or all
// at once) move into a later year once, alumni keep their class and are
// inactive, another school's placements are never shown or changed, and the
// window's triggers are off while "Pilih Semua" or a run is under way.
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
    qint64 target = 0;
    qint64 other = 0;

    qint64 school() const { return context.context().session.school; }
    qint64 year() const { return context.context().session.year; }

    Fixture()
    {
        auto &c = Connection::instance();
        target = c.query("insert into tmthnpelajaran (thnpelajaran) values ('2027/2028') returning kode")
                     .scalar().toLongLong();
        other = addSchool("LAIN");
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

    std::unique_ptr<Tfnaikkelas> open()
    {
        auto w = std::make_unique<Tfnaikkelas>(context);
        w->show();
        return w;
    }

    // Unprocessed placements of the demo school's year in a class.
    qint64 open(qint64 kelas) const
    {
        return count("select count(*) from tperiode where kodesekolah = $1 and kodethnpelajaran = $2 "
                     "and kodeskelas = $3 and not ispost",
                     {school(), year(), kelas});
    }

    // Ticks the first n unprocessed placements of the class.
    void tick(qint64 kelas, int n) const
    {
        Connection::instance().exec(
            "update tperiode set ispilih = true where kode in (select kode from tperiode "
            "where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $3 and not ispost "
            "order by kode limit $4)",
            {school(), year(), kelas, n});
    }

    QString otherSchoolState() const
    {
        return Connection::instance()
            .query("select string_agg(p.kodethnpelajaran || ':' || p.ispilih || ':' || p.ispost, ',' "
                   "order by p.kode) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                   "where s.kodesekolah = $1", {other})
            .scalar().toString();
    }
};

void selectAll(Tfnaikkelas *w, bool tick)
{
    w->selectAllBox->setChecked(tick);
    QVERIFY(w->load->wait());
}

void promote(Tfnaikkelas *w, const QVariant &year, const QVariant &kelas)
{
    w->promoteButton->click();
    w->promotionYearBox->setKeyValue(year);
    w->promotionClassBox->setKeyValue(kelas);
    w->promoteOkButton->click();
    QVERIFY(w->load->wait());
}

// A tick in the "Pilih" column of the selection, as a click on it gives.
void tickRow(Tfnaikkelas *w, int row, bool tick)
{
    QAbstractItemModel *model = w->selectionGrid->model();
    const QModelIndex cell = model->index(row, w->selectionGrid->columnOf("ispilih"));
    QVERIFY(model->flags(cell) & Qt::ItemIsUserCheckable);
    model->setData(cell, tick ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    QTRY_COMPARE(w->selection->valueAt(row, "ispilih").toBool(), tick);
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
        const int classSize = int(f.open(from));
        f.tick(from, 3);
        // One of them already has a placement in the target year.
        const QVariant placed = f.scalar("select kodesiswa from tperiode where kodesekolah = $1 "
                                         "and kodethnpelajaran = $2 and kodeskelas = $3 and ispilih "
                                         "order by kode limit 1",
                                         {f.school(), f.year(), from});
        c.exec("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
               "values ($1, $2, $3, $4, true)", {f.school(), f.target, placed, f.kelas("XI IPA 2")});

        auto w = f.open();
        w->classBox->setKeyValue(from);
        QCOMPARE(w->selection->recordCount(), classSize);
        w->promoteButton->click();
        QCOMPARE(w->pages->currentIndex(), 1);
        QCOMPARE(w->promotionRows->recordCount(), 3);
        w->promotionYearBox->setKeyValue(f.target);
        w->promotionClassBox->setKeyValue(to);
        w->promoteOkButton->click();
        // The run goes on a worker with the window's triggers off.
        QVERIFY(w->isBusy());
        for (QWidget *trigger : std::initializer_list<QWidget *>{w->promoteOkButton, w->promotionBackButton,
                                                                 w->promotionYearBox, w->promotionClassBox})
            QVERIFY2(!trigger->isEnabled(), qPrintable(trigger->objectName()));
        QVERIFY(w->load->wait());

        QCOMPARE(f.shown(Messages::Kind::Confirmation), QStringList{"Ingin Naik Kelas?"});
        QCOMPARE(w->pages->currentIndex(), 0);
        QCOMPARE(w->selection->recordCount(), 0);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodeskelas = $2 "
                         "and kodesekolah = $3 and isaktif and not ispilih and not ispost and not isalumni",
                         {f.target, to, f.school()}), 2);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodesiswa = $2",
                         {f.target, placed}), 1);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodeskelas = $2 "
                         "and ispilih and ispost", {f.year(), from}), 3);
        QCOMPARE(int(f.open(from)), classSize - 3);

        // Processed placements are not offered again; a second run adds nothing.
        const qint64 before = f.count("select count(*) from tperiode");
        w->classBox->setKeyValue(to);
        w->classBox->setKeyValue(from);
        QCOMPARE(w->selection->recordCount(), classSize - 3);
        promote(w.get(), f.target, to);
        QCOMPARE(w->promotionRows->recordCount(), 0);
        QCOMPARE(f.count("select count(*) from tperiode"), before);
    }

    void targetYearMustComeAfterTheSessionsYear_data()
    {
        QTest::addColumn<QString>("target");   // empty: the session's own year
        QTest::addColumn<bool>("alumni");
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
            year = f.scalar("select kode from tmthnpelajaran where thnpelajaran = $1", {target});
            if (year.isNull())
                year = f.scalar("insert into tmthnpelajaran (thnpelajaran) values ($1) returning kode", {target});
        }
        const qint64 from = f.kelas("X IPA 2");
        f.tick(from, 2);
        const qint64 before = f.count("select count(*) from tperiode");
        auto w = f.open();
        w->classBox->setKeyValue(from);
        if (alumni) {
            w->alumniButton->click();
            w->alumniYearBox->setKeyValue(year);
            w->alumniOkButton->click();
            QVERIFY(w->load->wait());
        } else {
            promote(w.get(), year, f.kelas("XI IPA 2"));
        }
        QCOMPARE(Messages::shownTexts(Messages::Kind::Information),
                 QStringList{"Thn Pelajaran tujuan harus sesudah Thn Pelajaran 2026/2027."});
        QVERIFY(f.shown(Messages::Kind::Confirmation).isEmpty());
        QCOMPARE(w->pages->currentIndex(), alumni ? 2 : 1);
        QCOMPARE(f.count("select count(*) from tperiode"), before);
        QCOMPARE(f.count("select count(*) from tperiode where ispost and kodethnpelajaran = $1", {f.year()}), 0);
    }

    void studentsAreTickedOneByOne()
    {
        Fixture f;
        const qint64 from = f.kelas("X IPA 1");
        const qint64 to = f.kelas("XI IPA 1");
        auto w = f.open();
        w->classBox->setKeyValue(from);
        const int classSize = w->selection->recordCount();
        QVERIFY(classSize >= 3);
        const QVariant promoted = w->selection->valueAt(0, "kodesiswa");
        const QVariant heldBack = w->selection->valueAt(1, "kodesiswa");
        tickRow(w.get(), 0, true);
        tickRow(w.get(), 1, true);
        tickRow(w.get(), 1, false);   // repeats the year
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {from}), 1);
        QVERIFY(f.scalar("select ispilih from tperiode where kodesiswa = $1 and kodethnpelajaran = $2",
                         {promoted, f.year()}).toBool());

        promote(w.get(), f.target, to);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 1);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodesiswa = $2",
                         {f.target, promoted}), 1);
        // The student held back stays in the selection of the year.
        w->classBox->setKeyValue(to);
        w->classBox->setKeyValue(from);
        QCOMPARE(w->selection->recordCount(), classSize - 1);
        QVERIFY(w->selection->locate("kodesiswa", heldBack));
        QVERIFY(!w->selection->asBool("ispilih"));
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
        w->classBox->setKeyValue(from);
        if (alumni) {
            w->alumniButton->click();
            w->alumniYearBox->setKeyValue(f.target);
            w->alumniOkButton->click();
        } else {
            promote(w.get(), f.target, f.kelas("XI IPA 1"));
        }
        QCOMPARE(f.shown(Messages::Kind::Information),
                 QStringList{"Belum ada siswa yang dipilih. Centang kolom \"Pilih\" pada daftar siswa dahulu."});
        QVERIFY(f.shown(Messages::Kind::Confirmation).isEmpty());
        QCOMPARE(f.count("select count(*) from tperiode"), before);
        QCOMPARE(f.count("select count(*) from tperiode where ispost and kodeskelas = $1 "
                         "and kodethnpelajaran = $2", {from, f.year()}), 0);
    }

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
        f.answer = answer;
        const qint64 from = f.kelas("X IPA 1");
        f.tick(from, 2);
        const qint64 before = f.count("select count(*) from tperiode");
        auto w = f.open();
        w->classBox->setKeyValue(from);
        promote(w.get(), year ? QVariant(f.target) : QVariant(), kelas ? QVariant(f.kelas("XI IPA 1")) : QVariant());
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, message);
        QCOMPARE(w->pages->currentIndex(), 1);
        QCOMPARE(f.count("select count(*) from tperiode"), before);
        QCOMPARE(f.count("select count(*) from tperiode where ispost and kodethnpelajaran = $1 "
                         "and kodeskelas = $2", {f.year(), from}), 0);

        // "Keluar" goes back and keeps the ticks.
        w->promotionBackButton->click();
        QCOMPARE(w->pages->currentIndex(), 0);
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
        w->classBox->setKeyValue(from);
        promote(w.get(), f.target, f.kelas("XI IPA 1"));
        QCOMPARE(f.shown(Messages::Kind::Error).size(), 1);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 0);
        QCOMPARE(f.count("select count(*) from tperiode where ispost and kodeskelas = $1 "
                         "and kodethnpelajaran = $2", {from, f.year()}), 0);
        QCOMPARE(w->pages->currentIndex(), 1);
        QVERIFY(w->promoteOkButton->isEnabled() && !w->isBusy());
    }

    void alumniKeepTheirClassAndAreInactive()
    {
        Fixture f;
        const qint64 from = f.kelas("XII IPA 1");
        const qint64 size = f.open(from);
        auto w = f.open();
        w->classBox->setKeyValue(from);
        selectAll(w.get(), true);
        w->alumniButton->click();
        QCOMPARE(w->pages->currentIndex(), 2);
        QCOMPARE(w->alumniRows->recordCount(), int(size));
        w->alumniYearBox->setKeyValue(f.target);
        w->alumniOkButton->click();
        QVERIFY(w->load->wait());

        QCOMPARE(f.shown(Messages::Kind::Confirmation), QStringList{"Ingin Proses Alumni?"});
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
        w->classBox->setKeyValue(f.kelas("XII IPA 1"));
        selectAll(w.get(), true);
        w->alumniButton->click();
        w->alumniOkButton->click();
        QCOMPARE(f.shown(Messages::Kind::Information), QStringList{"Pilih Thn Pelajaran"});
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 0);
    }

    void selectAllTicksTheWholeClassWithTriggersOff()
    {
        Fixture f;
        const qint64 from = f.kelas("X IPS 1");
        auto w = f.open();
        w->classBox->setKeyValue(from);
        w->nameEdit->setText("a");
        QTest::keyClick(w->nameEdit, Qt::Key_Return);
        const int found = w->selection->recordCount();

        w->selectAllBox->setChecked(true);
        QVERIFY(w->isBusy());
        for (QWidget *trigger : std::initializer_list<QWidget *>{w->selectAllBox, w->classBox, w->selectionGrid,
                                                                 w->nameEdit, w->promoteButton, w->alumniButton,
                                                                 w->closeButton})
            QVERIFY2(!trigger->isEnabled(), qPrintable(trigger->objectName()));
        QVERIFY(w->load->wait());
        QVERIFY(!w->isBusy());
        QVERIFY(w->selectAllBox->isEnabled() && w->promoteButton->isEnabled());

        QCOMPARE(w->selection->recordCount(), int(f.open(from)));
        QVERIFY(w->selection->recordCount() >= found);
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
        QTest::newRow("class alone") << "  " << "X IPA 1";
        QTest::newRow("neither") << "" << "";
    }

    void search()
    {
        QFETCH(QString, name);
        QFETCH(QString, kelas);
        Fixture f;
        auto w = f.open();
        if (!kelas.isEmpty())
            w->classBox->setKeyValue(f.kelas(kelas));
        w->nameEdit->setText(name);
        QTest::keyClick(w->nameEdit, Qt::Key_Return);

        QString sql = "select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                      "where p.kodesekolah = $1 and p.kodethnpelajaran = $2 and not p.ispost";
        QVariantList params{f.school(), f.year()};
        if (!name.trimmed().isEmpty()) {
            params << "%" + name + "%";
            sql += QString(" and s.nama ilike $%1").arg(params.size());
        }
        if (!kelas.isEmpty()) {
            params << f.kelas(kelas);
            sql += QString(" and p.kodeskelas = $%1").arg(params.size());
        }
        const int expected = name.trimmed().isEmpty() && kelas.isEmpty() ? 0 : int(f.count(sql, params));
        QCOMPARE(w->selection->recordCount(), expected);
        if (!name.trimmed().isEmpty())
            QVERIFY(expected > 0);
        for (int r = 0; r < w->selection->recordCount(); ++r)
            QVERIFY(!w->selection->valueAt(r, "nama").toString().contains("Lain"));
    }

    void anotherSchoolIsNeverShownOrChanged()
    {
        Fixture f;
        const QString otherBefore = f.otherSchoolState();
        auto w = f.open();
        // The shared class row with key 1 holds placements of both schools.
        QVERIFY(w->classBox->findData(1) >= 0);
        w->classBox->setKeyValue(1);
        QCOMPARE(w->selection->recordCount(), 2);
        selectAll(w.get(), true);
        QCOMPARE(w->selection->recordCount(), 2);
        QCOMPARE(f.otherSchoolState(), otherBefore);

        w->promoteButton->click();
        QCOMPARE(w->promotionRows->recordCount(), 2);
        w->promotionYearBox->setKeyValue(f.target);
        w->promotionClassBox->setKeyValue(f.kelas("XI IPA 1"));
        w->promoteOkButton->click();
        QVERIFY(w->load->wait());
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 2);
        QCOMPARE(f.count("select count(*) from tperiode where kodesekolah = $1 and kodethnpelajaran = $2",
                         {f.other, f.target}), 0);
        QCOMPARE(f.otherSchoolState(), otherBefore);

        // The classes are the school's and the shared row only, in lists of the window's own.
        const int classes = int(1 + f.count("select count(*) from tskelas where kodesekolah = $1", {f.school()}));
        QCOMPARE(w->promotionClassBox->count(), classes);
        QCOMPARE(w->classBox->count(), classes);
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
        w->classBox->setKeyValue(first);
        w->nameEdit->setText("ahmad");
        QTest::keyClick(w->nameEdit, Qt::Key_Return);
        QCOMPARE(w->pages->currentIndex(), 0);
        QVERIFY(w->selection->recordCount() > 0);
        QVERIFY(w->selection->recordCount() <= int(f.open(first)));

        w->selectionGrid->setCurrentIndex(w->selectionGrid->model()->index(0, 0));
        const bool was = w->selection->valueAt(0, "ispilih").toBool();
        QTest::keyClick(w->selectionGrid, Qt::Key_Space);
        QTRY_COMPARE(w->selection->valueAt(0, "ispilih").toBool(), !was);
        QCOMPARE(f.count("select count(*) from tperiode where kode = $1 and ispilih = $2",
                         {w->selection->valueAt(0, "kode"), !was}), 1);

        selectAll(w.get(), true);
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {first}), f.open(first));
        w->classBox->setKeyValue(second);
        QVERIFY(!w->selectAllBox->isChecked());
        QVERIFY(!w->isBusy());
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {first}), f.open(first));
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {second}), 0);
        selectAll(w.get(), true);
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispilih", {second}), f.open(second));
    }
};

QTEST_MAIN(TestNaikkelas)
#include "test_naikkelas.moc"
