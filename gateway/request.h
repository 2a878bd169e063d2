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

// message(): what the user reads, in Indonesian; detail(): the technical
// reason behind it (the network layer's own text), for the detail part.
class GatewayError : public std::runtime_error {
public:
    explicit GatewayError(const QString &message, int status = 0, const QString &detail = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_status(status),
          m_detail(detail) {}
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }
    // The HTTP status of the answer; 0 when none arrived.
    int status() const { return m_status; }
private:
    QString m_message;
    int m_status;
    QString m_detail;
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
