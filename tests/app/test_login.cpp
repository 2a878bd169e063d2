// Login against the real main window: matching of names and passwords, the
// default administrator, rights from tmenu, and logout leaving nothing behind.
#include "appenv.h"
#include "startedapp.h"
#include "testdb.h"

#include "app/navgroupbar.h"
#include "app/ulogin.h"
#include "app/umain.h"
#include "data/fmodul.h"
#include "data/password.h"
#include "kit/backgroundload.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/tabs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Every test builds an App: a database with one foundation, the school SMA1 and two school years,
// then the started program with its main window. Accounts and rights are written straight to tuser
// and tmenu with addUser() and addRight(), before the login that should find them. App::login()
// then logs in, and the result is read from the window: the text of the login item, the page shown
// and the navigation groups and items that are hidden. The constructor adds no account, yet
// "admin" can log in with "tekun", because the program makes that one itself. The school's key is
// looked up by its identifier, so the helpers work only once the App exists.
qint64 schoolKey()
{
    return Connection::instance().query("select kode from tmsekolah where idproduct = 'SMA1'").scalar().toLongLong();
}

// Gives the new account's key. The name is stored just as given, blanks and capitals included,
// while the password is stored as a hash, the only form a login accepts.
qint64 addUser(const QString &usr, const QString &password)
{
    return Connection::instance().query(
        "insert into tuser (kodesekolah, usr, nama, pwd) values ($1, $2, $3, $4) returning kode",
        {schoolKey(), usr, QStringLiteral("Nama ") + usr, Password::hash(password)}).scalar().toLongLong();
}

// The name goes into both name_menu and caption_menu. Groups are named like "RzGroup3" with lvl 0,
// items by their caption with lvl 1; visible is a QVariant so that a test can store NULL.
void addRight(qint64 user, const QString &name, const QVariant &visible, int lvl)
{
    Connection::instance().exec(
        "insert into tmenu (kodeusr, name_menu, caption_menu, isvisible, lvl) values ($1, $2, $2, $3, $4)",
        {user, name, visible, lvl});
}

// The order of the members matters: destroyed from the bottom up, the program ends first, then its
// environment, then the database both use.
struct App {
    TestDb db;
    std::unique_ptr<AppEnv> env;
    std::unique_ptr<StartedApp> started;
    // Belongs to started and is valid only as long as that lives.
    Tfmain *window = nullptr;

    // The rows come first, because the environment names the school SMA1 and the started program
    // works on it. The foundation goes in ahead of the school, which needs its key.
    App()
    {
        auto &c = Connection::instance();
        const QVariant f = c.query("insert into tmyayasan (yayasan) values ('Y') returning kode").scalar();
        c.exec("insert into tmsekolah (kodeyayasan, sekolah, idproduct) values ($1, 'SMA Satu', 'SMA1')", {f});
        c.exec("insert into tmthnpelajaran (thnpelajaran) values ('2025/2026'), ('2026/2027')");
        env = std::make_unique<AppEnv>(db.params(), "SMA1");
        started = std::make_unique<StartedApp>();
        window = &started->window;
    }

    // Without a year nothing is chosen in the list, which logs in with the year of kode 0.
    bool login(const QString &user, const QString &password, const QString &year = QString())
    {
        return started->login(user, password, year);
    }

    // isHidden() asks about the group itself. isVisible() would also be false whenever the main
    // window is not shown, as in most of these tests.
    bool groupShown(const QString &name) { return !window->navigation->group(name)->isHidden(); }
    // Looks at the item alone, whatever the state of its group, so a test that cares about both
    // has to ask for both.
    bool itemShown(const QString &group, const QString &caption)
    {
        return !window->navigation->group(group)->item(caption)->isHidden();
    }
};

} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        // Says Yes to whatever is asked, so "Ingin Logout?" and "Ingin Keluar?" go through. A test
        // that needs another answer has to put this one back.
        Messages::setResponder([](const Messages::Shown &) { return QStringLiteral("Yes"); });
    }

    void matching_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("warning");   // what a refused login says
        const QString wrong = QStringLiteral("User atau Password salah");
        QTest::newRow("exact") << "admin" << "tekun" << true << QString();
        QTest::newRow("capitals and blanks") << "  ADMIN " << "tekun" << true << QString();
        QTest::newRow("blanks around password") << "admin" << " tekun  " << true << QString();
        QTest::newRow("password case matters") << "admin" << "TEKUN" << false << wrong;
        QTest::newRow("wrong password") << "admin" << "tekun2" << false << wrong;
        QTest::newRow("unknown user") << "budi" << "tekun" << false << wrong;
        // Blanks alone count as no password: the login is refused, but without a warning, so the
        // expected text is empty.
        QTest::newRow("empty password") << "admin" << "   " << false << QString();
    }
    void matching()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QFETCH(QString, warning);
        App app;
        // Messages are kept from one test to the next and no init() clears them here, so this is
        // done just before the login.
        Messages::clearShown();
        QCOMPARE(app.login(user, password), accepted);
        // Never which of the two was wrong.
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning),
                 warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(app.window->loginItem->text(), accepted ? QStringLiteral("Logout") : QStringLiteral("Login"));
        // Page 1 is the one for a logged-in user, page 0 the one without a login.
        QCOMPARE(app.window->pages->currentIndex(), accepted ? 1 : 0);
        QCOMPARE(app.groupShown("RzGroup4"), accepted);
        // A login must not end in the question about logging out. last() needs a list that is not
        // empty, hence the first half of the condition.
        QVERIFY(Messages::shown().isEmpty() || Messages::shown().last().text != "Ingin Logout?");
        // The loaded account has the stored spelling, so typing "  ADMIN " still gives "admin".
        if (accepted)
            QCOMPARE(app.window->adousr->asString("usr"), QStringLiteral("admin"));
    }

    void yearAndCaption()
    {
        App app;
        QVERIFY(app.login("admin", "tekun"));
        // Nothing chosen: the first row of the list, the year with kode 0.
        QCOMPARE(app.window->session().year, 0);
        // This login follows the first one without a logout between them and must replace its
        // year.
        QVERIFY(app.login("admin", "tekun", "2026/2027"));
        QVERIFY(app.window->windowTitle().endsWith("SMA Satu Thn Pelajaran 2026/2027"));
        QCOMPARE(app.window->session().year,
                 Connection::instance().query("select kode from tmthnpelajaran where thnpelajaran = '2026/2027'")
                     .scalar().toLongLong());
    }

    void rightsFromMenuRows()
    {
        App app;
        // The account the program made has to go first: names are unique whatever their case, so
        // "Admin" could not be added beside it.
        Connection::instance().exec("delete from tuser where usr = 'admin'");
        const qint64 user = addUser("Admin", "tekun");   // not the default administrator
        addRight(user, "RzGroup3", true, 0);
        // A right with a blank name fits no item, and it must not disturb the rows after it.
        addRight(user, "    ", true, 1);
        addRight(user, "Data Siswa", true, 1);
        addRight(user, "Kelas", QVariant(), 1);           // null: hidden
        addRight(user, "rzgroup6 ", true, 0);             // group names ignore case and blanks
        addRight(user, "Buku Kas", true, 1);
        addRight(user, "buku kas masuk", true, 1);        // item captions must match exactly
        QVERIFY(app.login("admin", "tekun"));
        QVERIFY(app.groupShown("RzGroup3"));
        QVERIFY(app.itemShown("RzGroup3", "Data Siswa"));
        QVERIFY(!app.itemShown("RzGroup3", "Kelas"));
        QVERIFY(app.groupShown("RzGroup6"));
        QVERIFY(app.itemShown("RzGroup6", "Buku Kas"));
        QVERIFY(!app.itemShown("RzGroup6", "Buku Kas Masuk"));
        // No row names this group, so it stays hidden: what has no right is not shown.
        QVERIFY(!app.groupShown("RzGroup4"));
        // RzGroup1 and RzGroup14 have no rights row either, but they are shown all the same, as
        // they do not depend on tmenu.
        QVERIFY(app.groupShown("RzGroup1"));
        QVERIFY(app.groupShown("RzGroup14"));
    }

    // One account per name in a school, whatever the case: the server
    // refuses "BUDI" beside "budi", and either spelling logs in.
    void nameIgnoresCase()
    {
        App app;
        const qint64 first = addUser("budi", "sama");
        // The insert goes past the program, so the refusal comes from the database itself; the
        // leading blank does not make the name a different one.
        QVERIFY_THROWS_EXCEPTION(DbError, addUser(" BUDI", "sama"));
        QVERIFY(app.login("Budi", "sama"));
        QCOMPARE(app.window->session().user, first);
    }

    void notAHashNeverMatches()
    {
        App app;
        // Inserted by hand because addUser() would hash the password. The column holds the very
        // text that is typed, so a plain comparison would let this user in.
        Connection::instance().exec(
            "insert into tuser (kodesekolah, usr, nama, pwd) values ($1, 'lama', 'Lama', 'sandi')", {schoolKey()});
        QVERIFY(!app.login("lama", "sandi"));
    }

    void logoutThenAnotherUserSeesOnlyTheirRights()
    {
        App app;
        const qint64 user = addUser("kasir", "kasir1");
        addRight(user, "RzGroup4", true, 0);
        addRight(user, "Transaksi Pembayaran", true, 1);
        QVERIFY(app.login("admin", "tekun"));
        // Any page will do to show that logout empties the work area, so a bare widget is opened.
        ShowFormMax(app.window->workArea(), "Dummy", [](QWidget *page) {
            auto *w = new QWidget(page);
            w->setObjectName("Dummy");
            w->setWindowTitle("Dummy");
            return w;
        });
        QCOMPARE(app.window->workArea()->count(), 1);
        app.window->loginItemClick();   // "Ingin Logout?" answered Yes
        QCOMPARE(Messages::shown().last().text, QStringLiteral("Ingin Logout?"));
        QCOMPARE(app.window->workArea()->count(), 0);
        QCOMPARE(app.window->pages->currentIndex(), 0);
        QCOMPARE(app.window->loginItem->text(), QStringLiteral("Login"));
        QVERIFY(!app.groupShown("RzGroup3"));

        QVERIFY(app.login("kasir", "kasir1"));
        QVERIFY(app.groupShown("RzGroup4"));
        QVERIFY(app.itemShown("RzGroup4", "Transaksi Pembayaran"));
        // Rights are taken afresh at each login: what "admin" was shown must not stay visible for
        // the next user.
        QVERIFY(!app.itemShown("RzGroup4", "Jenis Pembayaran"));   // the admin saw it; kasir does not
        QVERIFY(!app.groupShown("RzGroup3"));
    }

    void logoutAnsweredNoStaysLoggedIn()
    {
        App app;
        QVERIFY(app.login("admin", "tekun"));
        Messages::setResponder([](const Messages::Shown &) { return QStringLiteral("No"); });
        app.window->loginItemClick();
        // Yes is put back before the checks, because a failing QCOMPARE leaves the function at
        // once and later tests would run with No.
        Messages::setResponder([](const Messages::Shown &) { return QStringLiteral("Yes"); });
        QCOMPARE(app.window->loginItem->text(), QStringLiteral("Logout"));
        QVERIFY(app.groupShown("RzGroup3"));
    }

    // Logout closes the session's free-standing windows ("Setor ke
    // Bendahara"); the next login opens a new one; closing the main window
    // closes it too, so the program ends.
    void windowsFollowTheLogin()
    {
        App app;
        app.window->show();
        QVERIFY(app.login("admin", "tekun", "2026/2027"));
        // Opens the window by its menu item, as a user does, and gives the last free-standing one.
        // The QPointer turns null when the window is deleted, so it can still be asked about after
        // the logout.
        const auto openDeposit = [&app] {
            app.window->navigation->group("RzGroup6")->item("Setor Ke Bendahara")->click();
            const QList<QWidget *> open = app.window->freeWindows();
            return open.isEmpty() ? QPointer<QWidget>() : QPointer<QWidget>(open.last());
        };
        QPointer<QWidget> deposit = openDeposit();
        QVERIFY(deposit && deposit->isVisible());
        QCOMPARE(deposit->objectName(), QStringLiteral("Tfsetorbendahara"));
        // Lets the window's background loads finish, so the logout meets a window at rest.
        QVERIFY(BackgroundLoad::waitAll(deposit));

        app.window->loginItemClick();   // "Ingin Logout?" answered Yes
        // After the logout the window is either gone or just closed. Its deletion may wait for the
        // event loop, which QTRY_VERIFY keeps running until the pointer is null.
        QVERIFY(!deposit || !deposit->isVisible());
        QTRY_VERIFY(!deposit);
        QVERIFY(app.window->freeWindows().isEmpty());

        QVERIFY(app.login("admin", "tekun", "2025/2026"));
        deposit = openDeposit();
        QVERIFY(deposit && deposit->isVisible());
        QVERIFY(BackgroundLoad::waitAll(deposit));
        // close() gives false when a window refuses to close, so this also proves that the
        // question was answered with Yes.
        QVERIFY(app.window->close());   // "Ingin Keluar?" answered Yes
        // No window is left shown, so the program's event loop ends.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        QTRY_VERIFY(!deposit);
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
