/*
 * Checks the connection settings typed or stored as text and hands them to both connections, and
 * reads the product id from config.ini. DBConnect() takes the user and the timeouts from settings,
 * so these must be filled in before it is called.
 */
#include "data/fmodul.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

Tfmodul::Tfmodul(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("fmodul"));
}

bool Tfmodul::DBConnect(const QString &Host, const QString &Port, const QString &dbfile,
                        const QString &pwd, QString *error)
{
    bool ok = false;
    const int port = Port.trimmed().toInt(&ok);
    // Refused before either setParams(), so after a bad port both connections keep the parameters
    // they had.
    if (!ok || port <= 0 || port > 65535) {
        if (error)
            *error = QStringLiteral("Koneksi Terputus");
        return false;
    }
    // The port is written back from the number, so " 5432 " is passed on as "5432".
    ConnectionParams params{Host, QString::number(port), dbfile, settings.dbUser, pwd};
    params.connectTimeoutS = settings.connectTimeoutS;
    // Settings hold seconds, the connection takes milliseconds: 30 becomes 30000.
    params.statementTimeoutMs = settings.statementTimeoutS * 1000;
    params.longTimeoutMs = settings.reportTimeoutS * 1000;
    Connection.setParams(params);
    Loads.setParams(params);
    return true;
}

bool Tfmodul::ReadIniFile(const QString &Path, QString &idproduct)
{
    // Cleared first, so a failed read cannot leave an earlier id with the caller. A file without
    // the key still returns true, with an empty id.
    idproduct.clear();
    const QString folder = QDir(Path).filePath(QStringLiteral("zqv"));
    if (!QFileInfo(folder).isDir())
        return false;
    const QString file = QDir(folder).filePath(QStringLiteral("config.ini"));
    if (!QFileInfo::exists(file))
        return false;
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    idproduct = ini.value(QStringLiteral("config/idproduct")).toString();
    return true;
}
