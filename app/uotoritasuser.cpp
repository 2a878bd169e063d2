#include "app/uotoritasuser.h"

#include "app/menu.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/fmodul.h"
#include "data/password.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"
#include "kit/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kIsVisible = QStringLiteral("isvisible");
const QString kLvl = QStringLiteral("lvl");

} // namespace

Tfotoritasuser::Tfotoritasuser(QWidget *parent)
    : MasterDataWindow({QStringLiteral("Tfotoritasuser"), QStringLiteral("Otoritas User"),
                        {487, 424}, QStringLiteral("tuser"), 173},
                       parent)
{
    cxDBTextEdit1 = addTextEditor(QStringLiteral("cxDBTextEdit1"), QStringLiteral("User Name"),
                                  QStringLiteral("usr"));
    cxDBTextEdit2 = addTextEditor(QStringLiteral("cxDBTextEdit2"), QStringLiteral("Nama"),
                                  QStringLiteral("nama"));
    cxTextEdit1 = new QLineEdit;
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setEchoMode(QLineEdit::Password);
    cxTextEdit1->setMaxLength(50);
    addEditor(QStringLiteral("Password"), cxTextEdit1);
    require(cxDBTextEdit1, QStringLiteral("Isikan User Name"));
    require(cxDBTextEdit2, QStringLiteral("Isikan Nama Petugas"));

    DBGridEh1->addColumn({QStringLiteral("usr"), QStringLiteral("User Name"), 139});
    DBGridEh1->addColumn({QStringLiteral("nama"), QStringLiteral("Nama"), 274});

    btnmenu = newBarButton(QStringLiteral("btnmenu"), QStringLiteral("Hak Akses"));
    addRowButton(btnmenu, 280);
    connect(btnmenu, &QPushButton::clicked, this, [this] { btnmenuClick(); });

    UniQuery2 = new Dataset(QStringLiteral("UniQuery2"), this);
    UniQuery2->setTable(QStringLiteral("tmenu"));
    UniDataSource2 = new DataSource(UniQuery2, QStringLiteral("UniDataSource2"), this);

    // The pattern's list becomes page 0; the page tabs are never shown.
    RzPageControl1 = new QStackedWidget;
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    windowLayout()->removeWidget(body());
    body()->setObjectName(QStringLiteral("TabSheet1"));
    RzPageControl1->addWidget(body());
    RzPageControl1->addWidget(buildRightsPage());
    RzPageControl1->setCurrentIndex(0);
    windowLayout()->addWidget(RzPageControl1);
}

QWidget *Tfotoritasuser::buildRightsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *who = new QWidget;
    who->setObjectName(QStringLiteral("RzPanel1"));
    auto *whoRow = new QHBoxLayout(who);
    whoRow->setContentsMargins(10, 8, 10, 8);
    whoRow->addWidget(new QLabel(QStringLiteral("Nama")));
    cxDBTextEdit3 = new QLineEdit;
    cxDBTextEdit3->setObjectName(QStringLiteral("cxDBTextEdit3"));
    cxDBTextEdit3->setReadOnly(true);
    whoRow->addWidget(cxDBTextEdit3, 1);
    column->addWidget(who);

    auto *title = new QLabel(QStringLiteral("HAK AKSES"));
    title->setObjectName(QStringLiteral("RzPanel2"));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(30);
    title->setStyleSheet(QStringLiteral("font-weight: bold; background: #dfe8f0;"));
    column->addWidget(title);

    cxGrid1 = new DBGridEh;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->addColumn({QStringLiteral("caption_menu"), QStringLiteral("Menu"), 280});
    cxGrid1->addColumn({kIsVisible, QStringLiteral("Hak Akses"), 80, GridFormat::Bool, false, true});
    cxGrid1->setRowHeight(30);
    cxGrid1->horizontalHeader()->setMinimumHeight(30);
    cxGrid1->setDataSource(UniDataSource2);
    connect(cxGrid1, &DBGridEh::tickToggled, this,
            [this](int row, const QString &field, bool) { cxGrid1DBTableView1EditChanged(row, field); });
    column->addWidget(cxGrid1, 1);

    auto *bar = new QWidget;
    bar->setFixedHeight(57);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(6, 4, 6, 4);
    barRow->addStretch(1);
    RzBitBtn1 = new QPushButton(QStringLiteral("Kembali"));
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setFixedSize(89, 49);
    RzBitBtn1->setAutoDefault(false);
    barRow->addWidget(RzBitBtn1);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    column->addWidget(bar);
    return page;
}

QList<MasterDataWindow::ListQuery> Tfotoritasuser::listQueries() const
{
    return {{UniDataSource1,
             QStringLiteral("select kode, kodesekolah, usr, nama from tuser where kodesekolah = $1 "
                            "order by kode"),
             {fmain->idsekolah}}};
}

void Tfotoritasuser::editingStarted()
{
    cxTextEdit1->clear();
}

void Tfotoritasuser::beforePost()
{
    // An empty box keeps the stored password (a new row has none).
    const QString typed = cxTextEdit1->text();
    cxTextEdit1->clear();
    if (!typed.trimmed().isEmpty())
        UniQuery1->setValue(QStringLiteral("pwd"), Password::hash(typed));
}

// The school keeps at least one account, so that someone can still log in.
bool Tfotoritasuser::confirmDelete()
{
    const qint64 accounts =
        Connection::instance()
            .query(QStringLiteral("select count(*) from tuser where kodesekolah = $1"),
                   {fmain->idsekolah})
            .scalar()
            .toLongLong();
    if (accounts == 1) {
        Messages::confirm(QStringLiteral("Silahkan Buat User Dahulu?"));
        return false;
    }
    return MasterDataWindow::confirmDelete();
}

bool Tfotoritasuser::isDefaultAdministrator(qint64 user) const
{
    const RowSet row = Connection::instance().query(
        QStringLiteral("select usr, pwd from tuser where kode = $1"), {user});
    return !row.isEmpty() && row.value(0, QStringLiteral("usr")).toString() == QLatin1String("admin")
           && Password::verify(fmodul->settings.adminPassword,
                               row.value(0, QStringLiteral("pwd")).toString());
}

void Tfotoritasuser::btnmenuClick()
{
    if (UniQuery1->currentRow() < 0)
        return;
    const qint64 user = UniQuery1->asInt(QStringLiteral("kode"));
    guarded([&] {
        if (isDefaultAdministrator(user)) {
            Messages::information(QStringLiteral("User admin tidak bisa diupdate"));
            return;
        }
        cxDBTextEdit3->setText(UniQuery1->asString(QStringLiteral("nama")));
        RzPageControl1->setCurrentIndex(1);
        loadRights(user);
        if (UniQuery2->isEmpty()) {
            generateRights(user);
            loadRights(user);
        }
    });
}

void Tfotoritasuser::loadRights(qint64 user)
{
    OpenQuery(UniDataSource2,
              QStringLiteral("select kode, kodeusr, name_menu, caption_menu, isvisible, lvl "
                             "from tmenu where kodeusr = $1 order by kode"),
              {user});
}

// Every group between "System" and "Info", each followed by its items, in
// bar order; all of them or none.
void Tfotoritasuser::generateRights(qint64 user)
{
    const QString insert = QStringLiteral(
        "insert into tmenu (kodeusr, name_menu, caption_menu, lvl) values ($1, $2, $3, $4)");
    const QVector<MenuGroupDef> &menu = menuDefinition();
    Transaction transaction;
    for (int g = 1; g < menu.size() - 1; ++g) {
        ExecQuery(insert, {user, menu[g].name, menu[g].caption, 0});
        for (const MenuItemDef &item : menu[g].items)
            ExecQuery(insert, {user, item.caption, QStringLiteral("    ") + item.caption, 1});
    }
    transaction.commit();
}

void Tfotoritasuser::setRight(int row, bool visible)
{
    UniQuery2->setCurrentRow(row);
    UniQuery2->edit();
    UniQuery2->setValue(kIsVisible, visible);
    UniQuery2->post();
}

// A group passes its tick to its items; an item's group is ticked while
// any of its items is.
void Tfotoritasuser::cxGrid1DBTableView1EditChanged(int row, const QString &field)
{
    if (field != kIsVisible || row < 0 || row >= UniQuery2->recordCount())
        return;
    const QVariant level = UniQuery2->valueAt(row, kLvl);
    if (level.isNull() || (level.toLongLong() != 0 && level.toLongLong() != 1))
        return;
    auto isGroup = [this](int r) {
        const QVariant l = UniQuery2->valueAt(r, kLvl);
        return !l.isNull() && l.toLongLong() == 0;
    };
    const int rows = UniQuery2->recordCount();
    const bool value = !UniQuery2->valueAt(row, kIsVisible).toBool();

    cxGrid1->setUpdatesEnabled(false);
    try {
        setRight(row, value);
        if (isGroup(row)) {
            for (int r = row + 1; r < rows && !isGroup(r); ++r)
                setRight(r, value);
        } else {
            int group = row - 1;
            while (group >= 0 && !isGroup(group))
                --group;
            if (group >= 0) {
                bool any = false;
                for (int r = group + 1; r < rows && !isGroup(r); ++r) {
                    const QVariant l = UniQuery2->valueAt(r, kLvl);
                    if (!l.isNull() && l.toLongLong() == 1)
                        any = any || UniQuery2->valueAt(r, kIsVisible).toBool();
                }
                setRight(group, any);
            }
        }
    } catch (const DbError &e) {
        UniQuery2->cancel();
        Messages::generalError(e.message());
    }
    UniQuery2->setCurrentRow(row);
    cxGrid1->setUpdatesEnabled(true);
}

void Tfotoritasuser::RzBitBtn1Click()
{
    RzPageControl1->setCurrentIndex(0);
}
