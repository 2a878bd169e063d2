#pragma once
// The data module: the shared connection, config.ini, the program settings
// and the lookup datasets that several windows bind to and reload.
#include "data/connection.h"
#include "data/dataset.h"
#include "data/settings.h"

#include <QObject>

class Tfmodul : public QObject {
    Q_OBJECT
public:
    explicit Tfmodul(QObject *parent = nullptr);
    ~Tfmodul() override;

    ::Connection &Connection = ::Connection::instance();
    ProgramSettings settings;

    // Sets server, port, database, account and password; does not connect.
    // A port that is not a whole number gives false and "Koneksi Terputus" as
    // the error for the caller to show.
    bool DBConnect(const QString &Host, const QString &Port, const QString &dbfile,
                   const QString &pwd, QString *error = nullptr);
    // Reads [config] idproduct of <Path>zqv/config.ini; never writes the file.
    bool ReadIniFile(const QString &Path, QString &idproduct);
    // Whether the server answers on the shared connection.
    bool CheckConnection();

    // Shared lookup datasets and their data sources.
    Dataset *adothnpelajaran, *adokelas, *adojurusan, *adoruang, *adojenispembayaran,
        *adouraianpembayaran, *adojeniskel, *adoskelas, *adobulan, *adomelalui, *adosiswa,
        *adoperiode, *adokeuangandari, *adokeuanganke, *adosiswalookup, *adoviewpembayaran,
        *adototaltransaksi;
    DataSource *dsthnpelajaran, *dskelas, *dsjurusan, *dsruang, *dsjenispembayaran,
        *dsuraianpembayaran, *dsjeniskel, *dsskelas, *dsbulan, *dsmelalui, *dssiswa,
        *dsperiode, *dskeuangandari, *dskeuanganke, *dssiswalookup, *dsviewpembayaran,
        *dstotaltransaksi;

private:
    Dataset *shared(const QString &word, DataSource *&source);
};

extern Tfmodul *fmodul;
