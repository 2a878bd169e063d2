/*
 * Fills a ProgramSettings from an INI file by overwriting its defaults key by key, so a missing
 * file leaves them all standing.
 */
#include "data/settings.h"

#include <QDir>
#include <QSettings>

QString ProgramSettings::fileName(const QString &path)
{
    return QDir(path).filePath(QStringLiteral("zqv/settings.ini"));
}

ProgramSettings ProgramSettings::load(const QString &path)
{
    ProgramSettings s;
    QSettings ini(fileName(path), QSettings::IniFormat);
    auto read = [&ini](const char *key, QString &target) {
        const QVariant v = ini.value(QLatin1String(key));
        // A key that is present but empty still counts as valid: "host=" replaces localhost with
        // an empty text.
        if (v.isValid())
            target = v.toString();
    };
    read("database/host", s.dbHost);
    read("database/port", s.dbPort);
    read("database/name", s.dbName);
    read("database/user", s.dbUser);
    read("database/password", s.dbPassword);
    auto seconds = [&ini](const char *key, int &target) {
        bool ok = false;
        const int v = ini.value(QLatin1String(key)).toInt(&ok);
        // Text, zero and negative numbers are ignored: "abc" or "0" leaves the connect timeout at
        // 5, so no timeout can be switched off from the file.
        if (ok && v > 0)
            target = v;
    };
    seconds("database/connect_timeout", s.connectTimeoutS);
    seconds("database/statement_timeout", s.statementTimeoutS);
    seconds("database/report_timeout", s.reportTimeoutS);
    read("security/admin_password", s.adminPassword);
    read("security/cancel_password", s.cancelPassword);
    read("gateway/api_url", s.gatewayUrl);
    read("gateway/token_url", s.tokenUrl);
    read("gateway/wa_domain", s.waDomain);
    return s;
}
