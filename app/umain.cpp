#include "app/umain.h"

#include "app/defaultadmin.h"
#include "app/menu.h"
#include "app/menuwindows.h"
#include "app/navgroupbar.h"
#include "app/ulogin.h"
#include "data/columnwidths.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/fmodul.h"
#include "data/password.h"
#include "gateway/whatsapp.h"
#include "gateway/token.h"
#include "kit/busyindicator.h"
#include "kit/messages.h"
#include "kit/sharedlists.h"
#include "kit/tabs.h"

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
    if (QThread::currentThread() == obj->thread())
        f();
    else
        QMetaObject::invokeMethod(obj, f, Qt::BlockingQueuedConnection);
}

} // namespace

Tfmain::Tfmain(QWidget *parent) : SessionWindow(parent)
{
    setObjectName(QStringLiteral("Tfmain"));
    setWindowTitle(QStringLiteral("Sistem Informasi Sekolah"));
    QFont f(QStringLiteral("Tahoma"));
    setFont(f);
    if (!fmain)
        fmain = this;

    adoidentitas = new Dataset(QStringLiteral("adoidentitas"), this);
    adousr = new Dataset(QStringLiteral("adousr"), this);
    m_lists = new SharedLists(this);
    registerAllWindows(m_windows);

    auto *toolbar = addToolBar(QString());
    toolbar->setObjectName(QStringLiteral("RzToolbar1"));
    toolbar->setFixedHeight(29);
    toolbar->setMovable(false);

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    RzGroupBar1 = new NavGroupBar;
    auto *scroll = new QScrollArea;
    scroll->setWidget(RzGroupBar1);
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(257);
    row->addWidget(scroll);

    RzPageControl1 = new QStackedWidget;
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *startLayout = new QHBoxLayout(TabSheet1);
    AdvOfficeImage1 = new QLabel(QStringLiteral("Sistem Informasi Sekolah"));
    AdvOfficeImage1->setObjectName(QStringLiteral("AdvOfficeImage1"));
    AdvOfficeImage1->setAlignment(Qt::AlignCenter);
    AdvOfficeImage1->setStyleSheet(QStringLiteral(
        "QLabel { font-size: 40px; font-weight: bold; color: #2e6b3f;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #aef0ba); }"));
    startLayout->setContentsMargins(0, 0, 0, 0);
    startLayout->addWidget(AdvOfficeImage1);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto *workLayout = new QHBoxLayout(TabSheet2);
    workLayout->setContentsMargins(0, 0, 0, 0);
    RzPageControl2 = new QTabWidget;
    RzPageControl2->setObjectName(QStringLiteral("RzPageControl2"));
    workLayout->addWidget(RzPageControl2);
    RzPageControl1->addWidget(TabSheet1);
    RzPageControl1->addWidget(TabSheet2);
    row->addWidget(RzPageControl1, 1);
    setCentralWidget(central);

    statusCaption = new QLabel(QStringLiteral("Sistem Informasi Sekolah"));
    statusCaption->setStyleSheet(QStringLiteral("font-weight: bold; padding: 0 8px;"));
    statusText = new QLabel;
    statusText->setObjectName(QStringLiteral("statusText"));
    statusBar()->addWidget(statusCaption);
    statusBar()->addWidget(statusText, 1);

    ActivityIndicator1 = new BusyIndicator(central);
    ActivityIndicator1->setObjectName(QStringLiteral("ActivityIndicator1"));

    buildNavigation();

    // FormCreate
    RzPageControl1->setCurrentIndex(0);
    Path = sharedDataFolder();
    fmodul->settings = ProgramSettings::load(Path);
    loginItem->setVisible(false);
    resetScurity();
    startUp();
}

Tfmain::~Tfmain()
{
    // The start-up worker hands work to this window and waits for it, so keep
    // serving those hand-overs until it is done.
    while (m_startup.isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (fmain == this)
        fmain = nullptr;
}

void Tfmain::buildNavigation()
{
    for (const MenuGroupDef &g : menuDefinition()) {
        NavGroup *group = RzGroupBar1->addGroup(g.name, g.caption);
        for (const MenuItemDef &item : g.items) {
            QPushButton *b = group->addItem(item.caption, item.handler);
            if (item.handler == QLatin1String("LoginClick")) {
                loginItem = b;
                connect(b, &QPushButton::clicked, this, &Tfmain::loginItemClick);
            } else if (item.handler == QLatin1String("KeluarClick")) {
                connect(b, &QPushButton::clicked, this, &QWidget::close);
            } else {
                const QString cls = item.windowClass;
                connect(b, &QPushButton::clicked, this, [this, cls] { openMenuItem(cls); });
            }
        }
    }
}

void Tfmain::openMenuItem(const QString &windowClass)
{
    m_windows.open(windowClass, windowContext());
}

WindowContext Tfmain::windowContext() const
{
    WindowContext c;
    c.session.school = idsekolah;
    c.session.year = idthnpelajaran;
    c.session.user = idusr;
    c.session.userName = adousr->asString(QStringLiteral("usr"));
    c.session.productId = idproduct;
    c.session.gatewayToken = tokenwa;
    c.session.gatewaySession = adoidentitas->asString(QStringLiteral("sesion"));
    c.session.dataFolder = Path;
    c.session.settings = fmodul->settings;
    c.db = &Connection::instance();
    c.workArea = RzPageControl2;
    c.letterhead = adoidentitas;
    c.operatorRow = adousr;
    c.lists = m_lists;
    c.dialogParent = const_cast<Tfmain *>(this);
    QPointer<Tfmain> self(const_cast<Tfmain *>(this));
    const QString token = tokenwa, sesion = c.session.gatewaySession;
    c.sendWhatsApp = [self, token, sesion](const QString &phone, const QString &message,
                                           QString *error) {
        return self && self->KirimWA(token, sesion, phone, message, error);
    };
    return c;
}

void Tfmain::resetScurity()
{
    const auto &groups = RzGroupBar1->groups();
    for (int i = 1; i <= groups.size() - 2; ++i) {
        groups[i]->setVisible(false);
        for (QPushButton *item : groups[i]->items())
            item->setVisible(false);
    }
}

void Tfmain::UpdateScurity()
{
    const auto &groups = RzGroupBar1->groups();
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
    ActivityIndicator1->start();
    const ProgramSettings s = fmodul->settings;
    QPointer<Tfmain> self(this);
    m_startup = QtConcurrent::run([self, s] {
        QThread::msleep(200);
        bool connected = false;
        QString error;
        if (self)
            connected = fmodul->DBConnect(s.dbHost, s.dbPort, s.dbName, s.dbPassword, &error);
        if (!connected && !error.isEmpty())
            Messages::error(error);
        if (self && connected)
            self->CheckConnectionFirst();
        else if (self)
            onGui(self, [self] { self->showStatus(QStringLiteral("Pengaturan koneksi database tidak valid")); });
        QThread::msleep(200);
        if (self)
            QMetaObject::invokeMethod(self, [self] {
                if (!self)
                    return;
                self->ActivityIndicator1->stop();
                self->m_starting = false;
                emit self->startupFinished();
            });
    });
}

void Tfmain::CheckConnectionFirst()
{
    QPointer<Tfmain> self(this);
    QString product;
    fmodul->ReadIniFile(Path, product);
    if (product.trimmed().isEmpty()) {
        onGui(this, [self] {
            self->loginItem->setVisible(false);
            self->showStatus(QStringLiteral("Identitas sekolah (idproduct) belum diisi di config.ini"));
        });
        return;
    }
    onGui(this, [self, product] { self->idproduct = product; });

    // Without a key only WhatsApp is lost; the office can still work.
    QString tokenError;
    const QString token = GetToken(fmodul->settings, &tokenError);
    const QString tokenWarning = tokenError.isEmpty()
        ? QString()
        : QStringLiteral("Kunci WhatsApp tidak didapat (%1); pesan WhatsApp tidak terkirim").arg(tokenError);
    onGui(this, [self, token] { self->tokenwa = token; });

    RowSet school;
    try {
        ColumnWidths::load(Connection::instance());
        school = Connection::instance().query(
            QStringLiteral("select * from qrsekolah where idproduct = $1"), {product});
    } catch (const DbError &e) {
        onGui(this, [self, msg = userError(e).text] {
            self->showStatus(QStringLiteral("Database tidak dapat dihubungi: ") + msg);
        });
        return;
    }
    if (school.rowCount() != 1) {
        const int n = school.rowCount();
        onGui(this, [self, n, product] {
            self->loginItem->setVisible(false);
            self->showStatus(n == 0
                ? QStringLiteral("Sekolah dengan identitas \"%1\" tidak ditemukan").arg(product)
                : QStringLiteral("Identitas \"%1\" dipakai oleh lebih dari satu sekolah").arg(product));
        });
        return;
    }
    const qint64 schoolKey = school.value(0, QStringLiteral("kode")).toLongLong();
    onGui(this, [self, school, schoolKey, tokenWarning] {
        self->adoidentitas->setRows(school);
        self->idsekolah = schoolKey;
        self->loginItem->setVisible(true);
        self->showStatus(tokenWarning);
    });

    try {
        const QString userSql = QStringLiteral(
            "select kode, kodesekolah, usr, nama from tuser where kodesekolah = $1 order by kode");
        RowSet users = Connection::instance().query(userSql, {schoolKey});
        if (users.isEmpty()) {
            // One account even when several machines start at once.
            ensureDefaultAdministrator(Connection::instance(), schoolKey,
                                       Password::hash(fmodul->settings.adminPassword));
            users = Connection::instance().query(userSql, {schoolKey});
        }
        onGui(this, [self, users] { self->adousr->setRows(users); });
    } catch (const DbError &e) {
        onGui(this, [self, msg = userError(e).text] {
            self->showStatus(QStringLiteral("Akun admin tidak dapat dibuat: ") + msg);
        });
    }
}

void Tfmain::loginItemClick()
{
    if (loginItem->text() == QLatin1String("Login")) {
        Tflogin dialog(this);
        dialog.exec();
        return;
    }
    if (!Messages::confirm(QStringLiteral("Ingin Logout?")))
        return;
    CloseAllRzTab(RzPageControl2);
    resetScurity();
    RzPageControl1->setCurrentIndex(0);
    loginItem->setText(QStringLiteral("Login"));
}

void Tfmain::loggedIn()
{
    loginItem->setText(QStringLiteral("Logout"));
    RzPageControl1->setCurrentIndex(1);
}

void Tfmain::closeEvent(QCloseEvent *event)
{
    if (!Messages::confirm(QStringLiteral("Ingin Keluar?"))) {
        event->ignore();
        return;
    }
    event->accept();
}

bool Tfmain::KirimWA(const QString &token, const QString &sesion, const QString &phone,
                     const QString &message, QString *error)
{
    QString reason;
    const bool sent = sendWhatsApp(fmodul->settings, token, sesion, phone, message, &reason);
    // A wrong number is told here; a caller sending many goes on.
    if (reason == wrongNumberText()) {
        Messages::warning(reason);
        reason.clear();
    }
    if (error)
        *error = reason;
    return sent;
}
