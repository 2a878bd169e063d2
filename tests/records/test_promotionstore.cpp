// The promotion store without its window: years are ordered by their names,
// a promotion into a year that does not come later writes nothing, ticks
// stay within the school and its unprocessed placements, two runs over the
// same placements at once give each student one placement, the
// statements do not grow with the placements, and a tick whose COMMIT
// answer was lost is looked up.
#include "faultproxy.h"
#include "storefixture.h"

#include "records/promotionstore.h"

#include <QtTest>
#include <thread>

namespace {

// Builds on StoreFixture by adding one school year that comes after the current one, so a
// promotion has somewhere to go. Its key is kept in target.
struct Fixture : StoreFixture {
    qint64 target = 0;

    Fixture()
    {
        // The year is new, so it holds no placements yet and placed(target) afterwards counts
        // exactly what the runs under test wrote.
        target = Connection::instance()
                     .query("insert into tmthnpelajaran (thnpelajaran) values ('2027/2028') returning kode")
                     .scalar().toLongLong();
    }

    // Each call builds a new store. A test that reads statements() after a run must therefore keep
    // its store in a variable.
    PromotionStore store() const { return PromotionStore(Connection::instance(), school, year); }

    static qint64 yearOf(const QString &name)
    {
        return count("select kode from tmthnpelajaran where thnpelajaran = $1", {name});
    }
    qint64 kelas(const QString &skelas) const
    {
        return count("select kode from qrskelas where kodesekolah = $1 and skelas = $2", {school, skelas});
    }
    // This year's unprocessed placements of a class, ticked first.
    QList<qint64> placements(qint64 kelas) const
    {
        // More than a read: the whole class is ticked on the shared connection, and the ticks stay
        // after the keys are returned. Sorting by kode makes the first key the lowest one, so
        // tests that take a single key get a fixed one.
        store().tickClass(kelas, true);
        const RowSet r = Connection::instance().query(
            "select kode from tperiode where kodesekolah = $1 and kodethnpelajaran = $2 "
            "and kodeskelas = $3 and not ispost order by kode", {school, year, kelas});
        QList<qint64> keys;
        for (int i = 0; i < r.rowCount(); ++i)
            keys << r.value(i, 0).toLongLong();
        return keys;
    }
    qint64 placed(qint64 inYear) const
    {
        // Not limited to the school: placements of every school in that year are counted.
        return count("select count(*) from tperiode where kodethnpelajaran = $1", {inYear});
    }
};

} // namespace

// Tests that write build their own Fixture. The year-order test needs none, since it calls two
// static functions with made-up keys and names.
class TestPromotionStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void yearsAreOrderedByTheirNames_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("targetKey");
        QTest::addColumn<QString>("source");
        QTest::addColumn<qint64>("sourceKey");
        QTest::addColumn<bool>("after");
        QTest::newRow("the next year") << "2027/2028" << 9LL << "2026/2027" << 3LL << true;
        QTest::newRow("the same year") << "2026/2027" << 3LL << "2026/2027" << 3LL << false;
        // The key says later (9 > 3) but the name says earlier (2024 before 2026); the name must
        // win.
        QTest::newRow("an earlier year entered later") << "2024/2025" << 9LL << "2026/2027" << 3LL << false;
        // The reverse case: key 2 is below 3, yet 2027 comes after 2026, so the answer is true.
        QTest::newRow("a later year entered earlier") << "2027/2028" << 2LL << "2026/2027" << 3LL << true;
        QTest::newRow("another spelling") << "TP 2027-2028" << 9LL << "2026/2027" << 3LL << true;
        QTest::newRow("the fixed row 0") << "-" << 0LL << "2026/2027" << 3LL << false;
        // Neither name holds a year, so the keys decide: 9 is after 3 here, and 2 is not after 3
        // in the next row.
        QTest::newRow("names without years, later key") << "Tahun Depan" << 9LL << "Tahun Ini" << 3LL << true;
        QTest::newRow("names without years, earlier key") << "Tahun Lalu" << 2LL << "Tahun Ini" << 3LL << false;
    }

    void yearsAreOrderedByTheirNames()
    {
        QFETCH(QString, target);
        QFETCH(qint64, targetKey);
        QFETCH(QString, source);
        QFETCH(qint64, sourceKey);
        QFETCH(bool, after);
        QCOMPARE(PromotionStore::isAfter({targetKey, target}, {sourceKey, source}), after);
        // The problem text has to be empty exactly when isAfter is true, so both functions must
        // agree on every row.
        QCOMPARE(PromotionStore::targetYearProblem({targetKey, target}, {sourceKey, source}).isEmpty(), after);
    }

    void runIntoAnEarlierYearWritesNothing_data()
    {
        QTest::addColumn<bool>("alumni");
        QTest::newRow("promotion") << false;
        QTest::newRow("alumni") << true;
    }

    void runIntoAnEarlierYearWritesNothing()
    {
        QFETCH(bool, alumni);
        Fixture f;
        // The placements are ticked and unprocessed, which leaves the order of the years as the
        // reason for the refusal.
        const QList<qint64> keys = f.placements(f.kelas("X IPA 1"));
        const qint64 before = f.count("select count(*) from tperiode");
        const qint64 earlier = Fixture::yearOf("2025/2026");
        const CarryOutcome out = alumni ? f.store().graduate(keys, earlier)
                                        : f.store().promote(keys, earlier, f.kelas("XI IPA 1"));
        QCOMPARE(out.refused, QString("Thn Pelajaran tujuan harus sesudah Thn Pelajaran 2026/2027."));
        QCOMPARE(out.carried, 0);
        QCOMPARE(f.count("select count(*) from tperiode"), before);
        // The key goes in as a PostgreSQL array literal, for instance {17}, cast to bigint[]. Only
        // the first key is checked for the processed mark.
        QCOMPARE(f.count("select count(*) from tperiode where kode = any($1::bigint[]) and ispost",
                         {QString("{%1}").arg(keys.first())}), 0);
    }

    void ticksStayWithinTheSchoolAndItsOpenPlacements()
    {
        Fixture f;
        auto &c = Connection::instance();
        const qint64 other = c.query("insert into tmsekolah (kodeyayasan, sekolah, idproduct) "
                                     "select kodeyayasan, 'Lain', 'LAIN' from tmsekolah where kode = $1 "
                                     "returning kode", {f.school}).scalar().toLongLong();
        // One statement adds the student and passes its new key on to the placement. The placement
        // lies in the same year as the fixture's, in class 1, so that ticking class 1 below meets
        // a row of another school.
        const qint64 foreign = c.query(
            "with s as (insert into tsiswa (kodesekolah, noinduk, nama) values ($1, 'L1', 'Lain') returning kode) "
            "insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif) "
            "select $1, $2, kode, 1, true from s returning kode", {other, f.year}).scalar().toLongLong();
        const qint64 processed = f.count("select kode from tperiode where kodesekolah = $1 and ispost "
                                         "order by kode limit 1", {f.school});
        const qint64 open = f.count("select kode from tperiode where kodesekolah = $1 and kodethnpelajaran = $2 "
                                    "and not ispost order by kode limit 1", {f.school, f.year});

        PromotionStore store = f.store();
        // A false return means the tick was refused; the count below confirms that neither row was
        // changed.
        QVERIFY(!store.setTicked(foreign, true));
        QVERIFY(!store.setTicked(processed, true));
        QVERIFY(store.setTicked(open, true));
        QCOMPARE(f.count("select count(*) from tperiode where ispilih and kode in ($1, $2)", {foreign, processed}),
                 0);
        QVERIFY(store.setTicked(open, false));
        QCOMPARE(f.count("select count(*) from tperiode where ispilih"), 0);

        // The shared class 1 holds the other school's placement too.
        QCOMPARE(store.tickClass(1, true), 0);
        QCOMPARE(f.count("select count(*) from tperiode where ispilih"), 0);
    }

    // A tick whose COMMIT reached the server but whose answer was lost
    // with the link: looked up on a new session and told as the server has
    // it, never as a time-out; the ticks hold once.
    void tickAnswerLostIsLookedUp_data()
    {
        QTest::addColumn<bool>("wholeClass");
        QTest::newRow("one student") << false;
        QTest::newRow("the whole class") << true;
    }
    void tickAnswerLostIsLookedUp()
    {
        QFETCH(bool, wholeClass);
        Fixture f;
        const qint64 kelas = f.kelas("X IPA 1");
        const qint64 open = f.count("select min(kode) from tperiode where kodesekolah = $1 "
                                    "and kodethnpelajaran = $2 and kodeskelas = $3 and not ispost",
                                    {f.school, f.year, kelas});
        // Only the clerk's connection runs through the proxy. The fixture's counts use another
        // connection, so they still work after the cut.
        FaultProxy proxy(f.db.tcpParams());
        ConnectionParams viaProxy = proxy.params();
        viaProxy.connectTimeoutS = 1;
        viaProxy.commitLookUpMs = 3000;
        Connection clerk(viaProxy);
        // The length is given because the text starts with a zero byte: without it the array would
        // end there and be empty. One zero, six letters and one zero make 8.
        proxy.holdAt(QByteArray("\0commit\0", 8), FaultProxy::Hold::Answer);
        // The tick below blocks while its answer is held, so a second thread has to wait for the
        // held bytes and cut the link.
        std::thread cutter([&] {
            if (waitUntil([&] { return proxy.heldBytes() > 0; }))
                proxy.cut();
        });
        QString told;
        try {
            PromotionStore store(clerk, f.school, f.year);
            if (wholeClass)
                store.tickClass(kelas, true);
            else
                store.setTicked(open, true);
            // Three outcomes are told apart: a commit confirmed by look-up, an ordinary answer,
            // and, in the catch, the SQLSTATE of an error.
            told = Connection::takeRecoveredCommit() ? QStringLiteral("stored") : QStringLiteral("answered");
        } catch (const DbError &e) {
            told = e.sqlState();
        }
        // Joined before the first check, because a failing QCOMPARE returns at once and destroying
        // a thread not yet joined ends the program. Catching DbError above keeps that path from
        // skipping the join too.
        cutter.join();
        // No witness row: the id committed while the server ran on is this save's.
        QCOMPARE(told, QStringLiteral("stored"));
        const qint64 ticked = f.count("select count(*) from tperiode where ispilih");
        QCOMPARE(ticked, wholeClass ? f.count("select count(*) from tperiode where kodesekolah = $1 "
                                              "and kodethnpelajaran = $2 and kodeskelas = $3 and not ispost",
                                              {f.school, f.year, kelas})
                                    : qint64(1));
        // Without this, a class with no open placements would pass as 0 equal to 0.
        QVERIFY(ticked > 0);
    }

    void twoRunsOverTheSamePlacementsAtOnce()
    {
        Fixture f;
        const QList<qint64> keys = f.placements(f.kelas("X IPA 1"));
        QVERIFY(keys.size() > 10);
        const qint64 to = f.kelas("XI IPA 1");

        // Each clerk writes only its own element, so the two threads need no lock.
        CarryOutcome outcomes[2];
        const QString errors = f.asTwoClerks([&](int clerk, Connection &own) {
            outcomes[clerk] = PromotionStore(own, f.school, f.year).promote(keys, f.target, to);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors));

        // Only the sums are fixed, not the share of each run: with 30 keys, 30 and 0 pass as well
        // as 12 and 18.
        QCOMPARE(outcomes[0].carried + outcomes[1].carried, int(keys.size()));
        QCOMPARE(outcomes[0].added + outcomes[1].added, int(keys.size()));
        QCOMPARE(f.placed(f.target), keys.size());
        // Together with the total above this shows one placement per student; a student placed
        // twice would make the distinct count smaller.
        QCOMPARE(f.count("select count(distinct kodesiswa) from tperiode where kodethnpelajaran = $1", {f.target}),
                 keys.size());
    }

    void statementsDoNotGrowWithThePlacements()
    {
        Fixture f;
        const QList<qint64> one = f.placements(f.kelas("X IPA 1")).mid(0, 1);
        PromotionStore few = f.store();
        QCOMPARE(few.promote(one, f.target, f.kelas("XI IPA 1")).added, 1);

        QList<qint64> all;
        // X IPA 1 is left out because its first placement is already promoted. XI IPA 1 received
        // that student, but in the target year, which placements() does not read.
        for (const char *skelas : {"X IPA 2", "X IPS 1", "XI IPA 1", "XI IPA 2"})
            all << f.placements(f.kelas(skelas));
        PromotionStore many = f.store();
        QCOMPARE(many.promote(all, f.target, f.kelas("XII IPA 1")).added, int(all.size()));
        // Each store made one promote call, one with a single placement and one with four classes,
        // so equal counts show that the number of statements does not depend on the size.
        QCOMPARE(many.statements(), few.statements());
    }
};

// No window is opened here, so a QCoreApplication without the GUI is enough.
QTEST_GUILESS_MAIN(TestPromotionStore)
#include "test_promotionstore.moc"
