#include "gateway/whatsapp.h"

#include "data/settings.h"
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
            *error = QStringLiteral("Pesan WhatsApp tidak terkirim: ") + e.message();
        if (detail)
            *detail = e.detail();
        return false;
    }
}
