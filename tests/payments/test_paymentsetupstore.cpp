// The fee-setting store without windows: a setting needs a level, a type and
// an item and an amount that is not negative; it is stored with the school
// and year; changes and deletes reach only the school's payment settings of
// the year; and two clerks saving the same setting, type or item name at the
// same instant store it once, the other reading why.
#include "atonce.h"
#include "tests/records/storefixture.h"

#include "data/connection.h"
#include "kit/masterdatastore.h"
#include "payments/setup/paymentsetupstore.h"

#include <QtTest>
#include <functional>

namespace {

// Reads the kode stored for a name within one school. Table and column names are put into the text
// because SQL cannot bind identifiers, while the name and the school are bound as $1 and $2.
qint64 key(const QString &table, const QString &nameColumn, const QString &name, qint64 school)
{
    return StoreFixture::count(QStringLiteral("select kode from %1 where %2 = $1 and kodesekolah = $2")
                                   .arg(table, nameColumn),
                               {name, school});
}

// Level X, major IPA, type SPP and item "Uang Komite" of the demo school:
// set for every level and major already, so new settings take "Try Out".
FeeSetting demoSetting(const StoreFixture &f, const QString &item = QStringLiteral("Try Out"))
{
    // The values must stay in this order: level, major, type, item, amount.
    return {key("tmkelas", "kelas", "X", f.school), key("tmjurusan", "jurusan", "IPA", f.school),
            key("tmjenispembayaran", "jenispembayaran", "SPP", f.school),
            key("tmuraianpembayaran", "uraianpembayaran", item, f.school), Money::rupiah(125000)};
}

// Counts every row, whatever its school, year or kind, so only the difference between two calls
// means anything.
qint64 settings() { return StoreFixture::count("select count(*) from tspembayaran"); }

} // namespace

// Qt Test runs initTestCase first, then the other slots, calling a test once for each row of the
// slot named like it with _data. Each such run builds its own StoreFixture.
class TestPaymentSetupStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void requiredAndNotNegative_data()
    {
        QTest::addColumn<QString>("blank");   // the part left out, or the amount
        QTest::addColumn<QString>("refused");
        QTest::newRow("no level") << "level" << "Pilih Kelas";
        QTest::newRow("no type") << "type" << "Pilih Jenis Pembayaran";
        QTest::newRow("no item") << "item" << "Pilih Uraian Pembayaran";
        QTest::newRow("below zero") << "-1" << "Besar tidak boleh kurang dari nol";
        // An empty refusal means the setting must be stored: the major may be left out, and an
        // amount of zero is allowed.
        QTest::newRow("no major") << "major" << "";
        QTest::newRow("nothing to pay") << "0" << "";
    }
    void requiredAndNotNegative()
    {
        QFETCH(QString, blank);
        QFETCH(QString, refused);
        StoreFixture f;
        FeeSetting s = demoSetting(f);
        if (blank == "level") s.level = QVariant();
        if (blank == "major") s.major = QVariant();
        if (blank == "type") s.type = QVariant();
        if (blank == "item") s.item = QVariant();
        bool number = false;
        // The condition tests whether the text was a number, not the amount itself, so "0" sets an
        // amount of zero. A word such as "level" fails to convert and leaves the 125000 of
        // demoSetting.
        if (const qint64 amount = blank.toLongLong(&number); number)
            s.amount = Money::rupiah(amount);
        const qint64 before = settings();
        QCOMPARE(PaymentSetupStore::refusal(s), refused);

        // Kode 0 asks for a new setting. The store must give the same refusal as the check above,
        // which needs no connection.
        const SavedSetting saved = PaymentSetupStore(Connection::instance(), f.school, f.year).save(0, s);
        QCOMPARE(saved.refused, refused);
        QCOMPARE(settings(), before + (refused.isEmpty() ? 1 : 0));
        if (!refused.isEmpty()) {
            QCOMPARE(saved.kode, 0);
            return;
        }
        const RowSet row = Connection::instance().query(
            "select kodesekolah, kodethnpelajaran, kodekelas, kodejurusan, kodejenispembayaran, "
            "kodeuraianpembayaran, besar, ispembayaran from tspembayaran where kode = $1", {saved.kode});
        QCOMPARE(row.value(0, "kodesekolah").toLongLong(), f.school);
        QCOMPARE(row.value(0, "kodethnpelajaran").toLongLong(), f.year);
        QCOMPARE(row.value(0, "kodekelas"), s.level);
        // Only the nullness is compared: a major left out must reach the table as NULL.
        QCOMPARE(row.value(0, "kodejurusan").isNull(), s.major.isNull());
        QCOMPARE(row.value(0, "kodeuraianpembayaran"), s.item);
        QCOMPARE(Money::fromVariant(row.value(0, "besar")), s.amount);
        QVERIFY(row.value(0, "ispembayaran").toBool());
    }

    // A key the window may still hold: a bookkeeping setting, another
    // school's or another year's setting are neither changed nor deleted.
    void onlyTheSchoolsPaymentSettingsOfTheYear_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("reached");
        // Each condition has to mention $2, because the query that takes it in binds both the
        // school and the year.
        QTest::newRow("own payment setting") << "ispembayaran and kodethnpelajaran = $2" << true;
        QTest::newRow("bookkeeping setting") << "not ispembayaran and kodethnpelajaran = $2" << false;
        QTest::newRow("another year") << "ispembayaran and kodethnpelajaran <> $2" << false;
    }
    void onlyTheSchoolsPaymentSettingsOfTheYear()
    {
        QFETCH(QString, row);
        QFETCH(bool, reached);
        StoreFixture f;
        const qint64 kode = StoreFixture::count(
            QStringLiteral("select min(kode) from tspembayaran where kodesekolah = $1 and %1").arg(row),
            {f.school, f.year});
        // Stops here if the fixture holds no row of this kind, as the checks below would then
        // prove nothing.
        QVERIFY(kode > 0);
        auto stored = [kode] {
            // Casting the whole row to text makes a change in any column show up in one
            // comparison.
            return Connection::instance()
                .query("select t::text from tspembayaran t where kode = $1", {kode}).scalar().toString();
        };
        const QString before = stored();
        // The foreign school goes first, so its attempt is checked against the untouched row. For
        // "own payment setting" it gets 0 and the row stays, then the own school gets the kode and
        // the row differs.
        for (qint64 school : {f.school + 1000, f.school}) {
            const bool own = school == f.school && reached;
            PaymentSetupStore store(Connection::instance(), school, f.year);
            QCOMPARE(store.save(kode, demoSetting(f)).kode, own ? kode : 0);
            QCOMPARE(stored() == before, !own);
        }
        // The same order matters for deleting: once the own school has removed the row, a foreign
        // attempt would find nothing to spare.
        for (qint64 school : {f.school + 1000, f.school})
            QCOMPARE(PaymentSetupStore(Connection::instance(), school, f.year).remove(kode),
                     school == f.school && reached);
        QCOMPARE(StoreFixture::count("select count(*) from tspembayaran where kode = $1", {kode}),
                 reached ? 0 : 1);
    }

    // Two clerks at the same instant: one row, the other told why.
    void sameAtOnce_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("fee setting") << "setting" << "Setting pembayaran sudah ada";
        // A case of its own because SQL does not treat two NULLs as equal, so a plain unique
        // constraint would let both rows in.
        QTest::newRow("setting without a major") << "setting, no major" << "Setting pembayaran sudah ada";
        QTest::newRow("payment type") << "tmjenispembayaran" << "Jenis Pembayaran sudah ada";
        QTest::newRow("payment item") << "tmuraianpembayaran" << "Uraian Pembayaran sudah ada";
    }
    void sameAtOnce()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        StoreFixture f;
        // Each clerk needs a separate connection, since two saves over one session could not
        // compete in the database.
        Connection first(f.db.params()), second(f.db.params());
        QVERIFY(first.ping() && second.ping());
        std::function<void(Connection &, int clerk)> save;
        std::function<qint64()> stored;
        if (what.startsWith("setting")) {
            FeeSetting s = demoSetting(f);
            if (what.endsWith("no major"))
                s.major = QVariant();
            // The setting is captured by value because it goes out of scope before the save runs;
            // the fixture outlives both calls.
            save = [&f, s](Connection &c, int) { PaymentSetupStore(c, f.school, f.year).save(0, s); };
            stored = [s] {
                // "is not distinct from" matches a NULL major with NULL, where "=" would count no
                // rows at all.
                return StoreFixture::count("select count(*) from tspembayaran where kodekelas = $1 "
                                           "and kodejurusan is not distinct from $2 "
                                           "and kodejenispembayaran = $3 and kodeuraianpembayaran = $4",
                                           {s.level, s.major, s.type, s.item});
            };
        } else {
            const QString column = what.mid(2);   // tmjenispembayaran: jenispembayaran
            save = [&f, what, column](Connection &c, int clerk) {
                // The spellings differ in capitals and a leading blank, yet must count as one
                // name.
                MasterDataStore(c, what, f.school)
                    .insert({{column, clerk == 0 ? QStringLiteral("Les Sore") : QStringLiteral(" les sore")}});
            };
            stored = [what, column] {
                // Trimmed and lowercased, both spellings are counted, so a second row could not
                // hide.
                return StoreFixture::count(
                    QStringLiteral("select count(*) from %1 where lower(btrim(%2)) = 'les sore'").arg(what, column));
            };
        }
        QCOMPARE(stored(), 0);
        const QList<QString> refused = runAtOnce({[&] { save(first, 0); }, [&] { save(second, 1); }});
        // Either clerk may win, so the test looks for one empty text and one message in any order.
        QCOMPARE(refused.count(QString()), 1);
        QVERIFY2(refused.contains(message), qPrintable(refused.join(" / ")));
        QCOMPARE(stored(), 1);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file, not
// in a header.
QTEST_MAIN(TestPaymentSetupStore)
#include "test_paymentsetupstore.moc"
