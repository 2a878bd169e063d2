#pragma once
// The program's settings, read from settings.ini beside config.ini. Secrets
// have no value in the code: a missing key stays empty.
#include <QString>

struct ProgramSettings {
    QString dbHost = QStringLiteral("localhost");
    QString dbPort = QStringLiteral("6432");
    QString dbName;
    QString dbUser = QStringLiteral("zqv_app");   // the program's account, never a superuser
    QString dbPassword;
    int connectTimeoutS = 5;        // seconds to connect
    int statementTimeoutS = 8;      // seconds a check or save may take
    int reportTimeoutS = 60;        // seconds a list or report may take
    QString adminPassword;     // default administrator's password
    QString cancelPassword;    // asked before a receipt is cancelled
    QString gatewayUrl;        // messaging gateway API base address
    QString tokenUrl;          // token service base address
    QString waDomain = QStringLiteral("s.whatsapp.net");

    // Reads <path>/zqv/settings.ini; keys missing there keep the values above.
    static ProgramSettings load(const QString &path);
    static QString fileName(const QString &path);
};
