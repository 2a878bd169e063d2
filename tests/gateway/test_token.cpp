// The gateway key: which token-service answers give which key, what is sent
// to the service, and where the service is looked for when not configured.
#include "stubserver.h"
#include "testdb.h"

#include "data/settings.h"
#include "gateway/directory.h"
#include "gateway/request.h"
#include "gateway/token.h"

#include <QtTest>

using namespace std::chrono_literals;

class TestToken : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        TRequest::setTimeouts(2s, 2s);
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("key");
        // Whether an error text is expected beside the empty key. Text that is not JSON, or an
        // object without a filled Response array, just means no key; JSON whose root or elements
        // have the wrong shape is an error.
        QTest::addColumn<bool>("failed");
        QTest::newRow("not JSON") << QByteArray("<html>Bad Gateway</html>") << QString() << false;
        QTest::newRow("empty answer") << QByteArray("") << QString() << false;
        QTest::newRow("no Response") << QByteArray(R"({"status":"ok"})") << QString() << false;
        QTest::newRow("Response not an array")
            << QByteArray(R"({"Response":{"tokenwa":"k1"}})") << QString() << false;
        QTest::newRow("empty array") << QByteArray(R"({"Response":[]})") << QString() << false;
        QTest::newRow("one element")
            << QByteArray(R"({"Response":[{"tokenwa":"k1","other":2}]})") << QStringLiteral("k1") << false;
        QTest::newRow("two elements, the last wins")
            << QByteArray(R"({"Response":[{"tokenwa":"first"},{"tokenwa":"second"}]})")
            << QStringLiteral("second") << false;
        QTest::newRow("not an object") << QByteArray(R"(["k1"])") << QString() << true;
        // The bad second element also costs the good key in front of it: the result is empty, not
        // "k1".
        QTest::newRow("element not an object")
            << QByteArray(R"({"Response":[{"tokenwa":"k1"},"k2"]})") << QString() << true;
        QTest::newRow("element without tokenwa")
            << QByteArray(R"({"Response":[{"token":"k1"}]})") << QString() << true;
    }
    void answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, key);
        QFETCH(bool, failed);
        StubServer server;
        server.answer(200, answer);
        ProgramSettings s;
        s.tokenUrl = server.url(QStringLiteral("/tokenwazqv/"));

        QString error;
        // Failures come back as an empty key plus a text in `error`; the test catches no
        // exception, so one thrown here would fail it.
        QCOMPARE(GetToken(s, &error), key);
        QCOMPARE(!error.isEmpty(), failed);

        const auto sent = server.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QByteArray("GET"));
        // The configured address supplies "/tokenwazqv/" and GetToken adds "rest/token", so the
        // address needs its closing slash.
        QCOMPARE(sent[0].target, QByteArray("/tokenwazqv/rest/token"));
        // Checked on its own because value() gives an empty result for a missing header too.
        // Together the two lines say that the header is sent, with nothing in it.
        QVERIFY(sent[0].headers.contains("x-api-key"));
        QCOMPARE(sent[0].headers.value("x-api-key"), QByteArray());
    }

    void unreachableServiceGivesNoKey_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("500 answer") << true;
        QTest::newRow("closed port") << false;
    }
    void unreachableServiceGivesNoKey()
    {
        QFETCH(bool, listening);
        StubServer server;
        // The body holds a well-formed key on purpose: an empty result then shows that the status
        // 500 outweighs the body. In the closed-port row this server runs but is not addressed.
        server.answer(500, R"({"Response":[{"tokenwa":"k1"}]})");
        ProgramSettings s;
        s.tokenUrl = listening ? server.url(QStringLiteral("/tokenwazqv/"))
                               : QStringLiteral("http://127.0.0.1:%1/tokenwazqv/").arg(StubServer::closedPort());
        QString error;
        QCOMPARE(GetToken(s, &error), QString());
        QVERIFY(!error.isEmpty());
        // A status can be named just where something answered; for the closed port it is enough
        // that the error is not empty.
        if (listening)
            QVERIFY2(error.contains(QLatin1String("500")), qPrintable(error));
    }

    void tokenServiceAddress_data()
    {
        QTest::addColumn<QString>("tokenUrl");
        QTest::addColumn<QString>("dbHost");
        QTest::addColumn<QString>("expected");
        // A configured address is used unchanged, even though a database host is set as well.
        QTest::newRow("configured") << QStringLiteral("http://token.example/tokenwazqv/")
                                    << QStringLiteral("db.example") << QStringLiteral("http://token.example/tokenwazqv/");
        // With no address configured, the service is looked for on the database's host, under the
        // fixed path /tokenwazqv/.
        QTest::newRow("database host") << QString() << QStringLiteral("db.sekolah.id")
                                       << QStringLiteral("http://db.sekolah.id/tokenwazqv/");
        // An IPv6 address needs brackets in a URL, because its colons would otherwise be taken for
        // the start of a port.
        QTest::newRow("IPv6 database host") << QString() << QStringLiteral("::1")
                                            << QStringLiteral("http://[::1]/tokenwazqv/");
        // PostgreSQL takes a host that begins with a slash as the directory of a local socket.
        // That is no name for a URL, but it means the database is on this machine, hence
        // localhost.
        QTest::newRow("socket directory") << QString() << QStringLiteral("/var/run/postgresql")
                                          << QStringLiteral("http://localhost/tokenwazqv/");
    }
    void tokenServiceAddress()
    {
        QFETCH(QString, tokenUrl);
        QFETCH(QString, dbHost);
        QFETCH(QString, expected);
        ProgramSettings s;
        s.tokenUrl = tokenUrl;
        s.dbHost = dbHost;
        // The address is worked out from the two settings alone, so this test needs no stub
        // server.
        QCOMPARE(TDiretory::urlToken(s), expected);
    }
};

QTEST_MAIN(TestToken)
#include "test_token.moc"
