#pragma once
// Base addresses of the messaging gateway and its token service, taken from
// the program's settings.
#include <QString>

struct ProgramSettings;

class TDiretory {
public:
    // Gateway API base, e.g. "https://host/api/".
    static QString urlAPI(const ProgramSettings &settings);
    // The WhatsApp messages live under the same base.
    static QString urlWA(const ProgramSettings &settings);
    // Token service base; when not set, "/tokenwazqv/" on the database server's host.
    static QString urlToken(const ProgramSettings &settings);
};
