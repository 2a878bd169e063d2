#pragma once
// Who works for which school and year: fixed at login and handed to every
// window when it opens. Windows, kit pieces and stores take it as a value;
// nothing reads it from the main window.
#include "data/settings.h"

#include <QString>

struct Session {
    qint64 school = 0;       // kodesekolah of every per-school row
    qint64 year = 0;         // kodethnpelajaran chosen at login
    qint64 user = 0;         // kodeuser stamped on written rows
    QString userName;        // the user's usr
    QString productId;       // idproduct of config.ini
    QString gatewayToken;    // key of the messaging gateway
    QString gatewaySession;  // the school's gateway session name
    QString dataFolder;      // shared application-data folder, ends with '/'
    ProgramSettings settings;
};
