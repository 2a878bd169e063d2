#pragma once
// What the benchmarks that time the program across a slow link share: the
// connection to a bench server by "host:port" and their "--name value"
// options.
#include "data/connection.h"

#include <QMap>
#include <QStringList>

inline ConnectionParams benchParams(const QString &hostPort, const QString &db)
{
    ConnectionParams p;
    p.host = hostPort.section(QLatin1Char(':'), 0, 0);
    p.port = hostPort.section(QLatin1Char(':'), 1, 1);
    p.dbname = db;
    p.user = QStringLiteral("postgres");
    p.statementTimeoutMs = 600000;
    p.longTimeoutMs = 600000;
    return p;
}

// "--rows 3000" as rows → "3000"; the defaults stand for what is not given.
inline QMap<QString, QString> benchOptions(const QStringList &args, QMap<QString, QString> defaults)
{
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i].startsWith(QLatin1String("--")))
            defaults[args[i].mid(2)] = args[i + 1];
    return defaults;
}
