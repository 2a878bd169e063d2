#pragma once
// The data module: the two connections, config.ini and the program
// settings. The shared lookup lists are the kit's (kit/sharedlists.h).
#include "data/connection.h"
#include "data/settings.h"

#include <QObject>

class Tfmodul : public QObject {
    Q_OBJECT
public:
    explicit Tfmodul(QObject *parent = nullptr);

    ::Connection Connection;   // the user's actions
    ::Connection Loads;        // lists and reports loaded in the background
    ProgramSettings settings;

    // Sets server, port, database, account and password; does not connect.
    // A port that is not a whole number gives false and "Koneksi Terputus" as
    // the error for the caller to show.
    bool DBConnect(const QString &Host, const QString &Port, const QString &dbfile,
                   const QString &pwd, QString *error = nullptr);
    // Reads [config] idproduct of <Path>zqv/config.ini; never writes the file.
    static bool ReadIniFile(const QString &Path, QString &idproduct);
};
