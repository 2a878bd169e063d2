// Installment, per-item and voluntary posts without windows: what is owed
// read again under the lock at every post, amounts shared in whole Rupiah,
// installments numbered by what the server holds, refusals leaving nothing.
#include "atonce.h"
#include "entryfixture.h"

#include <QtTest>

using Amounts = QList<qint64>;

// Each test builds an EntryFixture of its own, bills a type with addType, posts through entries()
// and then reads headers, amounts and texts back through the fixture. Because no test relies on
// another's receipts, the expected numbering can start at 1 each time.
class TestEntryStore : public QObject {
    Q_OBJECT
private slots:
    // Each amount posted on a receipt of its own, in order; the last post's
    // refusal or lines are checked.
    void installments_data()
    {
        QTest::addColumn<Amounts>("fees");
        QTest::addColumn<Amounts>("posts");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<Amounts>("lines");
        // Read only for accepted posts; refused rows carry 0 here.
        QTest::addColumn<qint64>("installment");
        // The three posts add up to 250000 of 400000, so none is refused, and only the last one's
        // line of 50000, numbered 3, is compared.
        QTest::newRow("third") << Amounts{400000} << Amounts{100000, 100000, 50000} << QString()
                               << Amounts{50000} << qint64(3);
        QTest::newRow("above the rest") << Amounts{400000} << Amounts{400001}
                                        << "Pembayaran Lebih Besar Dari Tagihan" << Amounts{} << qint64(0);
        QTest::newRow("all of the rest") << Amounts{400000} << Amounts{400000} << QString()
                                         << Amounts{400000} << qint64(1);
        // With nothing left the refusal says the bill is settled, while an amount above a
        // remaining rest gets the other text, as in the next row.
        QTest::newRow("after the rest") << Amounts{400000} << Amounts{400000, 1}
                                        << "Pembayaran Sudah Lunas" << Amounts{} << qint64(0);
        // 300000 is below the fee of 400000 but above the 100000 left after the first post, so the
        // limit has to be the rest and not the fee.
        QTest::newRow("second overpays the rest") << Amounts{400000} << Amounts{300000, 300000}
                                                  << "Pembayaran Lebih Besar Dari Tagihan" << Amounts{}
                                                  << qint64(0);
        // The items cost 600000 and 200000 of 800000 together, so 100000 splits into 3/4 and 1/4:
        // 75000 and 25000.
        QTest::newRow("by cost") << Amounts{600000, 200000} << Amounts{100000} << QString()
                                 << Amounts{75000, 25000} << qint64(1);
        // Each share is 33333.33; rounded down they make 99999, and the Rupiah left over goes to
        // the first of the equal remainders, so the lines add up to 100000 again.
        QTest::newRow("largest remainder") << Amounts{100000, 100000, 100000} << Amounts{100000} << QString()
                                           << Amounts{33334, 33333, 33333} << qint64(1);
        // The shares are 0.5, 0.25 and 0.25 Rupiah, all 0 when rounded down. The single Rupiah
        // goes to the largest remainder, and the items that get nothing have no line.
        QTest::newRow("1 over three items") << Amounts{50000, 25000, 25000} << Amounts{1} << QString()
                                            << Amounts{1} << qint64(1);
        QTest::newRow("nothing billed") << Amounts{} << Amounts{1000} << "Pembayaran Sudah Lunas"
                                        << Amounts{} << qint64(0);
    }
    void installments()
    {
        QFETCH(Amounts, fees);
        QFETCH(Amounts, posts);
        QFETCH(QString, refused);
        QFETCH(Amounts, lines);
        QFETCH(qint64, installment);
        EntryFixture f;
        // addType returns the type's key first and the item keys after it; installments need only
        // the type, since the store spreads the amount over its items.
        const qint64 type = f.addType("isangsuran", "Gedung", fees).first();
        PostedReceipt last;
        // Only the last result is kept. An earlier post wrongly refused still shows up, because
        // the number of headers below would then be too small.
        for (qint64 paid : posts) {
            // A post, refused or not, is two round trips across the link.
            const qint64 before = Connection::instance().roundTrips();
            last = f.entries().postInstallment(f.entry(type, 0, paid));
            QCOMPARE(Connection::instance().roundTrips() - before, qint64(2));
        }
        QCOMPARE(last.refused, refused);
        if (refused.isEmpty())
            QCOMPARE(last.shown.lines.rowCount(), qsizetype(lines.size()));
        // Only the last post of a row may be refused, and it must leave no header: "after the
        // rest" has two posts and one header, "above the rest" one post and none.
        QCOMPARE(f.headers(), qint64(posts.size() - (refused.isEmpty() ? 0 : 1)));
        QCOMPARE(f.amounts(last.receipt), lines);
        if (refused.isEmpty()) {
            const QString nth = QStringLiteral(" Angsuran ke %1").arg(installment);
            const QString by = " Oleh " + f.studentName();
            // Only the first line's texts are compared. The installment number stands in five of
            // the six, so a wrong count on the server side shows in the wording as well as in the
            // last field.
            QCOMPARE(f.lineTexts(last.receipt).first(),
                     QStringList({"Gedung" + nth, "Pembayaran Gedung A" + nth, "Pembayaran Gedung" + by,
                                  "Pembayaran Gedung A" + nth + by, "Pembayaran Gedung" + nth + by,
                                  QString::number(installment)}));
        }
    }

    // Posts of one item of 150000, each on a receipt of its own: the wording
    // follows what the server holds of the item, not the dialog.
    void perItem_data()
    {
        QTest::addColumn<Amounts>("posts");
        QTest::addColumn<QStringList>("ket1");   // of each post; a refusal's text in its place
        QTest::newRow("whole at once") << Amounts{150000} << QStringList{"Pembayaran Buku A"};
        QTest::newRow("two parts") << Amounts{50000, 50000}
                                   << QStringList{"Pembayaran Buku A Angsuran ke 1",
                                                  "Pembayaran Buku A Angsuran ke 2"};
        // The second post settles the item but is still called installment 2, because an earlier
        // part exists; only a payment of the whole at once goes without a number.
        QTest::newRow("rest after a part") << Amounts{50000, 100000}
                                           << QStringList{"Pembayaran Buku A Angsuran ke 1",
                                                          "Pembayaran Buku A Angsuran ke 2"};
        QTest::newRow("above what is owed") << Amounts{150001}
                                            << QStringList{"Pembayaran Lebih Besar Dari Tagihan"};
        QTest::newRow("already paid") << Amounts{150000, 1}
                                      << QStringList{"Pembayaran Buku A", "Pembayaran Sudah Lunas"};
    }
    void perItem()
    {
        QFETCH(Amounts, posts);
        QFETCH(QStringList, ket1);
        EntryFixture f;
        const QList<qint64> keys = f.addType("isperitem", "Buku", {150000});
        QStringList got;
        for (qint64 paid : posts) {
            const PostedReceipt p = f.entries().postPerItem(f.entry(keys[0], keys[1], paid));
            // A refusal's text takes the place of the line's first text, so one list comparison
            // covers accepted and refused posts in their order.
            got << (p.refused.isEmpty() ? f.lineTexts(p.receipt).first().first() : p.refused);
            if (p.refused.isEmpty())
                QCOMPARE(f.amounts(p.receipt), Amounts{paid});
        }
        QCOMPARE(got, ket1);
    }

    // Gifts: any amount, numbered per type; neither the fixed "-" rows nor
    // another type's item are payable.
    void voluntary()
    {
        EntryFixture f;
        // The fee is 0, yet both gifts below are accepted: what is owed sets no limit for this
        // kind.
        const QList<qint64> keys = f.addType("issukarela", "Derma", {0});
        // Needed only for its item key, which is later paired with the first type to provoke a
        // refusal.
        const QList<qint64> other = f.addType("issukarela", "Bakti", {0});
        QList<QStringList> texts;
        for (qint64 paid : {25000, 1000000}) {
            const PostedReceipt p = f.entries().postVoluntary(f.entry(keys[0], keys[1], paid));
            QVERIFY2(p.refused.isEmpty(), qPrintable(p.refused));
            QCOMPARE(f.amounts(p.receipt), Amounts{paid});
            texts << f.lineTexts(p.receipt).first();
        }
        QCOMPARE(texts[0].last(), "1");
        QCOMPARE(texts[1].last(), "2");
        // The first five texts are the same for both gifts; the running number appears only in the
        // last one, unlike with installments.
        QCOMPARE(texts[0].mid(0, 5), texts[1].mid(0, 5));
        QCOMPARE(texts[0].mid(0, 2), QStringList({"Derma", "Pembayaran Derma A"}));
        // Each row spoils one thing only: the type, the item, the pairing of the two, or the
        // amount.
        const struct {
            qint64 type, item, paid;
            const char *refused;
        } refusals[] = {
            {1, keys[1], 1000, "Silahkan Pilih Jenis Pembayaran"},
            {keys[0], 1, 1000, "Silahkan Pilih Uraian Pembayaran"},
            {keys[0], other[1], 1000, "Silahkan Pilih Uraian Pembayaran"},
            {keys[0], keys[1], 0, "Isikan Besar Bayarnya"},
        };
        for (const auto &r : refusals)
            QCOMPARE(f.entries().postVoluntary(f.entry(r.type, r.item, r.paid)).refused, r.refused);
        // The two accepted gifts account for both headers, so the four refusals stored none.
        QCOMPARE(f.headers(), qint64(2));
    }

    // Two cashiers paying 300000 of the same 400000 at the same instant: the
    // second reads what the first left.
    void twoCashiersAtOnce()
    {
        EntryFixture f;
        const qint64 type = f.addType("isangsuran", "Gedung", {400000}).first();
        // Each cashier needs a separate connection, as two posts through one could not compete for
        // the lock. Both are shown to answer before the race starts.
        Connection first(f.db.params()), second(f.db.params());
        QVERIFY(first.ping() && second.ping());
        // Each task writes its own element, so the results need no locking between them.
        PostedReceipt posted[2];
        const QList<QString> errors = runAtOnce({
            [&] { posted[0] = f.entries(first).postInstallment(f.entry(type, 0, 300000)); },
            [&] { posted[1] = f.entries(second).postInstallment(f.entry(type, 0, 300000)); },
        });
        QCOMPARE(errors, QList<QString>({QString(), QString()}));
        // Either cashier may win, so the refusals are joined and counted instead of expecting a
        // certain one. The winner leaves 100000, which is less than the 300000 the other asks for.
        QCOMPARE(int(QStringList({posted[0].refused, posted[1].refused}).join('|').count(
                     "Pembayaran Lebih Besar Dari Tagihan")),
                 1);
        QCOMPARE(f.headers(), qint64(1));
    }

    // Posting into the receipt held, and a new number when another cashier
    // took the counter asked for.
    void heldReceiptAndRenumber()
    {
        EntryFixture f;
        const qint64 type = f.addType("isangsuran", "Gedung", {400000}).first();
        EntryPayment p = f.entry(type, 0, 1000);
        p.counter = 1;
        const PostedReceipt mine = f.entries().postInstallment(p);
        QCOMPARE(mine.counter, qint64(1));
        p.heldReceipt = mine.receipt;
        QCOMPARE(f.entries().postInstallment(p).receipt, mine.receipt);
        // With no receipt held, the post has to open a new one, and counter 1 already belongs to
        // the first receipt, so it gets 2 and is flagged as renumbered.
        p.heldReceipt = 0;   // another cashier still proposing counter 1
        const PostedReceipt theirs = f.entries().postInstallment(p);
        QVERIFY(theirs.renumbered);
        QCOMPARE(theirs.counter, qint64(2));
        // The first two posts share this receipt; the third must not have added a line to it.
        QCOMPARE(f.amounts(mine.receipt), Amounts({1000, 1000}));
    }
};

QTEST_MAIN(TestEntryStore)
#include "test_entrystore.moc"
