// User accounts and their menu rights: the generated rights rows, the tick
// rules of the rights grid, the default administrator's refusal, the
// one-account rule of "Hapus", passwords kept as salted hashes, and a user
// name taken twice at once.
#include "atonce.h"
#include "testcontext.h"
#include "testdb.h"

#include "app/accountstore.h"
#include "app/uotoritasuser.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/password.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

namespace {

// All tests build a Rights fixture: the demo database, a session at the school DEMO and, after
// open(), the Tfotoritasuser window with its account list loaded. Accounts are added with
// addUser() before open(), so that the list has them. A test then acts through the window's
// methods or the model of its rights grid, and compares with tuser and tmenu read straight from
// the server by stored(), pwd() and accounts(). The last two tests leave the window out and call
// AccountStore directly, to try two sessions at once and an account of another school. This
// variable is the reply to confirmations; init() sets it to Yes before each test.
QString answer;

// Members are destroyed from the bottom up, so the window goes before its context and the context
// before the database; keep them in this order.
struct Rights {
    TestDb db;
    TestContext context;
    std::unique_ptr<Tfotoritasuser> w;

    Rights()
    {
        db.loadDemo();
        context.useSchool(QStringLiteral("DEMO"));
        // The default administrator is recognised by this setting, so an account "admin" with the
        // password "tekun" counts as that one in the tests below.
        context.session().settings.adminPassword = QStringLiteral("tekun");
    }
    qint64 school() { return context.session().school; }
    // Stores the account past the window and gives its key. Only a null password leaves pwd NULL;
    // an empty text that is not null would be hashed like any other.
    qint64 addUser(const QString &usr, const QString &password)
    {
        return Connection::instance()
            .query("insert into tuser (kodesekolah, usr, nama, pwd) values ($1, $2, $3, $4) "
                   "returning kode",
                   {school(), usr, QStringLiteral("Nama ") + usr,
                    password.isNull() ? QVariant() : Password::hash(password)})
            .scalar()
            .toLongLong();
    }
    void open()
    {
        w = std::make_unique<Tfotoritasuser>(context);
        w->show();
        // qFatal() ends the whole program here, since the steps that follow would otherwise work
        // on an empty list.
        if (!w->loader->wait())
            qFatal("account list did not load");
    }
    // "Hak Akses" on the account with this key.
    void openRights(qint64 user)
    {
        // The window opens the rights of the current row, so the account has to be made current
        // first.
        QVERIFY(w->rows->locate("kode", user));
        w->openRights();
    }
    // Ordered by kode, so that row r here is the same right as row r of the grid; tickRules()
    // compares the two by their index.
    RowSet stored(qint64 user) const
    {
        return Connection::instance().query(
            "select name_menu, caption_menu, lvl, isvisible from tmenu where kodeusr = $1 order by kode",
            {user});
    }
    qint64 accounts()
    {
        return Connection::instance()
            .query("select count(*) from tuser where kodesekolah = $1", {school()})
            .scalar()
            .toLongLong();
    }
    // NULL comes back as an empty text, which is how passwords() recognises an account without a
    // password.
    QString pwd(qint64 user) const
    {
        return Connection::instance().query("select pwd from tuser where kode = $1", {user}).scalar().toString();
    }
    // Ticks or unticks the "Hak Akses" box of a row as a user does.
    void click(int row)
    {
        // Goes through the model's check state, the way a view passes on a click, so the window's
        // own tick rules run. The present state is read first, because a click turns it round.
        QAbstractItemModel *model = w->rightsGrid->model();
        const QModelIndex box = model->index(row, w->rightsGrid->columnOf("isvisible"));
        const bool ticked = model->data(box, Qt::CheckStateRole).toInt() == Qt::Checked;
        model->setData(box, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    // Searches by name_menu and gives the row in the list, or -1 if no row has the name. "Data
    // Siswa" finds the item, since the group with that caption is named RzGroup3.
    int rowOf(const QString &name) const
    {
        for (int r = 0; r < w->rights->recordCount(); ++r)
            if (w->rights->valueAt(r, "name_menu").toString() == name)
                return r;
        return -1;
    }
};

// The rows the menu gives: each group, then its items, between "System" and "Info".
const QList<QPair<QString, QStringList>> kMenu = {
    {"RzGroup2|Master", {"Thn Pelajaran"}},
    {"RzGroup3|Data Siswa",
     {"Kelas", "Jurusan", "Ruang", "Setting Kelas", "Data Siswa", "Import Siswa (.xls)",
      "Data Mutasi Siswa"}},
    {"RzGroup4|Transaksi",
     {"Jenis Pembayaran", "Uraian Pembayaran", "Setting Pembayaran", "Potongan Pembayaran",
      "Transaksi Pembayaran"}},
    {"RzGroup5|Laporan",
     {"Laporan Pembayaran", "Tagihan Pembayaran Bulanan", "Tagihan Pembayaran Angsuran",
      "Tagihan Pembayaran Per Item", "Rekap Pembayaran Bulanan", "Rekap Pembayaran Angsuran",
      "Rekap Pembayaran Per Item", "Tagihan Pembayaran Per Siswa"}},
    {"RzGroup6|Keuangan",
     {"Jenis Pembukuan", "Uraian Pembukuan", "Setting Pembukuan", "Buku Kas Masuk",
      "Buku Kas Keluar", "Buku Kas", "Setor Ke Bendahara", "Kas Masuk Bendahara",
      "Kas Keluar Bendahara", "Buku Kas Bendahara"}},
    {"RzGroup7|Tabungan", {"Tabungan Siswa", "Laporan Tabungan", "Rekap Tabungan", "Rekap Saldo"}},
    {"RzGroup9|Admin", {"Otoritas User", "Profile", "Naik Kelas"}},
};

// Another school on the server; gives its key.
qint64 addOtherSchool()
{
    // The first part inserts the foundation and hands its kode to the second, so one statement
    // makes both rows and gives the school's key.
    return Connection::instance()
        .query("with y as (insert into tmyayasan (yayasan) values ('Yayasan Lain') returning kode) "
               "insert into tmsekolah (kodeyayasan, sekolah, idproduct) "
               "select kode, 'Lain', 'LAIN' from y returning kode")
        .scalar()
        .toLongLong();
}

// Writes kMenu as name, caption and level. A group's entry already holds its name and caption, so
// "RzGroup2|Master" becomes "RzGroup2|Master|0"; the item "Kelas" becomes "Kelas|    Kelas|1",
// with four blanks that indent it below its group.
QStringList expectedRows()
{
    QStringList out;
    for (const auto &g : kMenu) {
        out << g.first + QStringLiteral("|0");
        for (const QString &item : g.second)
            out << item + QStringLiteral("|    ") + item + QStringLiteral("|1");
    }
    return out;
}

// Gives stored rows the same form as expectedRows(), so the two lists can be compared whole. All
// three texts go into one arg() call, which fills the places in a single pass, so a percent sign
// in a caption would not be taken for a place.
QStringList rowsOf(const RowSet &rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << QStringLiteral("%1|%2|%3").arg(rows.value(r, "name_menu").toString(),
                                               rows.value(r, "caption_menu").toString(),
                                               rows.value(r, "lvl").toString());
    return out;
}

} // namespace

class TestOtoritas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        // The lambda reads the variable when the question comes up, so a test can change its reply
        // between two steps.
        Messages::setResponder([](const Messages::Shown &s) {
            return s.kind == Messages::Kind::Confirmation ? answer : QString();
        });
    }
    // The reply is shared by the tests and deleteKeepsOneAccount() changes it, so it is set back
    // before each test and each data row.
    void init()
    {
        Messages::clearShown();
        answer = QStringLiteral("Yes");
    }

    void firstRightsGenerateUntickedRows()
    {
        Rights r;
        const qint64 budi = r.addUser("budi", "rahasia");
        r.open();
        r.openRights(budi);
        // Page 1 holds the rights of one account, page 0 the list of accounts.
        QCOMPARE(r.w->pages->currentIndex(), 1);
        QCOMPARE(r.w->rightsUserEdit->text(), QStringLiteral("Nama budi"));
        const RowSet rows = r.stored(budi);
        // The 7 groups of kMenu and their 38 items.
        QCOMPARE(rows.rowCount(), 45);
        QCOMPARE(rowsOf(rows), expectedRows());
        // toBool() is false for NULL as well as for false, so either counts as unticked.
        for (int i = 0; i < rows.rowCount(); ++i)
            QVERIFY(!rows.value(i, "isvisible").toBool());
        QCOMPARE(r.w->rights->recordCount(), 45);
        // Row 0 is the group "Master", so row 1 is its first item, and the grid must keep the
        // blanks that indent it.
        QCOMPARE(r.w->rightsGrid->cellText(1, "caption_menu"), QStringLiteral("    Thn Pelajaran"));

        // Back and again: the rows are there, nothing more is made.
        r.w->backToAccounts();
        QCOMPARE(r.w->pages->currentIndex(), 0);
        r.openRights(budi);
        QCOMPARE(r.stored(budi).rowCount(), 45);
        QVERIFY(Messages::shown().isEmpty());
    }

    // Rows already there are kept, even when the menu has changed since.
    void existingRightsKept()
    {
        Rights r;
        const qint64 budi = r.addUser("budi", "rahasia");
        // A single row stands for rights made under another menu: if the window filled up what is
        // missing, there would be 45.
        Connection::instance().exec(
            "insert into tmenu (kodeusr, name_menu, caption_menu, lvl, isvisible) "
            "values ($1, 'RzGroup2', 'Master', 0, true)", {budi});
        r.open();
        r.openRights(budi);
        QCOMPARE(r.stored(budi).rowCount(), 1);
        QCOMPARE(r.w->rights->recordCount(), 1);
    }

    // A failure while generating leaves no half set of rights.
    void generationIsAllOrNothing()
    {
        Rights r;
        const qint64 budi = r.addUser("budi", "rahasia");
        // "Buku Kas" is the 32nd of the 45 rows, so the 31 ahead of it would stay behind if the
        // set were not written as a whole.
        r.db.ownerExec(
            "create function refuse() returns trigger language plpgsql as $$ begin "
            "raise exception 'menu ditolak'; end $$;"
            "create trigger refuse before insert on tmenu for each row "
            "when (new.name_menu = 'Buku Kas') execute function refuse();");
        r.open();
        r.openRights(budi);
        QCOMPARE(r.stored(budi).rowCount(), 0);
        // The message itself is a general one; what the server said goes into its detail.
        QCOMPARE(Messages::shownTexts(Messages::Kind::Error),
                 QStringList{"Terjadi kesalahan pada database"});
        QVERIFY(Messages::shownDetails(Messages::Kind::Error)[0].contains(QStringLiteral("menu ditolak")));
    }

    void tickRules_data()
    {
        QTest::addColumn<QStringList>("ticked");    // visible before the click
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QStringList>("expected");  // visible afterwards (of RzGroup3 and RzGroup2)
        // The group and its seven items. Clicking the group sets them all, while clicking an item
        // changes only that item and, where needed, its group.
        const QStringList allOfGroup3 = {"RzGroup3", "Kelas", "Jurusan", "Ruang", "Setting Kelas",
                                         "Data Siswa", "Import Siswa (.xls)", "Data Mutasi Siswa"};
        QTest::newRow("ticking a group ticks its items") << QStringList{} << "RzGroup3" << allOfGroup3;
        QTest::newRow("unticking a group unticks its items") << allOfGroup3 << "RzGroup3" << QStringList{};
        QTest::newRow("ticking an item ticks its group")
            << QStringList{} << "Ruang" << QStringList{"RzGroup3", "Ruang"};
        QTest::newRow("unticking the last item unticks its group")
            << QStringList{"RzGroup3", "Ruang"} << "Ruang" << QStringList{};
        // The group stays visible as long as one of its items is: "Ruang" goes, "Kelas" remains,
        // and so does RzGroup3.
        QTest::newRow("unticking one of two items keeps its group")
            << QStringList{"RzGroup3", "Ruang", "Kelas"} << "Ruang" << QStringList{"RzGroup3", "Kelas"};
        QTest::newRow("a group ticked without items: ticking one keeps it")
            << QStringList{"RzGroup3"} << "Kelas" << QStringList{"RzGroup3", "Kelas"};
        // RzGroup2 lies just above RzGroup3 in the list. Since all visible rows are compared, a
        // tick that ran on into RzGroup4 below would fail here as well.
        QTest::newRow("the next group is not touched")
            << QStringList{"RzGroup2", "Thn Pelajaran"} << "RzGroup3"
            << QStringList{"RzGroup2", "Thn Pelajaran"} + allOfGroup3;
    }
    void tickRules()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QString, clicked);
        QFETCH(QStringList, expected);
        Rights r;
        const qint64 budi = r.addUser("budi", "rahasia");
        r.open();
        r.openRights(budi);
        // Sets the state before the click past the window. The names become an array literal such
        // as {"RzGroup3","Ruang"}; rows named in it turn visible and the account's other rows
        // hidden, so the state is complete.
        Connection::instance().exec(
            "update tmenu set isvisible = (name_menu = any($2::text[])) where kodeusr = $1",
            {budi, QStringLiteral("{\"%1\"}").arg(ticked.join("\",\""))});
        // The window still holds the rows as they were generated, so the rights are opened a
        // second time to show the new ticks.
        r.w->backToAccounts();
        r.openRights(budi);

        const int row = r.rowOf(clicked);
        r.click(row);
        // A click on a group writes several rows, and the grid must still stand on the clicked one
        // afterwards.
        QCOMPARE(r.w->rights->currentRow(), row);

        QStringList visible;
        const RowSet rows = r.stored(budi);
        for (int i = 0; i < rows.rowCount(); ++i)
            if (rows.value(i, "isvisible").toBool())
                visible << rows.value(i, "name_menu").toString();
        // The stored rows come in menu order and the expected names in the order of the test data,
        // so both are sorted before they are compared.
        expected.sort();
        visible.sort();
        QCOMPARE(visible, expected);
        // The grid shows what is stored.
        for (int i = 0; i < rows.rowCount(); ++i)
            QCOMPARE(r.w->rights->valueAt(i, "isvisible").toBool(),
                     rows.value(i, "isvisible").toBool());
    }

    void defaultAdministratorRefused_data()
    {
        QTest::addColumn<QString>("usr");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        QTest::newRow("admin with the default password") << "admin" << "tekun" << true;
        QTest::newRow("admin with another password") << "admin" << "lain" << false;
        // The refusal wants the name exactly as "admin": with a capital it is an ordinary account,
        // even with the same password.
        QTest::newRow("Admin with the default password") << "Admin" << "tekun" << false;
    }
    void defaultAdministratorRefused()
    {
        QFETCH(QString, usr);
        QFETCH(QString, password);
        QFETCH(bool, refused);
        Rights r;
        const qint64 admin = r.addUser(usr, password);
        r.open();
        r.openRights(admin);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Information),
                 refused ? QStringList{"User admin tidak bisa diupdate"} : QStringList{});
        QCOMPARE(r.w->pages->currentIndex(), refused ? 0 : 1);
        // The refusal comes before anything is generated, so no rights row may have been written.
        QCOMPARE(r.stored(admin).rowCount(), refused ? 0 : 45);
    }

    // Once its password is changed here, the administrator is an ordinary user.
    void administratorEditableAfterPasswordChange()
    {
        Rights r;
        const qint64 admin = r.addUser("admin", "tekun");
        r.open();
        QVERIFY(r.w->rows->locate("kode", admin));
        // The box is filled between edit() and save(), as a clerk would do it. The new hash no
        // longer fits the default password, and with that the refusal ends.
        r.w->edit();
        r.w->passwordEdit->setText(QStringLiteral("baru123"));
        r.w->save();
        QVERIFY(Password::verify("baru123", r.pwd(admin)));
        r.openRights(admin);
        QVERIFY(Messages::shownTexts(Messages::Kind::Information).isEmpty());
        QCOMPARE(r.stored(admin).rowCount(), 45);
    }

    void deleteKeepsOneAccount_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("Yes") << "Yes";
        QTest::newRow("No") << "No";
    }
    void deleteKeepsOneAccount()
    {
        QFETCH(QString, reply);
        Rights r;   // the session's "kasir" is the first account
        const qint64 budi = r.addUser("budi", "rahasia");
        r.open();
        // Opened once so that the account has its 45 rights rows, which the check after the
        // deletion needs.
        r.openRights(budi);
        r.w->backToAccounts();
        QCOMPARE(r.accounts(), 2);

        // Set only now, after the preparations, so it answers the question of remove() and nothing
        // before it.
        answer = reply;
        QVERIFY(r.w->rows->locate("kode", budi));
        r.w->remove();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Confirmation), QStringList{"Anda Ingin Hapus Data?"});
        const bool deleted = reply != QLatin1String("No");
        QCOMPARE(r.accounts(), deleted ? 1 : 2);
        // The list on the screen must agree with the server after either reply, without being
        // opened again.
        QCOMPARE(r.w->rows->recordCount(), r.accounts());
        QCOMPARE(r.stored(budi).rowCount(), 45);   // rights outlive the account
        if (!deleted)
            return;

        Messages::clearShown();
        answer = QStringLiteral("Yes");
        // One account is left now, so the window asks a different question, and even Yes deletes
        // nothing.
        r.w->remove();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Confirmation), QStringList{"Silahkan Buat User Dahulu?"});
        QCOMPARE(r.accounts(), 1);
        QCOMPARE(r.w->rows->recordCount(), 1);
    }

    void passwords_data()
    {
        QTest::addColumn<bool>("newAccount");
        QTest::addColumn<QString>("typed");
        QTest::newRow("edit, box left empty") << false << "";
        // Blanks alone are trimmed to nothing, so they must count as a box left empty and not as a
        // new password.
        QTest::newRow("edit, blanks only") << false << "   ";
        QTest::newRow("edit, new password") << false << "  ganti99 ";
        QTest::newRow("new, box left empty") << true << "";
        QTest::newRow("new, with password") << true << "pertama";
    }
    void passwords()
    {
        QFETCH(bool, newAccount);
        QFETCH(QString, typed);
        Rights r;
        const qint64 budi = r.addUser("budi", "lama");
        // Kept for comparison: hashes are salted, so hashing the same password again would give
        // another text, and an equal one proves that the column was not written.
        const QString oldHash = r.pwd(budi);
        r.open();
        if (newAccount) {
            r.w->add();
            r.w->userNameEdit->setText(QStringLiteral("citra"));
            r.w->nameEdit->setText(QStringLiteral("Citra"));
        } else {
            QVERIFY(r.w->rows->locate("kode", budi));
            r.w->edit();
            QVERIFY(r.w->passwordEdit->text().isEmpty());   // never filled from the row
            QCOMPARE(r.w->passwordEdit->echoMode(), QLineEdit::Password);
            r.w->nameEdit->setText(QStringLiteral("Budi Baru"));
        }
        r.w->passwordEdit->setText(typed);
        r.w->save();
        // Back in the browsing state means that the save went through; a refused one stays in
        // editing, as takenNameKeepsPassword() shows.
        QCOMPARE(r.w->viewState(), MasterDataWindow::ViewState::Browsing);
        QVERIFY(r.w->passwordEdit->text().isEmpty());

        // Keys grow with each insert, so the highest one belongs to the account just added.
        const qint64 user = newAccount
            ? Connection::instance().query("select max(kode) from tuser").scalar().toLongLong()
            : budi;
        const QString stored = r.pwd(user);
        // The window trims what is typed, so "  ganti99 " must be stored as the hash of "ganti99".
        const QString password = typed.trimmed();
        if (password.isEmpty()) {
            // Nothing typed keeps the old hash when editing and leaves a new account without a
            // password.
            QCOMPARE(stored, newAccount ? QString() : oldHash);
        } else {
            // The prefix names the hash method. Together with the next two checks it shows that
            // the typed text is not in the column, yet fits what is.
            QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
            QVERIFY(!stored.contains(password));
            QVERIFY(Password::verify(password, stored));
        }
        // The list never reads the password column.
        QVERIFY(!r.w->rows->hasField("pwd"));
    }

    // A refused name keeps what was typed, the password too.
    void takenNameKeepsPassword()
    {
        Rights r;
        r.addUser("kasir1", "lama");
        r.open();
        r.w->add();
        // Differs from "kasir1" only by a blank and capitals, which do not make it another name.
        r.w->userNameEdit->setText(QStringLiteral(" KASIR1"));
        r.w->nameEdit->setText(QStringLiteral("Kasir Dua"));
        r.w->passwordEdit->setText(QStringLiteral("baru"));
        r.w->save();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Error), QStringList{"Nama user sudah dipakai"});
        QCOMPARE(r.w->viewState(), MasterDataWindow::ViewState::Editing);
        QCOMPARE(r.w->passwordEdit->text(), QStringLiteral("baru"));
    }

    // Two clerks at once: the same user name twice, and the first rights of
    // one account generated twice.
    void twoClerksAtOnce()
    {
        Rights r;
        const qint64 budi = r.addUser("budi", "rahasia");
        // The two calls run at the same time, so each store gets a connection and with it a server
        // session of its own.
        Connection first(r.db.params()), second(r.db.params());
        // Both sessions must answer before the race begins, so a connection that fails is not
        // mistaken for a refused name.
        QVERIFY(first.ping() && second.ping());
        AccountStore one(first, r.school()), two(second, r.school());

        // Gives one text per call, empty where the call went through. Key 0 asks for a new
        // account, and the two names are the same once blanks and case are ignored.
        const QList<QString> refused = runAtOnce({
            [&] { one.save({0, QStringLiteral("kasir1"), QStringLiteral("Kasir Satu"), QString()}); },
            [&] { two.save({0, QStringLiteral(" KASIR1 "), QStringLiteral("Kasir Dua"), QString()}); },
        });
        // Which call wins is left open, so the test counts one success and one refusal without
        // saying which is which.
        QCOMPARE(refused.count(QString()), 1);
        QVERIFY(refused.contains(QStringLiteral("Nama user sudah dipakai")));
        QCOMPARE(Connection::instance()
                     .query("select count(*) from tuser where kodesekolah = $1 "
                            "and lower(btrim(usr)) = 'kasir1'", {r.school()})
                     .scalar()
                     .toLongLong(),
                 1);

        const QList<MenuRight> rows = {{"RzGroup2", "Master", 0},
                                       {"Thn Pelajaran", "    Thn Pelajaran", 1}};
        // Each call writes an element of its own, so the two threads share no value, and both are
        // read only after runAtOnce() has returned.
        int written[2] = {0, 0};
        QCOMPARE(runAtOnce({[&] { written[0] = one.generateRights(budi, rows); },
                            [&] { written[1] = two.generateRights(budi, rows); }}),
                 (QList<QString>{QString(), QString()}));
        // Neither call may fail here, but the set must be written once: with two rows asked for by
        // both, the counts add up to 2 and not to 4.
        QCOMPARE(written[0] + written[1], 2);
        QCOMPARE(r.stored(budi).rowCount(), 2);
    }

    // An account of another school is out of this school's reach.
    void otherSchoolsAccountUntouched()
    {
        Rights r;
        const qint64 school = addOtherSchool();
        // Added without a password, so the NULL can show at the end that none was written.
        const qint64 other = Connection::instance()
            .query("insert into tuser (kodesekolah, usr, nama) values ($1, 'lain', 'Lain') "
                   "returning kode", {school})
            .scalar()
            .toLongLong();
        // The store is bound to the school DEMO while the key it is given belongs to the other
        // one, which is what each call below tries out.
        AccountStore store(Connection::instance(), r.school());
        // The account exists, but not in this school, so no row is written and the count is 0.
        QCOMPARE(store.generateRights(other, {{"RzGroup2", "Master", 0}}), 0);
        QCOMPARE(r.stored(other).rowCount(), 0);

        // A rights row is put in directly, so setRight() has a real one to find and its refusal is
        // due to the school alone.
        Connection::instance().exec("insert into tmenu (kodeusr, name_menu, caption_menu, lvl) "
                                    "values ($1, 'RzGroup2', 'Master', 0)", {other});
        const qint64 right = Connection::instance()
            .query("select kode from tmenu where kodeusr = $1", {other}).scalar().toLongLong();
        QVERIFY(!store.setRight(other, right, true));
        QVERIFY(!r.stored(other).value(0, "isvisible").toBool());

        // An existing key with a new name and password: the result 0 says that no account was
        // saved, and the row read below must still have the old name.
        QCOMPARE(store.save({other, QStringLiteral("diambil"), QStringLiteral("Diambil"),
                             QStringLiteral("x")}), 0);
        QVERIFY(!store.remove(other));
        const RowSet kept = Connection::instance().query(
            "select usr, pwd from tuser where kode = $1", {other});
        // The row being there at all shows that remove() took nothing away; the old name and the
        // NULL password show the same for save().
        QCOMPARE(kept.value(0, "usr").toString(), QStringLiteral("lain"));
        QVERIFY(kept.value(0, "pwd").isNull());
    }
};

QTEST_MAIN(TestOtoritas)
#include "test_otoritas.moc"
