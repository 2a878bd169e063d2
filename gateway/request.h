#pragma once
// One HTTP client for one call to the gateway or the token service. It runs
// synchronously on the calling thread (its own manager and event loop), so a
// worker may use it; it touches no widget. A transport error, a time-out or an
// answer outside 2xx throws GatewayError.
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <stdexcept>

struct ProgramSettings;

// message(): what the user reads, in Indonesian, with the address; detail():
// the network layer's own text behind it (or the HTTP reason phrase), for the
// detail part. kind() lets a caller tell it in its own words.
class GatewayError : public std::runtime_error {
public:
    enum class Kind {
        BadAddress,    // the configured address is not an http(s) address
        Unreachable,   // no connection: refused, unknown host, network down
        TimedOut,      // no connection or no answer within seconds()
        Refused,       // an answer outside 2xx, with its status()
        BadAnswer,     // an answer of the wrong shape
    };

    GatewayError(Kind kind, const QString &message, const QString &detail = QString(), int status = 0,
                 int seconds = 0)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_detail(detail),
          m_status(status), m_seconds(seconds) {}
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }
    // The HTTP status of the answer; 0 when none arrived.
    int status() const { return m_status; }
    // The time-out that ran out, in whole seconds; 0 unless TimedOut.
    int seconds() const { return m_seconds; }
private:
    Kind m_kind;
    QString m_message;
    QString m_detail;
    int m_status;
    int m_seconds;
};

class TRequest {
public:
    using Params = QList<QPair<QString, QString>>;

    explicit TRequest(const ProgramSettings &settings);
    TRequest(const TRequest &) = delete;
    TRequest &operator=(const TRequest &) = delete;

    // GET on the token service; the answer's body.
    QString GETTOKEN(const QString &service, const QString &token);
    // POST of a JSON text to the gateway; the answer is not read.
    void PostWA(const QString &service, const QString &AJsonString, const QString &token);
    QString GET(const QString &service, const QString &token);
    // The parameters go as form fields.
    QString POST(const QString &service, const Params &params, const QString &token);
    QString PUT(const QString &service, const QByteArray &params, const QString &token);
    QString DELETE(const QString &service, const QString &token);

    // Time-outs for requests made from now on: until the request is on the
    // wire, and for the answer to arrive (reset while data keeps coming).
    static void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds transfer);

    QNetworkAccessManager HTTP;

private:
    struct Header { QByteArray name, value; };
    QByteArray send(const QByteArray &verb, const QString &address, const QList<Header> &headers,
                    const QByteArray &body = QByteArray());
    static Header apiKey(const QString &token);
    static Header xtoken(const QString &token);

    QString m_api;
    QString m_token;
};
