#pragma once
// What every window reads of the session through `fmain`. The main window
// derives from this, so subsystem code needs no link to the application.
#include <QMainWindow>
#include <QString>

class Dataset;
class QTabWidget;

class SessionWindow : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    QString Path;            // shared application-data folder, ends with '/'
    QString idproduct;       // school identifier from config.ini
    QString tokenwa;         // messaging gateway key
    qint64 idusr = 0;        // logged-in user
    qint64 idthnpelajaran = 0;
    qint64 idsekolah = 0;

    Dataset *adoidentitas = nullptr;   // the school's row (letterheads)
    Dataset *adousr = nullptr;         // the logged-in user's row

    // The tab work area that work windows open in.
    virtual QTabWidget *workArea() const = 0;
    // Sends one text to one guardian; false with a reason when it did not go.
    virtual bool KirimWA(const QString &token, const QString &sesion, const QString &phone,
                         const QString &message, QString *error = nullptr) = 0;
};

extern SessionWindow *fmain;
