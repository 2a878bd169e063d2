#pragma once
// What start-up finds out before anyone logs in: the school config.ini
// names, the gateway key, and the school's users, a school without any
// getting its default administrator first. It runs on the start-up worker
// and touches no widget; the main window shows what it found.
#include "data/rowset.h"
#include "data/settings.h"

#include <QString>

class Connection;

struct StartupOutcome {
    QString productId;      // config.ini's idproduct as written
    QString gatewayToken;   // empty when the token service gave none
    RowSet school;          // the school's row, when exactly one school has the identifier
    RowSet users;           // its users (no passwords), once the default administrator is there
    QString status;         // for the status line: why there is no "Login", or what is missing
    QString statusDetail;   // the technical reason behind it, when there is one

    bool schoolFound() const { return school.rowCount() == 1; }
};

class SchoolStartup {
public:
    // dataFolder: the shared folder whose zqv/config.ini names the school.
    SchoolStartup(Connection &db, const ProgramSettings &settings, const QString &dataFolder);

    // Every step in order; what failed is told in the outcome, never thrown.
    StartupOutcome run();

private:
    // The school's row; false with the status set when there is not one.
    bool findSchool(StartupOutcome &out);
    void ensureUsers(StartupOutcome &out);

    Connection &m_db;
    ProgramSettings m_settings;
    QString m_dataFolder;
};
