// Start-up against a real database, by its own unit and through the main
// window: the school is found by config.ini, "Login" shows only for exactly
// one school, what is missing is told in Indonesian, and a school without
// users gets exactly one hashed default administrator.
#include "appenv.h"
#include "startedapp.h"
#include "testdb.h"

#include "app/menu.h"
#include "app/navgroupbar.h"
#include "app/schoolstartup.h"
#include "app/umain.h"
#include "data/fmodul.h"
#include "data/password.h"
#include "kit/busyindicator.h"
#include "kit/messages.h"

#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPushButton>
#include <QtTest>

namespace {

// Each call makes a foundation of its own and hangs the school on the returned key. Two calls with
// the same idproduct therefore give two separate schools that share an identifier, which is how
// the ambiguous cases are set up.
void addSchool(const QString &idproduct, const QString &name)
{
    auto &c = Connection::instance();
    const QVariant foundation = c.query(
        "insert into tmyayasan (yayasan) values ('Yayasan Uji') returning kode").scalar();
    c.exec("insert into tmsekolah (kodeyayasan, sekolah, idproduct) values ($1, $2, $3)",
           {foundation, name, idproduct});
}

// A result that is null or not a number comes back as 0, because QVariant::toLongLong() gives 0
// when it cannot convert.
qint64 count(const QString &sql, const QVariantList &params = {})
{
    return Connection::instance().query(sql, params).scalar().toLongLong();
}

// A token service on 127.0.0.1 that counts its requests.
struct TokenService {
    QTcpServer server;
    int requests = 0;
    // No port is named, so the system picks a free one and url() has to ask for it after listen().
    // Requests are served from the event loop of the thread that made this object, so they are
    // answered only while that loop runs.
    TokenService()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                if (!s->readAll().contains("\r\n\r\n"))
                    return;
                ++requests;
                // Two different tokens, so that a program taking the first instead of the last
                // would yield "A" and fail.
                const QByteArray body = R"({"Response":[{"tokenwa":"A"},{"tokenwa":"B"}]})";
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                         + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                // Closes only after the pending bytes are written, so the answer is not cut off.
                s->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/tokenwazqv/").arg(server.serverPort()); }
};

using Started = StartedApp;

// The text, where a "*" of the pattern stands for the reason a service gave.
bool matches(const QString &text, const QString &pattern)
{
    // A pattern without "*" gives one part and must match exactly. With one "*", the parts before
    // and after it are compared with the start and the end of the text.
    const QStringList parts = pattern.split(QLatin1Char('*'));
    if (parts.size() == 1)
        return text == pattern;
    // The length test demands at least one character for the "*" and keeps start and end from
    // overlapping. For "a(*)b", of 5 characters, "a()b" has 4 and fails because 4 > 4 is false,
    // while "a(x)b" passes.
    return text.startsWith(parts.first()) && text.endsWith(parts.last())
        && text.size() > pattern.size() - 1;
}

// The start-up unit as the main window runs it, without any window.
StartupOutcome startUp(const AppEnv &env)
{
    // The settings are loaded anew on each call, so calling this twice acts like starting the
    // program twice on the same database.
    return SchoolStartup(Connection::instance(), ProgramSettings::load(env.path()), env.path()).run();
}

// isHidden() tells whether the group itself was hidden. isVisible() would also be false whenever
// the main window is not shown.
bool groupVisible(Tfmain &w, int index)
{
    return !w.navigation->groups().at(index)->isHidden();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
    }
    // Runs before every test function and data row, so a check of the shown messages sees only
    // those of its own case.
    void init() { Messages::clearShown(); }

    void schoolResolution_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<int>("schoolsWithIt");
        QTest::addColumn<bool>("loginShown");
        QTest::newRow("one school") << "SMA1" << 1 << true;
        QTest::newRow("identifier not found") << "NONE" << 0 << false;
        QTest::newRow("two schools share it") << "SMA1" << 2 << false;
        QTest::newRow("blank identifier") << "" << 1 << false;
        QTest::newRow("spaces only") << "   " << 1 << false;
        // A null string, unlike the empty one of the blank identifier. Both trim to nothing, so
        // the test expects the same outcome for both.
        QTest::newRow("no config.ini") << QString() << 1 << false;
    }
    void schoolResolution()
    {
        QFETCH(QString, configured);
        QFETCH(int, schoolsWithIt);
        QFETCH(bool, loginShown);
        TestDb db;
        for (int i = 0; i < schoolsWithIt; ++i)
            addSchool("SMA1", QStringLiteral("Sekolah %1").arg(i));
        AppEnv env(db.params(), configured);
        TokenService tokens;
        // Must be set before Started is constructed, because the start-up has already run when the
        // constructor returns.
        env.setSetting("gateway/token_url", tokens.url());
        Started s;
        // A blank identifier asks the token service nothing; otherwise the
        // last element of the answer is the key.
        const bool named = !configured.trimmed().isEmpty();
        // The request depends on the identifier alone, not on finding a school: "NONE" matches no
        // school and still counts 1 request and receives "B", while "   " counts 0.
        QCOMPARE(tokens.requests, named ? 1 : 0);
        QCOMPARE(s.window.session().gatewayToken, named ? QStringLiteral("B") : QString());
        QCOMPARE(!s.window.loginItem->isHidden(), loginShown);
        QVERIFY(s.window.busyIndicator->isHidden());
        // Only "System" and "Info" before anyone logs in.
        const int groups = s.window.navigation->groupCount();
        // With 9 groups, indexes 0 and 8 must show and 1 to 7 must be hidden.
        QCOMPARE(groups, 9);
        QVERIFY(groupVisible(s.window, 0));
        QVERIFY(groupVisible(s.window, groups - 1));
        for (int i = 1; i < groups - 1; ++i)
            QVERIFY(!groupVisible(s.window, i));
        if (loginShown) {
            QCOMPARE(s.window.adoidentitas->asString("sekolah"), QStringLiteral("Sekolah 0"));
            QVERIFY(s.window.session().school >= 2);
        } else {
            // The office is told why there is no "Login".
            QVERIFY(!s.window.statusText->text().isEmpty());
        }
    }

    // What the unit tells for each configuration; a fresh school's users
    // are its default administrator.
    void startupTells_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<int>("schoolsWithIt");
        QTest::addColumn<bool>("tokenServiceUp");
        QTest::addColumn<QString>("status");
        QTest::newRow("fresh school") << "SMA1" << 1 << true << "";
        QTest::newRow("unknown school") << "NONE" << 0 << true
                                        << "Sekolah dengan identitas \"NONE\" tidak ditemukan";
        QTest::newRow("two schools share it") << "SMA1" << 2 << true
                                              << "Identitas \"SMA1\" dipakai oleh lebih dari satu sekolah";
        QTest::newRow("blank identifier") << "  " << 1 << true
                                          << "Identitas sekolah (idproduct) belum diisi di config.ini";
        QTest::newRow("no config.ini") << QString() << 1 << true
                                       << "Identitas sekolah (idproduct) belum diisi di config.ini";
        QTest::newRow("token service down") << "SMA1" << 1 << false
                                            << "Kunci WhatsApp tidak didapat (*); pesan WhatsApp tidak terkirim";
    }
    void startupTells()
    {
        QFETCH(QString, configured);
        QFETCH(int, schoolsWithIt);
        QFETCH(bool, tokenServiceUp);
        QFETCH(QString, status);
        TestDb db;
        // A school that is present in every case but never configured. It shows that the school is
        // chosen by its identifier: "NONE" finds nothing although the table is not empty.
        addSchool("SMA2", "Sekolah Lain");
        for (int i = 0; i < schoolsWithIt; ++i)
            addSchool("SMA1", QStringLiteral("Sekolah %1").arg(i));
        AppEnv env(db.params(), configured);
        TokenService tokens;
        // Without this setting the address given by AppEnv remains, where nothing answers.
        if (tokenServiceUp)
            env.setSetting("gateway/token_url", tokens.url());
        const StartupOutcome found = startUp(env);
        QVERIFY2(matches(found.status, status), qPrintable(found.status));
        // True for the empty status and for the failed WhatsApp key, the two cases in which
        // exactly one school carries the identifier. A missing token thus costs neither the school
        // nor its administrator.
        const bool one = status.isEmpty() || status.startsWith("Kunci");
        QCOMPARE(found.schoolFound(), one);
        // The token is expected even when the school is unknown or ambiguous, since only a blank
        // identifier or a service that is down prevents it.
        QCOMPARE(found.gatewayToken, tokenServiceUp && !configured.trimmed().isEmpty() ? "B" : QString());
        if (one) {
            QCOMPARE(found.school.value(0, "sekolah").toString(), QStringLiteral("Sekolah 0"));
            QCOMPARE(found.users.rowCount(), 1);
            QCOMPARE(found.users.value(0, "usr").toString(), QStringLiteral("admin"));
            // -1 means there is no such column: the password hash must not travel with the user
            // rows.
            QCOMPARE(found.users.indexOf("pwd"), -1);
        } else {
            QVERIFY(found.users.isEmpty());
        }
        // Only the school found gets an account.
        QCOMPARE(count("select count(*) from tuser"), one ? 1 : 0);
    }

    void defaultAdministratorCreatedOnce()
    {
        TestDb db;
        addSchool("SMA1", "Sekolah Satu");
        addSchool("SMA2", "Sekolah Dua");
        // The third argument is the password the default administrator is to get; it is verified
        // against the stored hash at the end.
        AppEnv env(db.params(), "SMA1", "rahasia admin");
        QCOMPARE(startUp(env).users.rowCount(), 1);
        // A second start adds none, and the window holds the one there is.
        QCOMPARE(startUp(env).users.rowCount(), 1);
        { Started s; QCOMPARE(s.window.adousr->recordCount(), 1); }
        QCOMPARE(count("select count(*) from tuser"), 1);
        // The join keeps only users of SMA1. Together with the total of 1 above, one row here
        // proves that SMA2 received no account.
        const RowSet admin = Connection::instance().query(
            "select u.usr, u.nama, u.pwd from tuser u join tmsekolah s on s.kode = u.kodesekolah "
            "where s.idproduct = 'SMA1'");
        QCOMPARE(admin.rowCount(), 1);
        QCOMPARE(admin.value(0, "usr").toString(), QStringLiteral("admin"));
        QCOMPARE(admin.value(0, "nama").toString(), QStringLiteral("admin"));
        const QString pwd = admin.value(0, "pwd").toString();
        QVERIFY(!pwd.contains("rahasia"));
        QVERIFY(Password::verify("rahasia admin", pwd));
    }

    void schoolWithUsersGetsNoAdministrator()
    {
        TestDb db;
        addSchool("SMA1", "Sekolah Satu");
        // Inserts one user for each row of tmsekolah, which is exactly one here, so a count of 1
        // afterwards means the start-up added nobody.
        Connection::instance().exec(
            "insert into tuser (kodesekolah, usr, nama, pwd) select kode, 'bendahara', 'Bu Ani', $1 "
            "from tmsekolah", {Password::hash("x")});
        AppEnv env(db.params(), "SMA1");
        Started s;
        QCOMPARE(count("select count(*) from tuser"), 1);
        QCOMPARE(s.window.adousr->asString("usr"), QStringLiteral("bendahara"));
        // The window's data set must lack the password column too, not merely leave it empty.
        QVERIFY(!s.window.adousr->hasField("pwd"));
    }

    void unreachableTokenServiceStillOffersLogin()
    {
        TestDb db;
        addSchool("SMA1", "Sekolah Satu");
        AppEnv env(db.params(), "SMA1");   // its token service address answers nothing
        Started s;
        // The WhatsApp key is optional for the start: its failure is told in the status text, but
        // "Login" must stay on offer.
        QVERIFY(!s.window.loginItem->isHidden());
        QVERIFY(s.window.session().gatewayToken.isEmpty());
        QVERIFY(s.window.statusText->text().contains("WhatsApp"));
    }

    void unreachableDatabaseIsReported()
    {
        TestDb db;
        ConnectionParams p = db.params();
        // A well-formed port on which no database is expected, so the failure comes from
        // connecting. Only the copy is changed; TestDb keeps its own parameters.
        p.port = "1";
        AppEnv env(p, "SMA1");
        Started s;
        QVERIFY(s.window.loginItem->isHidden());
        QVERIFY(s.window.statusText->text().contains("Database"));
    }

    void portThatIsNotANumber()
    {
        TestDb db;
        ConnectionParams p = db.params();
        // Starts with digits on purpose: a lenient conversion that stops at the "x" would accept
        // it as 64.
        p.port = "64x";
        AppEnv env(p, "SMA1");
        Started s;
        QVERIFY(s.window.loginItem->isHidden());
        // Kept in one local so that begin() and end() belong to the same container, even if
        // shown() returns a copy.
        const auto shown = Messages::shown();
        QVERIFY(std::any_of(shown.begin(), shown.end(),
                            [](const Messages::Shown &m) { return m.text == "Koneksi Terputus"; }));
    }

    void closingAsksFirst()
    {
        TestDb db;
        addSchool("SMA1", "Sekolah Satu");
        AppEnv env(db.params(), "SMA1");
        Started s;
        // The window must be visible first, or the checks of isVisible() after each close() would
        // say nothing.
        s.window.show();
        // The responder is replaced by "No" and then "Yes" to take both branches: a refused close
        // leaves the window open, an accepted one hides it.
        Messages::setResponder([](const Messages::Shown &) { return QStringLiteral("No"); });
        s.window.close();
        QVERIFY(s.window.isVisible());
        QCOMPARE(Messages::shown().last().text, QStringLiteral("Ingin Keluar?"));
        Messages::setResponder([](const Messages::Shown &) { return QStringLiteral("Yes"); });
        s.window.close();
        QVERIFY(!s.window.isVisible());
        // The responder is shared by the whole program, so the empty answer from initTestCase() is
        // put back for the tests that follow.
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
    }

    void menuMatchesTheStoredRightsNames()
    {
        // 45 rights rows: every group but "System" and "Info" and their items.
        int rows = 0;
        const auto &menu = menuDefinition();
        // Skips the first and last group. Each group between adds one row for itself and one for
        // each item, so with 9 groups, 7 of the 45 rows are groups and 38 are items. Adding or
        // removing a menu entry changes the sum and fails the test.
        for (int i = 1; i < menu.size() - 1; ++i)
            rows += 1 + menu[i].items.size();
        QCOMPARE(rows, 45);
    }
};

// Creates the QApplication that the widgets need before any test runs. The moc include below it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
