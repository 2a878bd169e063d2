// Promotion and alumni: ticked students of a class move into the target year
// once, alumni keep their class and are inactive, another school's
// placements are never shown or changed, and the window's triggers are off
// while "Pilih Semua" runs.
#include "studentfixture.h"

#include "data/dataset.h"
#include "data/fmodul.h"
#include "kit/backgroundload.h"
#include "kit/lookupbox.h"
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
               {other, session.idthnpelajaran});
        c.exec("with s as (insert into tsiswa (kodesekolah, noinduk, nama) "
               "  select $1, 'U' || i, 'Ahmad Umum ' || i from generate_series(1, 2) i returning kode) "
               "insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
               "select $1, $2, kode, 1, true from s",
               {session.idsekolah, session.idthnpelajaran});
    }

    std::unique_ptr<Tfnaikkelas> open()
    {
        auto w = std::make_unique<Tfnaikkelas>();
        w->show();
        return w;
    }

    // Unprocessed placements of the demo school's year in a class.
    qint64 open(qint64 kelas) const
    {
        return count("select count(*) from tperiode where kodesekolah = $1 and kodethnpelajaran = $2 "
                     "and kodeskelas = $3 and not ispost",
                     {session.idsekolah, session.idthnpelajaran, kelas});
    }

    // Ticks the first n unprocessed placements of the class.
    void tick(qint64 kelas, int n) const
    {
        Connection::instance().exec(
            "update tperiode set ispilih = true where kode in (select kode from tperiode "
            "where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $3 and not ispost "
            "order by kode limit $4)",
            {session.idsekolah, session.idthnpelajaran, kelas, n});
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
    w->cxCheckBox1->setChecked(tick);
    QVERIFY(w->loader->wait());
}

void promote(Tfnaikkelas *w, const QVariant &year, const QVariant &kelas)
{
    w->RzBitBtn3->click();
    w->cxLookupComboBox2->setKeyValue(year);
    w->cxLookupComboBox3->setKeyValue(kelas);
    w->RzBitBtn4->click();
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
                                         {f.session.idsekolah, f.session.idthnpelajaran, from});
        c.exec("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
               "values ($1, $2, $3, $4, true)", {f.session.idsekolah, f.target, placed, f.kelas("XI IPA 2")});

        auto w = f.open();
        w->cxLookupComboBox1->setKeyValue(from);
        QCOMPARE(w->UniQuery1->recordCount(), classSize);
        w->RzBitBtn3->click();
        QCOMPARE(w->RzPageControl1->currentIndex(), 1);
        QCOMPARE(w->UniQuery2->recordCount(), 3);
        w->cxLookupComboBox2->setKeyValue(f.target);
        w->cxLookupComboBox3->setKeyValue(to);
        w->RzBitBtn4->click();

        QCOMPARE(f.shown(Messages::Kind::Confirmation), QStringList{"Ingin Naik Kelas?"});
        QCOMPARE(w->RzPageControl1->currentIndex(), 0);
        QCOMPARE(w->UniQuery1->recordCount(), 0);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodeskelas = $2 "
                         "and kodesekolah = $3 and isaktif and not ispilih and not ispost and not isalumni",
                         {f.target, to, f.session.idsekolah}), 2);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodesiswa = $2",
                         {f.target, placed}), 1);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1 and kodeskelas = $2 "
                         "and ispilih and ispost", {f.session.idthnpelajaran, from}), 3);
        QCOMPARE(int(f.open(from)), classSize - 3);

        // Processed placements are not offered again; a second run adds nothing.
        const qint64 before = f.count("select count(*) from tperiode");
        w->cxLookupComboBox1->setKeyValue(to);
        w->cxLookupComboBox1->setKeyValue(from);
        QCOMPARE(w->UniQuery1->recordCount(), classSize - 3);
        promote(w.get(), f.target, to);
        QCOMPARE(w->UniQuery2->recordCount(), 0);
        QCOMPARE(f.count("select count(*) from tperiode"), before);
    }

    void targetIsTheSessionsOwnYear()
    {
        Fixture f;
        const qint64 from = f.kelas("X IPA 2");
        f.tick(from, 2);
        const qint64 before = f.count("select count(*) from tperiode");
        auto w = f.open();
        w->cxLookupComboBox1->setKeyValue(from);
        promote(w.get(), f.session.idthnpelajaran, f.kelas("XI IPA 2"));
        QCOMPARE(f.count("select count(*) from tperiode"), before);
        QCOMPARE(f.count("select count(*) from tperiode where kodeskelas = $1 and ispost "
                         "and kodethnpelajaran = $2", {from, f.session.idthnpelajaran}), 2);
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
        w->cxLookupComboBox1->setKeyValue(from);
        promote(w.get(), year ? QVariant(f.target) : QVariant(), kelas ? QVariant(f.kelas("XI IPA 1")) : QVariant());
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, message);
        QCOMPARE(w->RzPageControl1->currentIndex(), 1);
        QCOMPARE(f.count("select count(*) from tperiode"), before);
        QCOMPARE(f.count("select count(*) from tperiode where ispost and kodethnpelajaran = $1 "
                         "and kodeskelas = $2", {f.session.idthnpelajaran, from}), 0);

        // "Keluar" goes back and keeps the ticks.
        w->RzBitBtn2->click();
        QCOMPARE(w->RzPageControl1->currentIndex(), 0);
        QCOMPARE(f.count("select count(*) from tperiode where ispilih and kodeskelas = $1", {from}), 2);
    }

    void aFailedRunWritesNothing()
    {
        Fixture f;
        const qint64 from = f.kelas("X IPA 1");
        f.tick(from, 3);
        // The server refuses the third new placement.
        Connection::instance().runScript(
            "create function uji_tolak() returns trigger language plpgsql as $$ begin "
            "if (select count(*) from tperiode where kodethnpelajaran = new.kodethnpelajaran) >= 2 then "
            "raise exception 'penempatan ditolak'; end if; return new; end $$; "
            "create trigger uji_tolak before insert on tperiode for each row execute function uji_tolak();");
        auto w = f.open();
        w->cxLookupComboBox1->setKeyValue(from);
        promote(w.get(), f.target, f.kelas("XI IPA 1"));
        QCOMPARE(f.shown(Messages::Kind::Error).size(), 1);
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 0);
        QCOMPARE(f.count("select count(*) from tperiode where ispost and kodeskelas = $1 "
                         "and kodethnpelajaran = $2", {from, f.session.idthnpelajaran}), 0);
        QCOMPARE(w->RzPageControl1->currentIndex(), 1);
        QVERIFY(w->RzBitBtn4->isEnabled() && !w->isBusy());
    }

    void alumniKeepTheirClassAndAreInactive()
    {
        Fixture f;
        const qint64 from = f.kelas("XII IPA 1");
        const qint64 size = f.open(from);
        auto w = f.open();
        w->cxLookupComboBox1->setKeyValue(from);
        selectAll(w.get(), true);
        w->RzBitBtn1->click();
        QCOMPARE(w->RzPageControl1->currentIndex(), 2);
        QCOMPARE(w->UniQuery3->recordCount(), int(size));
        w->cxLookupComboBox4->setKeyValue(f.target);
        w->RzBitBtn6->click();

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
        w->cxLookupComboBox1->setKeyValue(f.kelas("XII IPA 1"));
        selectAll(w.get(), true);
        w->RzBitBtn1->click();
        w->RzBitBtn6->click();
        QCOMPARE(f.shown(Messages::Kind::Information), QStringList{"Pilih Thn Pelajaran"});
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 0);
    }

    void selectAllTicksTheWholeClassWithTriggersOff()
    {
        Fixture f;
        const qint64 from = f.kelas("X IPS 1");
        auto w = f.open();
        w->cxLookupComboBox1->setKeyValue(from);
        w->cxTextEdit1->setText("a");
        QTest::keyClick(w->cxTextEdit1, Qt::Key_Return);
        const int found = w->UniQuery1->recordCount();

        w->cxCheckBox1->setChecked(true);
        QVERIFY(w->isBusy());
        for (QWidget *trigger : std::initializer_list<QWidget *>{w->cxCheckBox1, w->cxLookupComboBox1,
                                                                 w->cxTextEdit1, w->RzBitBtn3, w->RzBitBtn1,
                                                                 w->btnkeluar})
            QVERIFY2(!trigger->isEnabled(), qPrintable(trigger->objectName()));
        QVERIFY(w->loader->wait());
        QVERIFY(!w->isBusy());
        QVERIFY(w->cxCheckBox1->isEnabled() && w->RzBitBtn3->isEnabled());

        QCOMPARE(w->UniQuery1->recordCount(), int(f.open(from)));
        QVERIFY(w->UniQuery1->recordCount() >= found);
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
            w->cxLookupComboBox1->setKeyValue(f.kelas(kelas));
        w->cxTextEdit1->setText(name);
        QTest::keyClick(w->cxTextEdit1, Qt::Key_Return);

        QString sql = "select count(*) from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                      "where p.kodesekolah = $1 and p.kodethnpelajaran = $2 and not p.ispost";
        QVariantList params{f.session.idsekolah, f.session.idthnpelajaran};
        if (!name.trimmed().isEmpty()) {
            params << "%" + name + "%";
            sql += QString(" and s.nama ilike $%1").arg(params.size());
        }
        if (!kelas.isEmpty()) {
            params << f.kelas(kelas);
            sql += QString(" and p.kodeskelas = $%1").arg(params.size());
        }
        const int expected = name.trimmed().isEmpty() && kelas.isEmpty() ? 0 : int(f.count(sql, params));
        QCOMPARE(w->UniQuery1->recordCount(), expected);
        if (!name.trimmed().isEmpty())
            QVERIFY(expected > 0);
        for (int r = 0; r < w->UniQuery1->recordCount(); ++r)
            QVERIFY(!w->UniQuery1->valueAt(r, "nama").toString().contains("Lain"));
    }

    void anotherSchoolIsNeverShownOrChanged()
    {
        Fixture f;
        const QString otherBefore = f.otherSchoolState();
        auto w = f.open();
        // The shared class row with key 1 holds placements of both schools.
        QVERIFY(w->cxLookupComboBox1->findData(1) >= 0);
        w->cxLookupComboBox1->setKeyValue(1);
        QCOMPARE(w->UniQuery1->recordCount(), 2);
        selectAll(w.get(), true);
        QCOMPARE(w->UniQuery1->recordCount(), 2);
        QCOMPARE(f.otherSchoolState(), otherBefore);

        w->RzBitBtn3->click();
        QCOMPARE(w->UniQuery2->recordCount(), 2);
        w->cxLookupComboBox2->setKeyValue(f.target);
        w->cxLookupComboBox3->setKeyValue(f.kelas("XI IPA 1"));
        w->RzBitBtn4->click();
        QCOMPARE(f.count("select count(*) from tperiode where kodethnpelajaran = $1", {f.target}), 2);
        QCOMPARE(f.count("select count(*) from tperiode where kodesekolah = $1 and kodethnpelajaran = $2",
                         {f.other, f.target}), 0);
        QCOMPARE(f.otherSchoolState(), otherBefore);

        // The target classes are the school's and the shared row only.
        QCOMPARE(w->cxLookupComboBox3->count(),
                 int(1 + f.count("select count(*) from tskelas where kodesekolah = $1", {f.session.idsekolah})));
    }
};

QTEST_MAIN(TestNaikkelas)
#include "test_naikkelas.moc"
