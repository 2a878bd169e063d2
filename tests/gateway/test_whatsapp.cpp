// Sending a WhatsApp text: which numbers go where, the exact request the
// gateway gets, and failures of the gateway reported to the caller.
#include "stubserver.h"
#include "testdb.h"

#include "data/settings.h"
#include "gateway/request.h"
#include "gateway/whatsapp.h"
#include "kit/messages.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>
#include <QtTest>

using namespace std::chrono_literals;

class TestWhatsApp : public QObject {
    Q_OBJECT
private:
    // The address holds the port of this very server, so the settings are of use just as long as
    // `server` lives. waDomain is what follows the @ in an account.
    static ProgramSettings settingsFor(const StubServer &server)
    {
        ProgramSettings s;
        s.gatewayUrl = server.url(QStringLiteral("/api/"));
        s.waDomain = QStringLiteral("s.whatsapp.net");
        return s;
    }

private slots:
    void initTestCase()
    {
        initTestProgram();
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        TRequest::setTimeouts(2s, 2s);
    }
    // Qt Test calls this before each test function and each data row, so a message shown in one
    // row cannot fail the next one's check that none was shown.
    void init() { Messages::clearShown(); }

    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("segment");   // the account in the path; empty: refused
        QTest::addColumn<QString>("account");   // as in `mentions`
        // The leading 0 gives way to 62: 081234567890 becomes 6281234567890.
        QTest::newRow("twelve digits") << QStringLiteral("081234567890")
            << QStringLiteral("6281234567890@s.whatsapp.net") << QStringLiteral("6281234567890@s.whatsapp.net");
        // The same number takes two forms: inner blanks are %20 in the path but stay plain blanks
        // in `mentions`.
        QTest::newRow("inner blanks kept, trailing lost") << QStringLiteral("0812 3456 789 ")
            << QStringLiteral("62812%203456%20789@s.whatsapp.net") << QStringLiteral("62812 3456 789@s.whatsapp.net");
        // The limit counts what follows the leading 0: of those 19 digits the first 15 stay and 4
        // are dropped, which with 62 in front makes 17.
        QTest::newRow("twenty digits keep fifteen") << QStringLiteral("08123456789012345678")
            << QStringLiteral("62812345678901234@s.whatsapp.net") << QStringLiteral("62812345678901234@s.whatsapp.net");
        // This row and the next three are refused because the first character is not a 0. A blank
        // in front is not trimmed away, and a number already starting with 62 is not accepted
        // either.
        QTest::newRow("plus sign") << QStringLiteral("+6281234567890") << QString() << QString();
        QTest::newRow("other first digit") << QStringLiteral("6281234567890") << QString() << QString();
        QTest::newRow("leading blank") << QStringLiteral(" 081234567890") << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void phoneNumbers()
    {
        QFETCH(QString, phone);
        QFETCH(QString, segment);
        QFETCH(QString, account);
        StubServer server;
        // Filled beforehand so that the checks below notice if a successful call leaves an old
        // text standing.
        QString error = QStringLiteral("stale");
        const bool sent = sendWhatsApp(settingsFor(server), QStringLiteral("kunci"),
                                       QStringLiteral("sesi1"), phone, QStringLiteral("Halo"), &error);
        const auto requests = server.requests();
        // Refusal and success alike are told through the return value and `error`, not through a
        // message on the screen.
        QVERIFY(Messages::shown().isEmpty());
        if (segment.isEmpty()) {
            QVERIFY(!sent);
            // A refused number must not reach the gateway at all. The return below then skips the
            // checks that need requests[0].
            QVERIFY(requests.isEmpty());
            QCOMPARE(error, QStringLiteral("No. HP Salah"));
            return;
        }
        QVERIFY(error.isEmpty());
        QVERIFY(sent);
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(requests.size(), 1);
        // The target is percent-encoded and so plain ASCII, which fromLatin1 turns into text
        // without loss. The @ stays as it is.
        QCOMPARE(QString::fromLatin1(requests[0].target),
                 QStringLiteral("/api/messages/sesi1/") + segment + QStringLiteral("/send"));
        const QJsonObject body = QJsonDocument::fromJson(requests[0].body).object();
        QCOMPARE(body.value(QLatin1String("mentions")).toArray(), QJsonArray{account});
    }

    void requestCarriesMessageAsJson()
    {
        StubServer server;
        // Picks what JSON has to escape: quotes, a real line feed, a tab and backslashes. "\\n" is
        // a backslash and the letter n, which must not come back as a line feed; the emoji lies
        // beyond 16 bits and takes a surrogate pair in the QString.
        const QString message = QStringLiteral(
            "Kwitansi \"LUNAS\"\nC:\\data\\n bukan baris baru\n\tRp. 1.250.000\nTerima kasih 🙏");
        QString error;
        QVERIFY(sendWhatsApp(settingsFor(server), QStringLiteral("kunci-rahasia"),
                             QStringLiteral("SMA 1/Kota?x=1#a"), QStringLiteral("081234567"),
                             message, &error));
        QVERIFY(error.isEmpty());

        const auto requests = server.requests();
        QCOMPARE(requests.size(), 1);
        const StubServer::Request &r = requests[0];
        QCOMPARE(r.method, QByteArray("POST"));
        // The session name has to stay one path segment. Left raw, its slash would start another
        // segment, its question mark a query, and its # a fragment, which HTTP does not send. So
        // "SMA 1/Kota?x=1#a" becomes "SMA%201%2FKota%3Fx%3D1%23a".
        QCOMPARE(r.target, QByteArray("/api/messages/SMA%201%2FKota%3Fx%3D1%23a/6281234567@s.whatsapp.net/send"));
        QCOMPARE(r.headers.value("x-api-key"), QByteArray("kunci-rahasia"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));

        QJsonParseError parsed;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body, &parsed);
        // Checked first, because a body that fails to parse gives an empty document and the later
        // checks would hide the cause.
        QCOMPARE(parsed.error, QJsonParseError::NoError);
        const QJsonObject body = doc.object();
        // QJsonObject returns its keys sorted, so this fixes which keys are sent, and that there
        // are no others, but not their order in the body.
        QCOMPARE(body.keys(), (QStringList{QStringLiteral("mentions"), QStringLiteral("message")}));
        QCOMPARE(body.value(QLatin1String("message")).toObject().value(QLatin1String("text")).toString(),
                 message);
        QCOMPARE(body.value(QLatin1String("mentions")).toArray(),
                 QJsonArray{QStringLiteral("6281234567@s.whatsapp.net")});
        // Line feeds travel escaped, never raw inside the JSON string.
        QVERIFY(!r.body.contains('\n'));
    }

    // The reason in the clerk's words, the same whatever the number; the
    // gateway's address and the network's own text only in the detail.
    void gatewayFailuresReachTheCaller_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("detail");   // %1: the gateway's address
        const QString phone = QStringLiteral("081234567");
        QTest::newRow("refused connection") << QStringLiteral("closed") << phone
            << QStringLiteral("server WhatsApp tidak dapat dihubungi") << QStringLiteral("%1: Connection refused");
        // The answer limit set in the test is 400 ms, yet the text says 1 second: a part of a
        // second is not told as 0.
        QTest::newRow("time-out") << QStringLiteral("quiet") << phone
            << QStringLiteral("server WhatsApp tidak menjawab dalam 1 detik") << QStringLiteral("%1");
        // "Stub" is the reason phrase StubServer puts after each status, here passed on in the
        // detail.
        QTest::newRow("HTTP 500") << QStringLiteral("500") << phone
            << QStringLiteral("server WhatsApp menolak pesan (HTTP 500)") << QStringLiteral("%1: HTTP 500 Stub");
        QTest::newRow("HTTP 404") << QStringLiteral("404") << phone
            << QStringLiteral("server WhatsApp menolak pesan (HTTP 404)") << QStringLiteral("%1: HTTP 404 Stub");
        // The number is refused before the gateway matters, so the 500 does not show and the
        // detail stays empty.
        QTest::newRow("bad number") << QStringLiteral("500") << QStringLiteral("+6281234567")
            << QStringLiteral("No. HP Salah") << QString();
    }
    void gatewayFailuresReachTheCaller()
    {
        QFETCH(QString, how);
        QFETCH(QString, phone);
        QFETCH(QString, reason);
        QFETCH(QString, detail);
        StubServer server;
        ProgramSettings s = settingsFor(server);
        if (how == QLatin1String("closed"))
            s.gatewayUrl = QStringLiteral("http://127.0.0.1:%1/api/").arg(StubServer::closedPort());
        else if (how == QLatin1String("quiet"))
            server.stayQuiet();
        else
            server.answer(how.toInt(), R"({"status":"error"})");
        // An account in the configured address is never shown.
        const QString shownAddress = s.gatewayUrl;
        // Done after shownAddress was copied, so the request uses an address with a login while
        // the expected detail has the one without.
        s.gatewayUrl.replace(QLatin1String("http://"), QLatin1String("http://akun:sandi@"));
        // Now the answer limit is the short one, for the row in which the server stays quiet. It
        // is put back right after the call, ahead of the checks, since a failed check leaves the
        // function.
        TRequest::setTimeouts(2s, 400ms);

        QElapsedTimer clock;
        clock.start();
        QString error, why = QStringLiteral("stale");
        const bool sent = sendWhatsApp(s, QStringLiteral("kunci"), QStringLiteral("sesi1"), phone,
                                       QStringLiteral("Halo"), &error, &why);
        TRequest::setTimeouts(2s, 2s);
        QVERIFY(!sent);
        QCOMPARE(error, reason);
        // A null `detail` marks the row that expects none, and there the "stale" text must have
        // been cleared. In the other rows %1 becomes the address without its login.
        QCOMPARE(why, detail.isNull() ? QString() : detail.arg(shownAddress));
        QVERIFY(!why.contains(QLatin1String("kunci")) && !why.contains(QLatin1String("sandi")));
        // These digits occur in the number as typed, 081234567, and as sent, 6281234567, so
        // neither form can slip into the detail.
        QVERIFY(!why.contains(QLatin1String("1234567")));
        // Lies between the 400 ms limit and the usual 2 s, so a quiet server waited on for the
        // full 2 s would fail here.
        QVERIFY(clock.elapsed() < 1500);
        QVERIFY(Messages::shown().isEmpty());
    }

    void sendsFromWorkerThreads()
    {
        StubServer server;
        const ProgramSettings s = settingsFor(server);
        const QStringList phones{QStringLiteral("0811111"), QStringLiteral("0822222"),
                                 QStringLiteral("0833333"), QStringLiteral("0844444")};
        // blockingMapped holds up the main thread until all four are sent, so a send that needed
        // the main thread's event loop would hang here. The stub can still answer because it has a
        // thread of its own. Each call has its own `error`, and the settings are captured by
        // value.
        const QList<bool> results = QtConcurrent::blockingMapped(phones, [s](const QString &phone) {
            QString error;
            return sendWhatsApp(s, QStringLiteral("kunci"), QStringLiteral("sesi1"), phone,
                                QStringLiteral("Tagihan"), &error);
        });
        // Results come in the order of the phones, whichever thread finishes first.
        QCOMPARE(results, (QList<bool>{true, true, true, true}));
        QStringList targets;
        for (const auto &r : server.requests())
            targets.append(QString::fromLatin1(r.target));
        // The requests are recorded in the order they arrive, which varies between runs, so they
        // are sorted before comparing.
        targets.sort();
        QCOMPARE(targets, (QStringList{
            QStringLiteral("/api/messages/sesi1/62811111@s.whatsapp.net/send"),
            QStringLiteral("/api/messages/sesi1/62822222@s.whatsapp.net/send"),
            QStringLiteral("/api/messages/sesi1/62833333@s.whatsapp.net/send"),
            QStringLiteral("/api/messages/sesi1/62844444@s.whatsapp.net/send")}));
    }
};

QTEST_MAIN(TestWhatsApp)
#include "test_whatsapp.moc"
