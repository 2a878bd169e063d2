/*
 * Maintains the school's user accounts and the menu entries each of them may see. The account list
 * follows the MasterDataWindow pattern through overridden hooks and sits on page 0 of a stack;
 * page 1 holds the rights grid. openRights picks the account by setting m_rightsUser, on which
 * loadRights and rightTicked depend, so it has to run before them. Changes go through
 * AccountStore, and the rights are then read again from tmenu.
 */
#include "app/uotoritasuser.h"

#include "app/accountstore.h"
#include "app/loginrights.h"
#include "app/menu.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "kit/dbgrideh.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Names the tick column in the grid and is compared in rightTicked; it must stay equal to the
// column selected in loadRights.
const QString kIsVisible = QStringLiteral("isvisible");

// Every group between "System" and "Info", each followed by its items, in
// bar order.
QList<MenuRight> menuRights()
{
    const QVector<MenuGroupDef> &menu = menuDefinition();
    QList<MenuRight> rows;
    // Covers the same groups that resetSecurity hides in the main window: with 6 groups, indexes 1
    // to 4.
    for (int g = 1; g < menu.size() - 1; ++g) {
        // Groups get level 0 and items level 1. An item "Kelas" becomes "Kelas", "    Kelas", 1:
        // the indent is only in the text to display, not in the name.
        rows.append({menu[g].name, menu[g].caption, 0});
        for (const MenuItemDef &item : menu[g].items)
            rows.append({item.caption, QStringLiteral("    ") + item.caption, 1});
    }
    return rows;
}

} // namespace

Tfotoritasuser::Tfotoritasuser(const WindowContext &context, QWidget *parent)
    : MasterDataWindow({QStringLiteral("Tfotoritasuser"), QStringLiteral("Otoritas User"),
                        {487, 424}, QStringLiteral("tuser"), 173},
                       context, parent)
{
    userNameEdit = addTextEditor(QStringLiteral("cxDBTextEdit1"), QStringLiteral("User Name"),
                                 QStringLiteral("usr"));
    nameEdit = addTextEditor(QStringLiteral("cxDBTextEdit2"), QStringLiteral("Nama"),
                             QStringLiteral("nama"));
    // Unlike the two editors above, this box is tied to no field, so it never shows a stored
    // password; writeRow reads it directly. It has no require() either, so an empty password is
    // passed on to AccountStore.
    passwordEdit = new QLineEdit;
    passwordEdit->setObjectName(QStringLiteral("cxTextEdit1"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    passwordEdit->setMaxLength(50);
    addEditor(QStringLiteral("Password"), passwordEdit);
    require(userNameEdit, QStringLiteral("Isikan User Name"));
    require(nameEdit, QStringLiteral("Isikan Nama Petugas"));

    grid->addColumn({QStringLiteral("usr"), QStringLiteral("User Name"), 139});
    grid->addColumn({QStringLiteral("nama"), QStringLiteral("Nama"), 274});

    rightsButton = newBarButton(QStringLiteral("btnmenu"), QStringLiteral("Hak Akses"));
    addRowButton(rightsButton, 280);
    connect(rightsButton, &QPushButton::clicked, this, [this] { openRights(); });

    // Created before buildRightsPage is called, which attaches the grid to this source.
    rights = new Dataset(QStringLiteral("UniQuery2"), this);
    rightsSource = new DataSource(rights, QStringLiteral("UniDataSource2"), this);

    // The pattern's list becomes page 0; the page tabs are never shown.
    pages = new QStackedWidget;
    pages->setObjectName(QStringLiteral("RzPageControl1"));
    // The body leaves the window's layout before the stack takes it over, and the stack then takes
    // its place in that layout.
    windowLayout()->removeWidget(body());
    body()->setObjectName(QStringLiteral("TabSheet1"));
    pages->addWidget(body());
    pages->addWidget(buildRightsPage());
    pages->setCurrentIndex(0);
    windowLayout()->addWidget(pages);
}

// The page is returned without a parent; adding it to the stack gives it its owner.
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
    rightsUserEdit = new QLineEdit;
    rightsUserEdit->setObjectName(QStringLiteral("cxDBTextEdit3"));
    rightsUserEdit->setReadOnly(true);
    whoRow->addWidget(rightsUserEdit, 1);
    column->addWidget(who);

    auto *title = new QLabel(QStringLiteral("HAK AKSES"));
    title->setObjectName(QStringLiteral("RzPanel2"));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(30);
    title->setStyleSheet(QStringLiteral("font-weight: bold; background: #dfe8f0;"));
    column->addWidget(title);

    rightsGrid = new DBGridEh;
    rightsGrid->setObjectName(QStringLiteral("cxGrid1"));
    rightsGrid->addColumn({QStringLiteral("caption_menu"), QStringLiteral("Menu"), 280});
    rightsGrid->addColumn({kIsVisible, QStringLiteral("Hak Akses"), 80, GridFormat::Bool, false, true});
    rightsGrid->setRowHeight(30);
    rightsGrid->horizontalHeader()->setMinimumHeight(30);
    rightsGrid->setDataSource(rightsSource);
    // The tick value from the signal is ignored, because rightTicked works out the new state from
    // the dataset row.
    connect(rightsGrid, &DBGridEh::tickToggled, this,
            [this](int row, const QString &field, bool) { rightTicked(row, field); });
    column->addWidget(rightsGrid, 1);

    // "Kembali" at the right edge of a bar like the pattern's.
    backButton = newBarButton(QStringLiteral("RzBitBtn1"), QStringLiteral("Kembali"));
    connect(backButton, &QPushButton::clicked, this, [this] { backToAccounts(); });
    auto *bar = new QWidget;
    bar->setFixedHeight(57);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(6, 4, 6, 4);
    barRow->addWidget(backButton, 0, Qt::AlignRight);
    column->addWidget(bar);
    return page;
}

// pwd is left out on purpose of the listing, so the rows behind the grid do not carry it; the list
// is limited to the session's school.
MasterDataWindow::ListQuery Tfotoritasuser::listQuery() const
{
    return {QStringLiteral("select kode, kodesekolah, usr, nama from tuser where kodesekolah = $1 "
                           "order by kode"),
            {session().school}};
}

// Without this, text left in the box could be saved as the password of another account.
void Tfotoritasuser::editingStarted()
{
    passwordEdit->clear();
}

// Takes the values from the editors and ignores the map it is given. A null kode becomes 0, and a
// result of 0 from save counts as failure.
bool Tfotoritasuser::writeRow(const QVariant &kode, const QVariantMap &)
{
    const Account account{kode.toLongLong(), userNameEdit->text(), nameEdit->text(),
                          passwordEdit->text()};
    return AccountStore(context().connection(), session().school).save(account) != 0;
}

// Once written (also when told so late) or cancelled, the typed password goes.
void Tfotoritasuser::editingEnded()
{
    passwordEdit->clear();
}

bool Tfotoritasuser::deleteRow(const QVariant &kode)
{
    return AccountStore(context().connection(), session().school).remove(kode.toLongLong());
}

// The school keeps at least one account, so that someone can still log in.
bool Tfotoritasuser::confirmDelete()
{
    // Counted in the database rather than in the loaded list, so accounts added elsewhere since
    // then are included.
    const qint64 accounts =
        context()
            .connection()
            .query(QStringLiteral("select count(*) from tuser where kodesekolah = $1"),
                   {session().school})
            .scalar()
            .toLongLong();
    if (accounts == 1) {
        // The answer is not used: with one account left the delete stops either way. With two or
        // more, the pattern's own question follows.
        Messages::confirm(QStringLiteral("Silahkan Buat User Dahulu?"));
        return false;
    }
    return MasterDataWindow::confirmDelete();
}

// Reads usr and pwd from the table, since the list has no pwd, and applies the same test as the
// login. An account that is gone or belongs to another school gives false.
bool Tfotoritasuser::isDefaultAdministrator(qint64 user) const
{
    const RowSet row = context().connection().query(
        QStringLiteral("select usr, pwd from tuser where kode = $1 and kodesekolah = $2"),
        {user, session().school});
    return !row.isEmpty()
           && LoginRights::isDefaultAdministrator(row.value(0, QStringLiteral("usr")).toString(),
                                                  row.value(0, QStringLiteral("pwd")).toString(),
                                                  session().settings);
}

void Tfotoritasuser::openRights()
{
    if (rows->currentRow() < 0)
        return;
    const qint64 user = rows->asInt(QStringLiteral("kode"));
    const QString name = rows->asString(QStringLiteral("nama"));
    guarded([&] {
        // This account gets every group at login without its tmenu rows being read, so ticks set
        // here would have no effect.
        if (isDefaultAdministrator(user)) {
            Messages::information(QStringLiteral("User admin tidak bisa diupdate"));
            return;
        }
        // Set before loadRights, which uses it as the query parameter.
        m_rightsUser = user;
        rightsUserEdit->setText(name);
        pages->setCurrentIndex(1);
        loadRights();
        // An account opened for the first time has no rows, so a set is generated from the menu
        // and read back. Accounts that already have rows keep them unchanged.
        if (rights->isEmpty()) {
            AccountStore(context().connection(), session().school).generateRights(user, menuRights());
            loadRights();
        }
    });
}

void Tfotoritasuser::loadRights()
{
    OpenQuery(context().connection(), rightsSource,
              QStringLiteral("select kode, kodeusr, name_menu, caption_menu, isvisible, lvl "
                             "from tmenu where kodeusr = $1 order by kode"),
              {m_rightsUser});
}

void Tfotoritasuser::rightTicked(int row, const QString &field)
{
    // Ignores ticks in other columns and row numbers outside the loaded rights.
    if (field != kIsVisible || row < 0 || row >= rights->recordCount())
        return;
    const qint64 kode = rights->valueAt(row, QStringLiteral("kode")).toLongLong();
    // The new state is the opposite of the loaded one: a row holding true is written as false.
    const bool visible = !rights->valueAt(row, kIsVisible).toBool();
    rightsGrid->setUpdatesEnabled(false);
    guarded([&] {
        AccountStore(context().connection(), session().school).setRight(m_rightsUser, kode, visible);
    });
    // A separate guarded call, so the rows are read again even after a write that failed with a
    // handled error, and the grid shows what is stored.
    guarded([this] { loadRights(); });
    // Reloading can move the current row, so it is put back on the ticked one before painting
    // resumes.
    rights->setCurrentRow(row);
    rightsGrid->setUpdatesEnabled(true);
}

// Nothing needs saving here, because each tick was written when it was made.
void Tfotoritasuser::backToAccounts()
{
    pages->setCurrentIndex(0);
}
