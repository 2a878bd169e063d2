/*
 * Fetches the key with a single GET and takes it out of the JSON answer. keyOf() returns an empty
 * string when there is no key to find and throws GatewayError for a wrong shape; GetToken()
 * catches that together with the errors of TRequest.
 */
#include "gateway/token.h"

#include "gateway/request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

QString keyOf(const QByteArray &answer)
{
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(answer, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return QString();
    if (!doc.isObject())
        throw GatewayError(GatewayError::Kind::BadAnswer,
                           QStringLiteral("Jawaban layanan token bukan objek JSON"));
    const QJsonValue list = doc.object().value(QLatin1String("Response"));
    if (!list.isArray())
        return QString();
    QString key;
    // Every element is checked although the last one wins: tokens "a" then "b" give "b". A tokenwa
    // that is not a string gives an empty key.
    for (const QJsonValue &element : list.toArray()) {
        if (!element.isObject() || !element.toObject().contains(QLatin1String("tokenwa")))
            throw GatewayError(GatewayError::Kind::BadAnswer,
                               QStringLiteral("Jawaban layanan token tanpa tokenwa"));
        key = element.toObject().value(QLatin1String("tokenwa")).toString();
    }
    return key;
}

} // namespace

QString GetToken(const ProgramSettings &settings, QString *error, QString *detail)
{
    try {
        TRequest request(settings);
        return keyOf(request.GETTOKEN(QStringLiteral("rest/token"), QString()).toUtf8());
    } catch (const GatewayError &e) {
        // Written only on failure, so a caller that reuses its strings has to clear them first.
        if (error)
            *error = e.message();
        if (detail)
            *detail = e.detail();
        return QString();
    }
}
