/*
 * Turns one HTTP exchange into a blocking call. The public verbs choose the base address, headers
 * and body, and send() does the rest for all of them: it checks the address, starts the request
 * and runs a local event loop until the reply finishes or a timer aborts it. The outcome is then
 * judged in a fixed order, time-out, HTTP status, network error, and ends in the body or a
 * GatewayError. The two time-outs are shared by the whole process.
 */
#include "gateway/request.h"

#include "data/connection.h"
#include "data/settings.h"
#include "gateway/directory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

// Atomic because setTimeouts() may run on one thread while a worker is inside send().
std::atomic<qint64> g_connectMs{10000};
std::atomic<qint64> g_transferMs{30000};

// The address as it may appear in a message: no account or query in it.
QString shown(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

// The network layer's failure in the user's words.
QString networkReason(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("sambungan ditolak");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("sambungan diputus oleh server");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("nama server tidak ditemukan");
    case QNetworkReply::TimeoutError:
    // The time-out of send()'s own timer does not get this far, since timedOut is tested before
    // the reply's error.
    case QNetworkReply::OperationCanceledError: return QStringLiteral("waktu habis");
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return QStringLiteral("sambungan aman (SSL) gagal");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return QStringLiteral("proxy jaringan bermasalah");
    default: return QStringLiteral("gangguan jaringan");
    }
}

QByteArray formFields(const TRequest::Params &params)
{
    // Both halves are encoded, so a '&' or '=' inside a value cannot split a field: ("a b", "1&2")
    // becomes a%20b=1%262. An empty list gives an empty body.
    QByteArrayList fields;
    for (const auto &p : params)
        fields.append(QUrl::toPercentEncoding(p.first) + '=' + QUrl::toPercentEncoding(p.second));
    return fields.join('&');
}

// Qt drops a header whose value is a null byte array; the key goes even when empty.
QByteArray headerValue(const QString &text)
{
    QByteArray value = text.toUtf8();
    return value.isNull() ? QByteArray("") : value;
}

} // namespace

TRequest::TRequest(const ProgramSettings &settings)
    : m_api(TDiretory::urlAPI(settings)), m_token(TDiretory::urlToken(settings))
{
}

void TRequest::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds transfer)
{
    // send() copies both values before it waits, so a request already waiting keeps its old
    // limits.
    g_connectMs = connect.count();
    g_transferMs = transfer.count();
}

TRequest::Header TRequest::apiKey(const QString &token)
{
    return {"X-API-Key", headerValue(token)};
}

TRequest::Header TRequest::xtoken(const QString &token)
{
    // The token follows a fixed prefix here: "abc" goes out as "WA abc".
    return {"xtoken", headerValue(QStringLiteral("WA ") + token)};
}

QString TRequest::GETTOKEN(const QString &service, const QString &token)
{
    return QString::fromUtf8(send("GET", m_token + service, {apiKey(token)}));
}

void TRequest::PostWA(const QString &service, const QString &AJsonString, const QString &token)
{
    // The path is joined by plain concatenation, so names in it must be encoded beforehand, as
    // sendWhatsApp() does. The body is dropped, but a failure still throws.
    send("POST", m_api + service, {apiKey(token), {"Content-Type", "application/json"}},
         AJsonString.toUtf8());
}

QString TRequest::GET(const QString &service, const QString &token)
{
    return QString::fromUtf8(send("GET", m_api + service, {apiKey(token)}));
}

QString TRequest::POST(const QString &service, const Params &params, const QString &token)
{
    return QString::fromUtf8(send("POST", m_api + service,
                                  {apiKey(token), {"Content-Type", "application/json"}},
                                  formFields(params)));
}

QString TRequest::PUT(const QString &service, const QByteArray &params, const QString &token)
{
    return QString::fromUtf8(send("PUT", m_api + service,
                                  {xtoken(token),
                                   {"Content-Type", "application/x-www-form-urlencoded"}},
                                  params));
}

QString TRequest::DELETE(const QString &service, const QString &token)
{
    return QString::fromUtf8(send("DELETE", m_api + service, {xtoken(token)}));
}

QByteArray TRequest::send(const QByteArray &verb, const QString &address,
                          const QList<Header> &headers, const QByteArray &body)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // An empty or relative setting has no scheme or host and is stopped here, before any network
    // use.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw GatewayError(GatewayError::Kind::BadAddress,
                           QStringLiteral("Alamat tidak valid: %1").arg(shown(url)));

    QNetworkRequest request(url);
    for (const Header &h : headers)
        request.setRawHeader(h.name, h.value);

    QNetworkReply *sent = nullptr;
    if (verb == "GET")
        sent = HTTP.get(request);
    else if (verb == "POST")
        sent = HTTP.post(request, body);
    else if (verb == "PUT")
        sent = HTTP.put(request, body);
    else
        sent = HTTP.deleteResource(request);
    // Owned here so that the throws below free it too. It is declared before the loop and the
    // timers and so destroyed after them; by then the lambdas tied to the loop are disconnected
    // and cannot touch dead locals.
    const std::unique_ptr<QNetworkReply> reply(sent);

    // First the connect time-out until the request is on the wire, then the
    // transfer time-out, started again whenever data moves.
    const qint64 connectMs = g_connectMs;
    const qint64 transferMs = g_transferMs;
    // Tells which of the two limits was running when the timer fired.
    bool connected = false;
    bool timedOut = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Each sign of progress restarts the single-shot timer, so the limit is on silence, not on the
    // whole transfer: with 30000 ms, data at 20 s and 45 s moves the deadline to 75 s.
    const auto alive = [&] {
        if (timedOut)
            return;   // abort() reports progress on its way out
        connected = true;
        timer.start(std::chrono::milliseconds(transferMs));
    };
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &loop, alive);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, alive);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, alive);
    // A report of 0 bytes does not show that anything went out, so it must not end the connect
    // phase.
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop,
                     [&](qint64 bytes, qint64) { if (bytes > 0) alive(); });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // Set before abort(), which emits signals at once: alive() would otherwise restart the
        // timer. The finished signal that abort() causes is what ends the loop.
        timedOut = true;
        reply->abort();
    });
    timer.start(std::chrono::milliseconds(connectMs));
    // On the GUI thread the busy indicator turns while the gateway is waited for.
    const Connection::WaitHook waitHook =
        qApp && QThread::currentThread() == qApp->thread() ? Connection::waitHook() : Connection::WaitHook();
    QElapsedTimer waited;
    waited.start();
    QTimer ticker;
    // The hook gets the elapsed milliseconds about every 50 ms with false, then one closing call
    // with true after the loop.
    if (waitHook) {
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&] { waitHook(int(waited.elapsed()), false); });
        ticker.start(50);
    }
    // For a reply that has already finished no further signal would come to quit the loop, and
    // exec() would not return. User input is held back so that no click is handled in the middle
    // of the call.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    ticker.stop();
    if (waitHook)
        waitHook(int(waited.elapsed()), true);

    // Must come first: abort() leaves a cancelled error on the reply, which would otherwise be
    // reported as Unreachable.
    if (timedOut) {
        // Rounded up to whole seconds, so 1500 ms reads as 2 and a short limit never as 0.
        const int seconds = int(((connected ? transferMs : connectMs) + 999) / 1000);
        const QString message = connected ? QStringLiteral("%1 tidak menjawab dalam %2 detik")
                                          : QStringLiteral("%1 tidak dapat dihubungi dalam %2 detik");
        throw GatewayError(GatewayError::Kind::TimedOut, message.arg(shown(url)).arg(seconds), QString(), 0,
                           seconds);
    }
    // The status is 0 when no HTTP answer came, which is left to the error test below. It is
    // tested before that error because Qt also sets one for answers such as 404, and those must
    // become Refused.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status > 299)) {
        // Gives a detail like "HTTP 404 Not Found"; trimmed() removes the space left by an empty
        // phrase.
        const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw GatewayError(GatewayError::Kind::Refused,
                           QStringLiteral("%1 menjawab HTTP %2").arg(shown(url)).arg(status),
                           QStringLiteral("HTTP %1 %2").arg(status).arg(phrase).trimmed(), status);
    }
    // Also catches a connection lost after a 2xx status, so a body cut short is not returned as a
    // whole one.
    if (reply->error() != QNetworkReply::NoError)
        throw GatewayError(GatewayError::Kind::Unreachable,
                           QStringLiteral("%1 tidak dapat dihubungi: %2")
                               .arg(shown(url), networkReason(reply->error())),
                           reply->errorString());
    return reply->readAll();
}
