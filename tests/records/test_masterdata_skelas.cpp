// The class setting: a level is required, major and room are not; the
// shared key-0 rows are offered to every school, other schools' rows never.
#include "testcontext.h"
#include "testdb.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "records/uskelas.h"

#include <QtTest>
#include <memory>

namespace {

// A null result reads as 0, because an invalid QVariant converts to 0; a max(kode) over an empty
// table therefore gives 0.
qint64 scalar(const QString &sql, const QVariantList &params = {})
{
    return Connection::instance().query(sql, params).scalar().toLongLong();
}

// A second school with one level, major and room of its own.
qint64 addOtherSchool()
{
    // The rows go in from parent to child: the foundation's returned key goes into the school row,
    // and the school's key into the three others. Exactly one level is added, because
    // classWithLevelOutsideTheListsShowsNoName picks it with a subselect that fails on more than
    // one row.
    auto &c = Connection::instance();
    const QVariant foundation =
        c.query("insert into tmyayasan (yayasan) values ('Yayasan Lain') returning kode").scalar();
    const qint64 school = c.query("insert into tmsekolah (kodeyayasan, sekolah, idproduct) "
                                  "values ($1, 'Lain', 'LAIN') returning kode",
                                  {foundation}).scalar().toLongLong();
    c.exec("insert into tmkelas (kodesekolah, kelas) values ($1, 'Lain-K')", {school});
    c.exec("insert into tmjurusan (kodesekolah, jurusan) values ($1, 'Lain-J')", {school});
    c.exec("insert into tmruang (kodesekolah, ruang) values ($1, 'Lain-R')", {school});
    return school;
}

QStringList entries(const LookupBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Gives the keys in the order the box shows them, so comparing the result with another list checks
// the sorting as well as the content.
QList<qint64> keys(const LookupBox *box)
{
    QList<qint64> out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i).toLongLong();
    return out;
}

// Waits for the background load, so that callers read filled lists. A failed load ends the whole
// program through qFatal: QVERIFY contains a plain return and cannot stand in a function that
// gives back a value.
std::unique_ptr<Tfskelas> openWindow(const TestContext &context)
{
    auto w = std::make_unique<Tfskelas>(context);
    w->show();
    if (!w->loader->wait())
        qFatal("class list did not load");
    return w;
}

// Chooses the entry with this text; an empty text chooses nothing.
void choose(LookupBox *box, const QString &text)
{
    if (text.isEmpty())
        box->clearChoice();
    else
        box->setCurrentIndex(box->findText(text));
}

} // namespace

class TestMasterDataSkelas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
    }
    // Qt Test runs this before each test function and again before each data row, so a count of
    // shown messages covers the current row alone.
    void init() { Messages::clearShown(); }

    // An empty text means that nothing is chosen in that box. The fourth row fills both optional
    // boxes and still must not save, which shows that the level alone decides.
    void levelRequired_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("major");
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("saved");
        QTest::newRow("level only") << "XI" << "" << "" << true;
        QTest::newRow("all three") << "XII" << "IPS" << "2" << true;
        QTest::newRow("the shared level") << "-" << "" << "" << true;
        QTest::newRow("major and room, no level") << "" << "IPA" << "1" << false;
        QTest::newRow("nothing") << "" << "" << "" << false;
    }
    void levelRequired()
    {
        QFETCH(QString, level);
        QFETCH(QString, major);
        QFETCH(QString, room);
        QFETCH(bool, saved);
        // Locals are destroyed in reverse order, so the window goes first, then the context and
        // the database last. Keep this order of declaration, since the window works on both.
        TestDb db;
        db.loadDemo();
        TestContext context;
        context.useSchool(QStringLiteral("DEMO"));
        auto w = openWindow(context);
        // Taken before add(), so the later check is relative and does not depend on how many
        // classes the demo data has.
        const qint64 before = scalar("select count(*) from tskelas");
        w->add();
        QCOMPARE(QApplication::focusWidget(), w->levelBox);
        choose(w->levelBox, level);
        choose(w->majorBox, major);
        choose(w->roomBox, room);
        w->save();
        QCOMPARE(scalar("select count(*) from tskelas"), before + (saved ? 1 : 0));
        // A refused save leaves the form open with one message. The return is needed, as the
        // checks below read the newest class, which would then be an older row and not the one
        // chosen here.
        if (!saved) {
            QCOMPARE(Messages::shown().size(), 1);
            QCOMPARE(Messages::shown()[0].text, QStringLiteral("Pilih Kelas"));
            QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Editing);
            return;
        }
        QVERIFY(Messages::shown().isEmpty());
        // The left joins keep the row when major or room is null; an inner join would drop the
        // "level only" class. The highest key is taken as the class just saved.
        const RowSet row = Connection::instance().query(
            "select c.kodesekolah, l.kelas, j.jurusan, r.ruang, c.kodejurusan, c.koderuang "
            "from tskelas c left join tmkelas l on l.kode = c.kodekelas "
            "left join tmjurusan j on j.kode = c.kodejurusan "
            "left join tmruang r on r.kode = c.koderuang order by c.kode desc limit 1");
        QCOMPARE(row.value(0, "kodesekolah").toLongLong(), context.session().school);
        QCOMPARE(row.value(0, "kelas").toString(), level);
        // The key is tested as well as the name: after a left join the name is empty both for a
        // null key and for a key without a matching row, so the name alone could not tell the two
        // apart.
        QCOMPARE(row.value(0, "kodejurusan").isNull(), major.isEmpty());
        QCOMPARE(row.value(0, "koderuang").isNull(), room.isEmpty());
        QCOMPARE(row.value(0, "jurusan").toString(), major);
        QCOMPARE(row.value(0, "ruang").toString(), room);

        // The list shows the names looked up in the shared lists.
        QVERIFY(w->rows->locate("kode", scalar("select max(kode) from tskelas")));
        // locate() has made the new class the current row, so this is the row to read in the grid.
        const int at = w->rows->currentRow();
        QCOMPARE(w->grid->cellText(at, "kelas"), level);
        QCOMPARE(w->grid->cellText(at, "jurusan"), major);
        QCOMPARE(w->grid->cellText(at, "ruang"), room);
    }

    // The same level, major and room twice in one school is one class.
    void sameCombinationTwiceRefused()
    {
        TestDb db;
        db.loadDemo();
        TestContext context;
        context.useSchool(QStringLiteral("DEMO"));
        auto w = openWindow(context);
        const qint64 before = scalar("select count(*) from tskelas");
        // The first round saves and the second is refused, so the count rises by one and not by
        // two. The message shown is a plain sentence, while the name of the violated constraint
        // appears only in its details.
        for (int i = 0; i < 2; ++i) {
            w->add();
            choose(w->levelBox, "X");
            choose(w->majorBox, "IPA");
            choose(w->roomBox, "-");   // the demo has every room but none
            w->save();
        }
        QCOMPARE(scalar("select count(*) from tskelas"), before + 1);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Error), QStringList{"Setting kelas sudah ada"});
        QVERIFY(Messages::shownDetails(Messages::Kind::Error)[0].contains("tskelas_kelas_key"));
        // Still open with the choices made, to be corrected.
        QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Editing);
        QCOMPARE(w->levelBox->currentText(), QStringLiteral("X"));
        QCOMPARE(w->majorBox->currentText(), QStringLiteral("IPA"));
        QCOMPARE(w->roomBox->currentText(), QStringLiteral("-"));
        // Without a room the combination is X, IPA and null, which differs from the saved X, IPA
        // and "-". The same open form can thus be saved without another add(), and the total
        // becomes before + 2.
        choose(w->roomBox, "");
        w->save();
        QCOMPARE(w->viewState(), MasterDataWindow::ViewState::Browsing);
        QCOMPARE(scalar("select count(*) from tskelas"), before + 2);
    }

    void sharedRowsOfferedToEverySchool_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("demo school") << true;
        QTest::newRow("other school") << false;
    }
    void sharedRowsOfferedToEverySchool()
    {
        QFETCH(bool, demo);
        TestDb db;
        db.loadDemo();
        // The second school exists in both data rows. Under DEMO its rows must stay hidden, under
        // LAIN they are the session's own and must appear.
        addOtherSchool();
        TestContext context;
        context.useSchool(demo ? QStringLiteral("DEMO") : QStringLiteral("LAIN"));
        auto w = openWindow(context);
        const struct {
            LookupBox *box;
            const char *table;
            const char *name;
            const char *othersRow;
        } lists[] = {{w->levelBox, "tmkelas", "kelas", "Lain-K"},
                     {w->majorBox, "tmjurusan", "jurusan", "Lain-J"},
                     {w->roomBox, "tmruang", "ruang", "Lain-R"}};
        for (const auto &l : lists) {
            // Table and column names cannot be bound as parameters, so they are put into the text
            // from the constants above; the school is bound as $1.
            const RowSet expected = Connection::instance().query(
                QStringLiteral("select kode, %1 from %2 where kode = 0 or kodesekolah = $1 "
                               "order by kode").arg(l.name, l.table),
                {context.session().school});
            QList<qint64> want;
            for (int r = 0; r < expected.rowCount(); ++r)
                want << expected.value(r, "kode").toLongLong();
            QCOMPARE(keys(l.box), want);
            // Comparing with the query alone would also pass if both sides lacked the shared row,
            // so its key 0 is asked for by itself.
            QCOMPARE(keys(l.box).first(), 0);
            QCOMPARE(entries(l.box).contains(QString::fromLatin1(l.othersRow)), !demo);
        }
    }

    // A level of another school is not in this school's list: no name shown.
    void classWithLevelOutsideTheListsShowsNoName()
    {
        TestDb db;
        db.loadDemo();
        const qint64 other = addOtherSchool();
        TestContext context;
        context.useSchool(QStringLiteral("DEMO"));
        // Written straight to the table, because the window's own list does not offer this level.
        // It has to be there before openWindow(), whose load reads the classes.
        Connection::instance().exec(
            "insert into tskelas (kodesekolah, kodekelas) values ($1, "
            "(select kode from tmkelas where kodesekolah = $2))",
            {context.session().school, other});
        auto w = openWindow(context);
        QVERIFY(w->rows->locate("kode", scalar("select max(kode) from tskelas")));
        QCOMPARE(w->grid->cellText(w->rows->currentRow(), "kelas"), QString());
    }

    // Other windows bound to the shared lists see this school's rows afterwards.
    void sharedListsKeepThisWindowsRows()
    {
        TestDb db;
        db.loadDemo();
        TestContext context;
        context.useSchool(QStringLiteral("DEMO"));
        // The window is opened, loaded and destroyed in one statement. The lists belong to the
        // context and outlive it, so what follows looks at the state the window left behind.
        openWindow(context).reset();
        QCOMPARE(context.lists()->dataset(SharedList::Levels)->recordCount(),
                 scalar("select count(*) from tmkelas where kode = 0 or kodesekolah = $1",
                        {context.session().school}));
        for (SharedList list : {SharedList::Levels, SharedList::Majors, SharedList::Rooms})
            QVERIFY(context.lists()->source(list)->isEnabled());
    }
};

QTEST_MAIN(TestMasterDataSkelas)
#include "test_masterdata_skelas.moc"
