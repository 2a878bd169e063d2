// The HTTP client's requests besides the two the program sends every day:
// their verbs, headers and bodies, and the time-out while connecting, waited
// for behind the busy indicator.
#include "stubserver.h"
#include "testdb.h"

#include "data/connection.h"
#include "data/settings.h"
#include "gateway/request.h"

#include <QElapsedTimer>
#include <QtTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

class TestRequest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        // The first limit is for connecting, the second for the answer. They are static and so
        // outlast a single TRequest, which is why a test that changes them has to put them back.
        TRequest::setTimeouts(2s, 2s);
    }

    void verbs_data()
    {
        QTest::addColumn<QString>("verb");
        // The verbs differ in how they carry the token "k 1": GET and POST send it bare in
        // x-api-key, PUT and DELETE send "WA k 1" in xtoken.
        QTest::addColumn<QByteArray>("tokenHeader");
        QTest::addColumn<QByteArray>("tokenValue");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("GET") << "GET" << QByteArray("x-api-key") << QByteArray("k 1") << QByteArray()
                             << QByteArray();
        // The fields go out percent-encoded although the content type says JSON. In "a+b&c=d" the
        // plus, ampersand and equals sign become %2B, %26 and %3D, so the value cannot be read as
        // further fields, and the blank in "Siti Nur" becomes %20.
        QTest::newRow("POST form fields") << "POST" << QByteArray("x-api-key") << QByteArray("k 1")
                                          << QByteArray("application/json")
                                          << QByteArray("nama=Siti%20Nur&catatan=a%2Bb%26c%3Dd");
        QTest::newRow("PUT") << "PUT" << QByteArray("xtoken") << QByteArray("WA k 1")
                             << QByteArray("application/x-www-form-urlencoded") << QByteArray("a=1&b=2");
        QTest::newRow("DELETE") << "DELETE" << QByteArray("xtoken") << QByteArray("WA k 1") << QByteArray()
                                << QByteArray();
    }
    void verbs()
    {
        QFETCH(QString, verb);
        QFETCH(QByteArray, tokenHeader);
        QFETCH(QByteArray, tokenValue);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        StubServer server;
        server.answer(200, R"({"jawab":"ya"})");
        ProgramSettings s;
        s.gatewayUrl = server.url(QStringLiteral("/api/"));
        TRequest request(s);
        const QString token = QStringLiteral("k 1");
        const QString service = QStringLiteral("sessions/sesi1");
        QString answer;
        if (verb == QLatin1String("GET"))
            answer = request.GET(service, token);
        else if (verb == QLatin1String("POST"))
            answer = request.POST(service, {{QStringLiteral("nama"), QStringLiteral("Siti Nur")},
                                            {QStringLiteral("catatan"), QStringLiteral("a+b&c=d")}}, token);
        else if (verb == QLatin1String("PUT"))
            answer = request.PUT(service, "a=1&b=2", token);
        else
            answer = request.DELETE(service, token);
        // The body comes back as the server sent it, with no JSON unpacked.
        QCOMPARE(answer, QStringLiteral(R"({"jawab":"ya"})"));

        const auto sent = server.requests();
        // One call makes exactly one request. The check also guards sent[0] below, since a failed
        // QCOMPARE leaves the function.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, verb.toLatin1());
        // The base address ends in a slash and the service has none in front, so "/api/" and
        // "sessions/sesi1" join without a doubled slash.
        QCOMPARE(sent[0].target, QByteArray("/api/sessions/sesi1"));
        QCOMPARE(sent[0].headers.value(tokenHeader), tokenValue);
        // A missing header reads as an empty value here, which is what the GET and DELETE rows
        // expect.
        QCOMPARE(sent[0].headers.value("content-type"), contentType);
        QCOMPARE(sent[0].body, body);
    }

    // A listener whose queue is full drops new connections, so the client
    // never gets connected and the connect time-out has to end the wait.
    void connectTimeOut()
    {
        // Plain sockets, because the test depends on a backlog of 0 and on connections that nobody
        // accepts.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&addr), len), 0);
        QCOMPARE(::listen(listener, 0), 0);
        // The port was bound as 0, so the system chose one; this writes it into `addr` for the
        // fillers and the address below. It is in network byte order, hence the ntohs().
        QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len), 0);
        QList<int> fillers;
        for (int i = 0; i < 2; ++i) {
            // Non-blocking, since connecting to a full queue would otherwise hang the test itself.
            // Two are used because a backlog of 0 can still let one connection in.
            const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(f, reinterpret_cast<sockaddr *>(&addr), len);
            fillers.append(f);
        }

        ProgramSettings s;
        s.gatewayUrl = QStringLiteral("http://127.0.0.1:%1/api/").arg(ntohs(addr.sin_port));
        // Just the connect limit is shortened, so an end after about 400 ms cannot come from the
        // answer limit of 2 s.
        TRequest::setTimeouts(400ms, 2s);
        // The GUI thread's wait turns the busy indicator, and ends it.
        int ticks = 0;
        bool ended = false;
        // Calls with `done` false are counted as ticks, the one with `done` true marks the end.
        // Both branches are cast to void because a conditional needs a common type.
        Connection::setWaitHook([&](int, bool done) { done ? void(ended = true) : void(++ticks); });
        QElapsedTimer clock;
        clock.start();
        QString error;
        // The exception is caught so that the clean-up below runs. If none came, `error` would
        // stay empty and the check of its text would fail.
        try {
            TRequest(s).GET(QStringLiteral("x"), QString());
        } catch (const GatewayError &e) {
            error = e.message();
        }
        // The hook refers to local variables, so it must be gone before the function returns. Hook
        // and limits are both reset ahead of the checks, because a failed check returns at once.
        Connection::setWaitHook({});
        TRequest::setTimeouts(2s, 2s);
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        QVERIFY(ended);
        for (int f : fillers)
            ::close(f);
        ::close(listener);
        QVERIFY2(error.contains(QLatin1String("tidak dapat dihubungi dalam")), qPrintable(error));
        // Well above the 400 ms limit but below the usual 2 s, so a wait that ignored the shorter
        // limit would fail here.
        QVERIFY(clock.elapsed() < 1500);
    }
};

QTEST_MAIN(TestRequest)
#include "test_request.moc"
