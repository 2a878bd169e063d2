#pragma once
// The main window: navigation bar, start page and tab work area, start-up
// (SchoolStartup on a worker, its outcome shown here), login and logout. It
// holds the session and hands each window it opens a context with the data
// module's two connections.
#include "kit/windowcontext.h"
#include "kit/windowregistry.h"

#include <QFuture>
#include <QMainWindow>
#include <QPointer>

class BusyIndicator;
class NavGroupBar;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QPushButton;
class Tfmodul;
struct StartupOutcome;

class Tfmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfmain(Tfmodul &modul, QWidget *parent = nullptr);
    ~Tfmain() override;

    const Session &session() const { return m_session; }
    QTabWidget *workArea() const { return m_workArea; }
    // Sends one text to one guardian; a wrong number is told here ("No. HP
    // Salah") and gives false with no reason, so a caller sending many goes on.
    bool KirimWA(const QString &token, const QString &sesion, const QString &phone,
                 const QString &message, WhatsAppFailure *failure = nullptr);

    // Hides every group but "System" and "Info", and every item in them.
    void resetSecurity();
    // Shows every group and every item.
    void showEveryGroup();
    // The "Login"/"Logout" item; its caption tells which it does.
    void loginItemClick();
    // The year chosen at login, with the caption that names it.
    void chooseYear(qint64 year, const QString &yearName);
    // After a successful login: the user's row, work page, "Logout".
    void loggedIn(const RowSet &user);
    bool isStarting() const { return m_starting; }
    // What a window opened now gets: the session and the program's services.
    WindowContext windowContext() const;
    SharedLists *sharedLists() const { return m_lists; }
    // The free-standing windows ("Setor ke Bendahara") open now.
    QList<QWidget *> freeWindows() const { return m_windows.freeWindows(); }

    Dataset *adoidentitas = nullptr;   // the school's row (letterheads)
    Dataset *adousr = nullptr;         // the logged-in user's row
    QStackedWidget *pages = nullptr;   // start page / work page
    QWidget *startPage = nullptr;
    QWidget *workPage = nullptr;
    NavGroupBar *navigation = nullptr;
    BusyIndicator *busyIndicator = nullptr;
    QLabel *titlePicture = nullptr;
    QLabel *statusCaption = nullptr;
    QLabel *statusText = nullptr;
    // "Memeriksa apakah data tersimpan..." while a save waits for its outcome.
    QLabel *savesCaption = nullptr;
    QPushButton *loginItem = nullptr;

signals:
    void startupFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildNavigation();
    void startUp();
    // Runs on the start-up worker; hands what it found to the GUI thread.
    void findSchool();
    void showStartup(const StartupOutcome &found);
    void showStatus(const QString &text);
    void openMenuItem(const QString &windowClass);

    Tfmodul &m_modul;
    Session m_session;
    QTabWidget *m_workArea = nullptr;
    bool m_starting = false;
    QFuture<void> m_startup;
    WindowRegistry m_windows;
    SharedLists *m_lists = nullptr;
};
