/*
 * Turns the settings into the base addresses that TRequest puts directly in front of its service
 * paths, so a base needs its own closing slash.
 */
#include "gateway/directory.h"

#include "data/settings.h"

#include <QUrl>

QString TDiretory::urlAPI(const ProgramSettings &settings)
{
    return settings.gatewayUrl.trimmed();
}

QString TDiretory::urlWA(const ProgramSettings &settings)
{
    return urlAPI(settings);
}

QString TDiretory::urlToken(const ProgramSettings &settings)
{
    const QString configured = settings.tokenUrl.trimmed();
    // A configured address is used as it stands, only trimmed; the fallback built below already
    // ends in a slash.
    if (!configured.isEmpty())
        return configured;
    // A socket directory as the database host means the server is this machine.
    QString host = settings.dbHost.trimmed();
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        host = QStringLiteral("localhost");
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPath(QStringLiteral("/tokenwazqv/"));
    return url.toString(QUrl::FullyEncoded);
}
