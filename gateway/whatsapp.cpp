#include "gateway/whatsapp.h"

#include "data/settings.h"
#include "gateway/directory.h"
#include "gateway/request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// "0812..." -> "62812...@domain"; empty when the number is not national.
QString accountOf(const QString &phone, const QString &domain)
{
    if (!phone.startsWith(QLatin1Char('0')))
        return QString();
    return QStringLiteral("62") + phone.mid(1, 15).trimmed() + QLatin1Char('@') + domain;
}

// '@' is allowed inside a path segment; everything else outside the
// unreserved set is encoded, so a name cannot add segments or a query.
QString segment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "@"));
}

// Why the gateway did not take the message, in the clerk's words: the same
// for every guardian, so a list of many says it without the address.
QString reasonOf(const GatewayError &e)
{
    switch (e.kind()) {
    case GatewayError::Kind::TimedOut:
        return QStringLiteral("server WhatsApp tidak menjawab dalam %1 detik").arg(e.seconds());
    case GatewayError::Kind::Refused:
        return QStringLiteral("server WhatsApp menolak pesan (HTTP %1)").arg(e.status());
    default:
        return QStringLiteral("server WhatsApp tidak dapat dihubungi");
    }
}

// The gateway's address (no account or query in it) and the network's own
// words: told once, behind the reasons.
QString detailOf(const GatewayError &e, const ProgramSettings &settings)
{
    const QString address =
        QUrl(TDiretory::urlWA(settings)).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    if (e.kind() == GatewayError::Kind::BadAddress)
        return QStringLiteral("Alamat server WhatsApp tidak valid: ") + address;
    return e.detail().isEmpty() ? address : address + QStringLiteral(": ") + e.detail();
}

} // namespace

QString wrongNumberText()
{
    return QStringLiteral("No. HP Salah");
}

bool sendWhatsApp(const ProgramSettings &settings, const QString &token, const QString &sesion,
                  const QString &phone, const QString &message, QString *error, QString *detail)
{
    if (error)
        error->clear();
    if (detail)
        detail->clear();
    const QString account = accountOf(phone, settings.waDomain);
    if (account.isEmpty()) {
        if (error)
            *error = wrongNumberText();
        return false;
    }
    const QJsonObject body{
        {QStringLiteral("message"), QJsonObject{{QStringLiteral("text"), message}}},
        {QStringLiteral("mentions"), QJsonArray{account}},
    };
    const QString path = QStringLiteral("messages/") + segment(sesion) + QLatin1Char('/')
                         + segment(account) + QStringLiteral("/send");
    try {
        TRequest request(settings);
        request.PostWA(path, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)),
                       token);
        return true;
    } catch (const GatewayError &e) {
        if (error)
            *error = reasonOf(e);
        if (detail)
            *detail = detailOf(e, settings);
        return false;
    }
}
