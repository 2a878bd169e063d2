#pragma once
// The main window: session, navigation bar, start page and tab work area,
// start-up (school, gateway key, default administrator), login and logout.
#include "kit/session.h"
#include "kit/windowcontext.h"
#include "kit/windowregistry.h"

#include <QFuture>
#include <QPointer>

class BusyIndicator;
class NavGroupBar;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QPushButton;

class Tfmain : public SessionWindow {
    Q_OBJECT
public:
    explicit Tfmain(QWidget *parent = nullptr);
    ~Tfmain() override;

    QTabWidget *workArea() const override { return RzPageControl2; }
    bool KirimWA(const QString &token, const QString &sesion, const QString &phone,
                 const QString &message, QString *error = nullptr) override;

    // Hides every group but "System" and "Info", and every item in them.
    void resetScurity();
    // Shows every group and every item.
    void UpdateScurity();
    // The "Login"/"Logout" item; its caption tells which it does.
    void loginItemClick();
    // After a successful login: caption, work page, "Logout".
    void loggedIn();
    bool isStarting() const { return m_starting; }
    // What a window opened now gets: the session and the program's services.
    WindowContext windowContext() const;
    const WindowRegistry &windows() const { return m_windows; }
    SharedLists *sharedLists() const { return m_lists; }

    QStackedWidget *RzPageControl1 = nullptr;   // start page / work page
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QTabWidget *RzPageControl2 = nullptr;
    NavGroupBar *RzGroupBar1 = nullptr;
    BusyIndicator *ActivityIndicator1 = nullptr;
    QLabel *AdvOfficeImage1 = nullptr;
    QLabel *statusCaption = nullptr;
    QLabel *statusText = nullptr;
    QPushButton *loginItem = nullptr;

signals:
    void startupFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildNavigation();
    void startUp();
    // Runs on the start-up worker; hands every widget change to the GUI thread.
    void CheckConnectionFirst();
    void showStatus(const QString &text);
    void openMenuItem(const QString &windowClass);

    bool m_starting = false;
    WindowRegistry m_windows;
    SharedLists *m_lists = nullptr;
    QFuture<void> m_startup;
};
