/*
 * Runs the main window from start-up through login to logout and closing. The constructor builds
 * the widgets, loads the settings and starts a worker that connects to the database and looks for
 * the school; the outcome returns to the GUI thread in showStartup, which reveals the login item.
 * Tflogin then calls chooseYear, loggedIn and the rights methods. The session and the rows in
 * adoidentitas and adousr are the shared state from which windowContext makes a fresh context for
 * each window opened.
 */
#include "app/umain.h"

#include "app/menu.h"
#include "app/menuwindows.h"
#include "app/navgroupbar.h"
#include "app/schoolstartup.h"
#include "app/ulogin.h"
#include "data/connection.h"
#include "data/fmodul.h"
#include "gateway/whatsapp.h"
#include "kit/busyindicator.h"
#include "kit/messages.h"
#include "kit/sharedlists.h"
#include "kit/tabs.h"
#include "kit/unresolvedsaves.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QCoreApplication>
#include <QtConcurrent>
#include <QToolBar>
#include <QPushButton>

namespace {

// The shared application-data folder: the first of XDG_CONFIG_DIRS.
QString sharedDataFolder()
{
    // Empty entries are skipped, so ":/opt/conf:/etc/xdg" gives "/opt/conf/". An unset or empty
    // variable gives "/etc/xdg/".
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    QString first = dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
    if (first.isEmpty())
        first = QStringLiteral("/etc/xdg");
    return QDir(first).absolutePath() + QLatin1Char('/');
}

// Runs f on the GUI thread of obj and waits; never call with the connection locked.
template <typename F>
void onGui(QObject *obj, F f)
{
    // A blocking queued call to one's own thread would wait for itself forever, hence the direct
    // call. The lock rule above has a similar reason: a GUI thread waiting for that connection
    // could never get round to running f.
    if (QThread::currentThread() == obj->thread())
        f();
    else
        QMetaObject::invokeMethod(obj, f, Qt::BlockingQueuedConnection);
}

} // namespace

Tfmain::Tfmain(Tfmodul &modul, QWidget *parent) : QMainWindow(parent), m_modul(modul)
{
    setObjectName(QStringLiteral("Tfmain"));
    setWindowTitle(QStringLiteral("Sistem Informasi Sekolah"));
    QFont f(QStringLiteral("Tahoma"));
    setFont(f);
    adoidentitas = new Dataset(QStringLiteral("adoidentitas"), this);
    adousr = new Dataset(QStringLiteral("adousr"), this);
    m_lists = new SharedLists(this);
    // Fills the registry in which openMenuItem looks up a window by its class name.
    registerAllWindows(m_windows);

    auto *toolbar = addToolBar(QString());
    toolbar->setObjectName(QStringLiteral("RzToolbar1"));
    toolbar->setFixedHeight(29);
    toolbar->setMovable(false);

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    navigation = new NavGroupBar;
    auto *scroll = new QScrollArea;
    scroll->setWidget(navigation);
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(257);
    row->addWidget(scroll);

    pages = new QStackedWidget;
    pages->setObjectName(QStringLiteral("pages"));
    startPage = new QWidget;
    startPage->setObjectName(QStringLiteral("TabSheet1"));
    auto *startLayout = new QHBoxLayout(startPage);
    titlePicture = new QLabel(QStringLiteral("Sistem Informasi Sekolah"));
    titlePicture->setObjectName(QStringLiteral("titlePicture"));
    titlePicture->setAlignment(Qt::AlignCenter);
    titlePicture->setStyleSheet(QStringLiteral(
        "QLabel { font-size: 40px; font-weight: bold; color: #2e6b3f;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #aef0ba); }"));
    startLayout->setContentsMargins(0, 0, 0, 0);
    startLayout->addWidget(titlePicture);
    workPage = new QWidget;
    workPage->setObjectName(QStringLiteral("TabSheet2"));
    auto *workLayout = new QHBoxLayout(workPage);
    workLayout->setContentsMargins(0, 0, 0, 0);
    m_workArea = new QTabWidget;
    m_workArea->setObjectName(QStringLiteral("RzPageControl2"));
    workLayout->addWidget(m_workArea);
    // The order counts: the start page is index 0 and the work page index 1, and login and logout
    // switch pages by these numbers.
    pages->addWidget(startPage);
    pages->addWidget(workPage);
    row->addWidget(pages, 1);
    setCentralWidget(central);

    statusCaption = new QLabel(QStringLiteral("Sistem Informasi Sekolah"));
    statusCaption->setStyleSheet(QStringLiteral("font-weight: bold; padding: 0 8px;"));
    statusText = new QLabel;
    statusText->setObjectName(QStringLiteral("statusText"));
    statusBar()->addWidget(statusCaption);
    statusBar()->addWidget(statusText, 1);
    savesCaption = new QLabel;
    savesCaption->setObjectName(QStringLiteral("savesCaption"));
    savesCaption->setStyleSheet(QStringLiteral("background: #ffffe0; padding: 0 8px;"));
    savesCaption->hide();
    statusBar()->addPermanentWidget(savesCaption);
    // The label shows only while there is a caption. Passing this as context ends the connection
    // together with the window.
    connect(&UnresolvedSaves::instance(), &UnresolvedSaves::changed, this, [this] {
        const QString caption = UnresolvedSaves::instance().caption();
        savesCaption->setText(caption);
        savesCaption->setVisible(!caption.isEmpty());
    });

    busyIndicator = new BusyIndicator(central);
    busyIndicator->setObjectName(QStringLiteral("busyIndicator"));

    // Must come before the lines below: it sets loginItem, which is hidden there, and creates the
    // groups that resetSecurity goes through.
    buildNavigation();

    // FormCreate
    pages->setCurrentIndex(0);
    m_session.dataFolder = sharedDataFolder();
    m_modul.settings = ProgramSettings::load(m_session.dataFolder);
    m_session.settings = m_modul.settings;
    loginItem->setVisible(false);
    resetSecurity();
    // Comes last because the worker reads the settings and the data folder stored just above.
    startUp();
}

// A plain wait for the future would deadlock, as the worker may itself be blocked in onGui until
// this thread handles its call. Processing events lets that call finish and the worker end.
Tfmain::~Tfmain()
{
    // The start-up worker hands work to this window and waits for it, so keep
    // serving those hand-overs until it is done.
    while (m_startup.isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Tfmain::buildNavigation()
{
    // The order of menuDefinition becomes the order of the groups, and the rights methods pick
    // groups by position: the first and last are treated as special.
    for (const MenuGroupDef &g : menuDefinition()) {
        NavGroup *group = navigation->addGroup(g.name, g.caption);
        for (const MenuItemDef &item : g.items) {
            QPushButton *b = group->addItem(item.caption, item.handler);
            if (item.handler == QLatin1String("LoginClick")) {
                loginItem = b;
                connect(b, &QPushButton::clicked, this, &Tfmain::loginItemClick);
            } else if (item.handler == QLatin1String("KeluarClick")) {
                connect(b, &QPushButton::clicked, this, &QWidget::close);
            } else {
                // Copied by value, because the click comes long after this loop and its item
                // reference are gone.
                const QString cls = item.windowClass;
                connect(b, &QPushButton::clicked, this, [this, cls] { openMenuItem(cls); });
            }
        }
    }
}

// The context is made at each click, so a window gets the session as it stands then, including the
// year chosen at the latest login.
void Tfmain::openMenuItem(const QString &windowClass)
{
    m_windows.open(windowClass, windowContext());
}

// The user name and gateway session are read from the dataset rows rather than from m_session. The
// context holds plain pointers to the data module's connections and to this window's datasets, so
// it must not be used after they are gone.
WindowContext Tfmain::windowContext() const
{
    WindowContext c;
    c.session = m_session;
    c.session.userName = adousr->asString(QStringLiteral("usr"));
    c.session.gatewaySession = adoidentitas->asString(QStringLiteral("sesion"));
    c.db = &m_modul.Connection;
    c.loadsDb = &m_modul.Loads;
    c.workArea = m_workArea;
    c.letterhead = adoidentitas;
    c.operatorRow = adousr;
    c.lists = m_lists;
    c.dialogParent = const_cast<Tfmain *>(this);
    // Guards the sender below: if it is called after this window is destroyed, it returns false
    // instead of using a dangling pointer. Token and gateway session are fixed at the moment the
    // context is made.
    QPointer<Tfmain> self(const_cast<Tfmain *>(this));
    const QString token = m_session.gatewayToken, sesion = c.session.gatewaySession;
    c.sendWhatsApp = [self, token, sesion](const QString &phone, const QString &message,
                                           WhatsAppFailure *failure) {
        return self && self->KirimWA(token, sesion, phone, message, failure);
    };
    return c;
}

void Tfmain::resetSecurity()
{
    const auto &groups = navigation->groups();
    // The first and last groups are left alone: with 6 groups the loop covers indexes 1 to 4.
    // Fewer than three groups means no pass at all.
    for (int i = 1; i <= groups.size() - 2; ++i) {
        groups[i]->setVisible(false);
        // Items are hidden as well as their group, so that showing a group later does not bring
        // back items the user was not granted.
        for (QPushButton *item : groups[i]->items())
            item->setVisible(false);
    }
}

// Group 0 is skipped because resetSecurity does not hide it.
void Tfmain::showEveryGroup()
{
    const auto &groups = navigation->groups();
    for (int i = 1; i < groups.size(); ++i) {
        groups[i]->setVisible(true);
        for (QPushButton *item : groups[i]->items())
            item->setVisible(true);
    }
}

void Tfmain::showStatus(const QString &text)
{
    statusText->setText(text);
}

void Tfmain::startUp()
{
    m_starting = true;
    busyIndicator->start();
    const ProgramSettings s = m_modul.settings;
    Tfmodul *modul = &m_modul;
    QPointer<Tfmain> self(this);
    // The window waits for this worker when it goes, so the data module (which
    // outlives the window) is safe to use here.
    m_startup = QtConcurrent::run([self, s, modul] {
        QThread::msleep(200);
        bool connected = false;
        QString error;
        if (self)
            connected = modul->DBConnect(s.dbHost, s.dbPort, s.dbName, s.dbPassword, &error);
        if (!connected && !error.isEmpty())
            Messages::error(error);
        // A failed connection still ends in a status text, even when DBConnect gave no error
        // message to show.
        if (self && connected)
            self->findSchool();
        else if (self)
            onGui(self, [self] { self->showStatus(QStringLiteral("Pengaturan koneksi database tidak valid")); });
        QThread::msleep(200);
        if (self)
            QMetaObject::invokeMethod(self, [self] {
                if (!self)
                    return;
                // findSchool returns only after showStartup has run, so after a good connection
                // the session and login item are already set when startupFinished is emitted.
                self->busyIndicator->stop();
                self->m_starting = false;
                emit self->startupFinished();
            });
    });
}

void Tfmain::findSchool()
{
    // The slow lookup happens here on the worker; only a copy of its outcome crosses to the GUI
    // thread, where widgets and datasets may be touched.
    const StartupOutcome found =
        SchoolStartup(m_modul.Connection, m_modul.settings, m_session.dataFolder).run();
    QPointer<Tfmain> self(this);
    onGui(this, [self, found] {
        if (self)
            self->showStartup(found);
    });
}

void Tfmain::showStartup(const StartupOutcome &found)
{
    // A blank identifier leaves both the product identifier and the gateway token as they were.
    if (!found.productId.trimmed().isEmpty()) {
        m_session.productId = found.productId;
        m_session.gatewayToken = found.gatewayToken;
    }
    if (found.schoolFound()) {
        // The row must be set first, since the school number for the session is read back from it.
        adoidentitas->setRows(found.school);
        m_session.school = adoidentitas->asInt(QStringLiteral("kode"));
        if (!found.users.isEmpty())
            adousr->setRows(found.users);
    }
    // Without a school the login item stays hidden, so no one can log in; the status text then
    // tells the outcome.
    loginItem->setVisible(found.schoolFound());
    showStatus(found.status);
    statusText->setToolTip(found.statusDetail);
}

void Tfmain::loginItemClick()
{
    // The caption itself is the login state: loggedIn sets "Logout" and the end of this method
    // sets "Login" again. Changing either text means changing this test too.
    if (loginItem->text() == QLatin1String("Login")) {
        Tflogin dialog(this);
        // The result is not needed, because the dialog calls loggedIn itself before it accepts.
        dialog.exec();
        return;
    }
    if (!Messages::confirm(QStringLiteral("Ingin Logout?")))
        return;
    // The user leaving should hear what became of a save; the program goes
    // on asking after the logout, but tells the next user then.
    UnresolvedSaves::instance().settleBeforeLeaving();
    // Nothing opened under this login may go on working after it.
    m_windows.closeFreeWindows();
    CloseAllRzTab(m_workArea);
    resetSecurity();
    pages->setCurrentIndex(0);
    loginItem->setText(QStringLiteral("Login"));
}

void Tfmain::chooseYear(qint64 year, const QString &yearName)
{
    m_session.year = year;
    // With sekolah "SD Melati" and yearName "2024/2025" the title reads "Sistem Informasi Sekolah
    // SD Melati Thn Pelajaran 2024/2025".
    setWindowTitle(QStringLiteral("Sistem Informasi Sekolah ")
                   + adoidentitas->asString(QStringLiteral("sekolah"))
                   + QStringLiteral(" Thn Pelajaran ") + yearName);
}

void Tfmain::loggedIn(const RowSet &user)
{
    // The dataset is filled first, because the session's user number and name are read from it.
    adousr->setRows(user);
    m_session.user = adousr->asInt(QStringLiteral("kode"));
    m_session.userName = adousr->asString(QStringLiteral("usr"));
    loginItem->setText(QStringLiteral("Logout"));
    pages->setCurrentIndex(1);
}

// The "Keluar" item also calls close(), so it and the window frame share this one question.
// Answering no ignores the event and the window stays open with nothing changed.
void Tfmain::closeEvent(QCloseEvent *event)
{
    if (!Messages::confirm(QStringLiteral("Ingin Keluar?"))) {
        event->ignore();
        return;
    }
    UnresolvedSaves::instance().settleBeforeLeaving();
    // The program ends with this window: no free-standing window keeps it running.
    m_windows.closeFreeWindows();
    event->accept();
}

bool Tfmain::KirimWA(const QString &token, const QString &sesion, const QString &phone,
                     const QString &message, WhatsAppFailure *failure)
{
    WhatsAppFailure why;
    const bool sent = sendWhatsApp(m_modul.settings, token, sesion, phone, message, &why.reason, &why.detail);
    // A wrong number is told here; a caller sending many goes on.
    if (why.reason == wrongNumberText()) {
        Messages::warning(why.reason);
        // Only the reason is blanked, as the user has just seen it; the detail still goes to the
        // caller.
        why.reason.clear();
    }
    // Callers may pass null. Otherwise the struct is overwritten on each call, success included,
    // so nothing lingers from an earlier message.
    if (failure)
        *failure = why;
    return sent;
}
