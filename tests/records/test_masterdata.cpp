// The master-data pattern over every member built on it here: what each
// state shows, the connection check, the required names, how rows are
// stored, deleting (also of rows still in use), names that are already
// taken, rows that are no longer the school's, saves told stored late, and
// closing while loading.
#include "atonce.h"
#include "storedlater.h"
#include "testcontext.h"
#include "testdb.h"
#include "tests/records/studentfixture.h"

#include "app/uotoritasuser.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/masterdatastore.h"
#include "kit/messages.h"
#include "records/umjurusan.h"
#include "records/umkelas.h"
#include "records/umruang.h"
#include "records/umthnpelajaran.h"
#include "records/uskelas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using Window = MasterDataWindow;

// What a test needs to know of one member.
struct Member {
    // Used only to label rows in the test tables; tests reach a member by its index in members(),
    // never by this text.
    QString name;
    // Gives a bare pointer from new that the caller must own; Fixture::open() and the tests put it
    // straight into a unique_ptr.
    std::function<Window *(const WindowContext &)> make;
    // Pasted into SQL with arg(), not bound as a parameter, so it must be a plain table name.
    // Tests also compare it with "tuser" to single out the user accounts.
    QString table;
    QString nameField;      // the column a typed name lands in; empty: none
    QString emptyMessage;   // "Simpan" with nothing required filled in
    // True when rows carry kodesekolah and are counted for one school; false when the table is
    // shared by all schools, where the row with kode 0 is left out instead.
    bool perSchool;
    // Height the edit panel must have while a row is being edited; view() reports it and
    // editingView() expects it. Outside an edit the height is 0.
    int editHeight;
    // Fills the required boxes of a new or changed row.
    std::function<void(Window *, const QString &)> fill;
};

// The box is looked up by object name anywhere below the window, so a member with this fill needs
// a QLineEdit of exactly that name.
void typeName(Window *w, const QString &text)
{
    w->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit1"))->setText(text);
}

// The same text goes into both boxes, which is why storedLater() expects an account to be named
// "Terlambat, Terlambat" in the message.
void typeUser(Window *w, const QString &text)
{
    typeName(w, text);
    w->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit2"))->setText(text);
}

// A level is what a class needs; blank text means none chosen. Any other
// text chooses another level than the box shows (the last one when none).
void chooseLevel(Window *w, const QString &text)
{
    // The cast is unchecked, so this fill may be paired only with Tfskelas in members().
    auto *level = static_cast<Tfskelas *>(w)->levelBox;
    // With three levels and none chosen (index -1) this picks index 2; from index 2 the next call
    // picks (2 + 1) % 3 = 0. Getting a different level each time needs at least two levels, as
    // with one the result is (0 + 1) % 1 = 0 again.
    if (text.trimmed().isEmpty())
        level->clearChoice();
    else
        level->setCurrentIndex(level->currentIndex() < 0 ? level->count() - 1
                                                         : (level->currentIndex() + 1) % level->count());
}

// Wraps a window class's constructor so that members() can hold windows of different classes
// behind one function type.
template <typename T> std::function<Window *(const WindowContext &)> maker()
{
    return [](const WindowContext &c) { return new T(c); };
}

// The order matters: tests use index 0 for academic years, 1 to 3 for levels, majors and rooms, 4
// for Tfskelas and 5 for accounts. Add a new member at the end, or adjust takenNameRefused_data(),
// deleteAsked_data(), deleteOfRowInUseRefusedByServer_data(), storedLater_data(),
// academicYearNeverDeleted() and closedWhileLoading().
const QList<Member> &members()
{
    // Static, so the entries live until the program ends; Fixture keeps a reference to one of
    // them.
    static const QList<Member> list = {
        {"Tfmthnpelajaran", maker<Tfmthnpelajaran>(), "tmthnpelajaran", "thnpelajaran",
         "Isikan Thn Pelajaran", false, 80, typeName},
        {"Tfmkelas", maker<Tfmkelas>(), "tmkelas", "kelas", "Isikan Kelas", true, 80, typeName},
        {"Tfmjurusan", maker<Tfmjurusan>(), "tmjurusan", "jurusan", "Isikan Jurusan", true, 80,
         typeName},
        {"Tfmruang", maker<Tfmruang>(), "tmruang", "ruang", "Isikan Ruang", true, 80, typeName},
        {"Tfskelas", maker<Tfskelas>(), "tskelas", QString(), "Pilih Kelas", true, 169, chooseLevel},
        {"Tfotoritasuser", maker<Tfotoritasuser>(), "tuser", "usr", "Isikan User Name", true, 173,
         typeUser},
    };
    return list;
}

// Gives a test one row per member that keep accepts, or per member when keep is empty. The column
// holds the index in the full list, also when some are filtered out, so Member need not be known
// to Qt's meta type system.
void addMemberRows(const std::function<bool(const Member &)> &keep = {})
{
    QTest::addColumn<int>("member");
    for (int i = 0; i < members().size(); ++i)
        if (!keep || keep(members()[i]))
            QTest::newRow(qPrintable(members()[i].name)) << i;
}

// A database with the demo school, or with an empty school; the context on it.
struct Fixture {
    // Declared before the context, so it is made first and destroyed last.
    TestDb db;
    TestContext context;
    const Member &m;

    // Without rows a new school is made rather than the demo loaded, so the member's list starts
    // empty while the school itself exists.
    Fixture(const Member &member, bool withRows) : m(member)
    {
        if (withRows) {
            db.loadDemo();
            context.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
            return;
        }
        StudentFixture::addSchool(QStringLiteral("KOSONG"));
        context.useSchool(QStringLiteral("KOSONG"));
        // Must follow useSchool(), since school() reads the session. It clears the school's
        // accounts so that the user window starts with no rows either, as emptyList() expects.
        Connection::instance().exec("delete from tuser where kodesekolah = $1", {school()});
    }
    // Undoes cutConnection() even when a check fails halfway through a test. The body runs before
    // the members are destroyed, so db is still there to give its parameters.
    ~Fixture() { Connection::instance().setParams(db.params()); }

    qint64 school() { return context.session().school; }
    // Showing the window starts its list load, and wait() lets a test begin with the list filled.
    // A failure ends the program through qFatal because QVERIFY returns without a value and cannot
    // be used in a function that gives one.
    std::unique_ptr<Window> open()
    {
        std::unique_ptr<Window> w(m.make(context));
        w->show();
        if (!w->loader->wait())
            qFatal("list load did not end");
        return w;
    }
    // Starts with a blank and always holds a "where", so it can follow the table name directly and
    // be extended with "and ...". For school 7 it gives " where kodesekolah = 7"; for the shared
    // table " where kode <> 0".
    QString scope()
    {
        return m.perSchool ? QStringLiteral(" where kodesekolah = %1").arg(school())
                           : QStringLiteral(" where kode <> 0");
    }
    // Counts in the database, not in the window, so that tests can hold the list against what is
    // really stored.
    qint64 stored()
    {
        return Connection::instance()
            .query(QStringLiteral("select count(*) from %1%2").arg(m.table, scope()))
            .scalar()
            .toLongLong();
    }
    // The newest row of the member's table.
    RowSet newest() const
    {
        // The highest kode counts as the newest, over the whole table and not just the current
        // school. Reading it right after a save is sound only while nothing else adds rows.
        return Connection::instance().query(
            QStringLiteral("select * from %1 order by kode desc limit 1").arg(m.table));
    }
    // Adds a row through the window and makes it the list's current row; gives its kode.
    QVariant addRow(Window *w, const QString &text)
    {
        w->add();
        m.fill(w, text);
        w->save();
        const QVariant kode = newest().value(0, "kode");
        // A save reloads the list and leaves it on its first row, so the new row has to be looked
        // up before a test can edit or delete it.
        if (!w->rows->locate(QStringLiteral("kode"), kode))
            qFatal("the added row is not listed");
        return kode;
    }
    // The whole stored row, as text.
    QString row(const QVariant &kode) const
    {
        // Casting the whole record to text lets one string comparison show a change in any column.
        return Connection::instance()
            .query(QStringLiteral("select t::text from %1 t where kode = $1").arg(m.table), {kode})
            .scalar()
            .toString();
    }
};

// Nothing listens on port 1, so every statement and the check fail.
void cutConnection()
{
    // Changes the shared Connection that the windows use, so the effect lasts until setParams() is
    // called again, by the test or by Fixture's destructor.
    Connection::instance().setParams({QStringLiteral("127.0.0.1"), QStringLiteral("1"),
                                      QStringLiteral("x"), QStringLiteral("x"), QString()});
}

QString look(const QPushButton *b)
{
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false
    // because of a parent that is not shown. A hidden button reads "hidden" whether or not it is
    // enabled.
    return b->isHidden() ? QStringLiteral("hidden") : b->isEnabled() ? QStringLiteral("on")
                                                                      : QStringLiteral("off");
}

// The buttons, the list and the edit area as one line.
QString view(Window *w)
{
    // Lets pending layout and queued signals run first, since the panel's height and the buttons
    // may still be about to change.
    QCoreApplication::processEvents();
    // Only some windows have this button. Where it exists it must follow "Edit"; if not, the text
    // returned matches no expected view, so the comparison fails and prints the reason.
    if (auto *menu = w->findChild<QPushButton *>(QStringLiteral("btnmenu")))
        if (look(menu) != look(w->editButton))
            return QStringLiteral("\"Hak Akses\" differs from \"Edit\"");
    // The first arg() fills %1 to %7 in one go, and the second then fills %8, the only place left.
    return QStringLiteral("Tambah %1, Simpan %2, Edit %3, Batal %4, Hapus %5, Keluar %6, list %7, "
                          "edit area %8")
        .arg(look(w->addButton), look(w->saveButton), look(w->editButton), look(w->cancelButton),
             look(w->deleteButton), look(w->closeButton),
             w->grid->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(w->editPanel->height());
}

// After a failed check: "Tambah" tries the server again.
const QString kUnavailable = QStringLiteral(
    "Tambah on, Simpan hidden, Edit off, Batal hidden, Hapus off, Keluar on, list off, edit area 0");
const QString kBrowsingRows = QStringLiteral(
    "Tambah on, Simpan hidden, Edit on, Batal hidden, Hapus on, Keluar on, list on, edit area 0");
// Differs from kBrowsingRows only in "Edit" and "Hapus", which need a row to act on. The list
// stays on, which sets it apart from kUnavailable.
const QString kBrowsingEmpty = QStringLiteral(
    "Tambah on, Simpan hidden, Edit off, Batal hidden, Hapus off, Keluar on, list on, edit area 0");
// Only "Simpan" and "Batal" can be used during an edit, and the list is off, so the row being
// edited cannot be swapped by clicking another. The height is the member's editHeight, for example
// 169 for Tfskelas.
QString editingView(int height)
{
    return QStringLiteral("Tambah hidden, Simpan on, Edit hidden, Batal on, Hapus hidden, "
                          "Keluar hidden, list off, edit area %1").arg(height);
}

// Reply to the next confirmation. The responder reads it when the question is asked, so a test
// sets it just before the action; init() puts it back to "Yes".
QString answer = QStringLiteral("Yes");

qint64 count(const QString &sql, const QVariantList &params = {})
{
    return Connection::instance().query(sql, params).scalar().toLongLong();
}

// What the edit area's boxes show, top to bottom.
QStringList boxes(Window *w)
{
    QStringList shown;
    for (QWidget *box : w->editPanel->findChildren<QWidget *>()) {
        // An editable combo box contains a line edit of its own. Skipping line edits whose parent
        // is a combo box keeps such a box from being listed twice.
        if (auto *line = qobject_cast<QLineEdit *>(box); line && !qobject_cast<QComboBox *>(box->parent()))
            shown << line->text();
        else if (auto *choice = qobject_cast<QComboBox *>(box))
            shown << choice->currentText();
    }
    return shown;
}

} // namespace

// Qt Test pairs each test with the slot of the same name ending in _data and runs it once per row
// given there. Each test makes its own TestDb, directly or through Fixture, and finds a window's
// state through view(), its rows through stored() and its messages through Messages.
class TestMasterData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        // Answers in place of the user, so no test stops at a dialog. Only confirmations get the
        // reply in answer; other kinds get an empty string.
        Messages::setResponder([](const Messages::Shown &s) {
            return s.kind == Messages::Kind::Confirmation ? answer : QString();
        });
    }
    // Runs before each data row. Shown messages pile up, and tests compare the whole list, so
    // those of an earlier row must go first.
    void init()
    {
        Messages::clearShown();
        answer = QStringLiteral("Yes");
    }

    void emptyList_data() { addMemberRows(); }
    void emptyList()
    {
        QFETCH(int, member);
        Fixture f(members()[member], false);
        auto w = f.open();
        QCOMPARE(w->rows->recordCount(), 0);
        QCOMPARE(view(w.get()), kBrowsingEmpty);
        // With no current row a double click must not open an edit.
        w->editOnDoubleClick();
        QCOMPARE(w->viewState(), Window::ViewState::Browsing);
        QVERIFY(w->busyIndicator->isHidden());
    }

    void rowsListed_data() { addMemberRows(); }
    void rowsListed()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        auto w = f.open();
        // Makes sure the demo has rows for this member; otherwise the comparisons below would pass
        // with 0 on both sides.
        QVERIFY(f.stored() > 0);
        QCOMPARE(w->rows->recordCount(), f.stored());
        QCOMPARE(w->grid->model()->rowCount(), f.stored());
        QCOMPARE(view(w.get()), kBrowsingRows);
        if (!f.m.nameField.isEmpty()) {
            const RowSet first = Connection::instance().query(
                QStringLiteral("select %1 from %2%3 order by kode limit 1")
                    .arg(f.m.nameField, f.m.table, f.scope()));
            // The query takes the row with the lowest kode in scope, so this also checks that the
            // list begins with that row.
            QCOMPARE(w->grid->cellText(0, f.m.nameField), first.scalar().toString());
        }
    }

    void addThenCancel_data() { addMemberRows(); }
    void addThenCancel()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        auto w = f.open();
        const int before = w->rows->recordCount();
        w->add();
        QCOMPARE(view(w.get()), editingView(f.m.editHeight));
        f.m.fill(w.get(), QStringLiteral("Batal Saja"));
        w->cancelEdit();
        QCOMPARE(view(w.get()), kBrowsingRows);
        QCOMPARE(w->rows->recordCount(), before);
        // The list count from before the edit is held against the database, so a row written by
        // "Tambah" itself would show here even though the list looks right.
        QCOMPARE(f.stored(), qint64(before));

        w->editOnDoubleClick();   // the same as "Edit"
        QCOMPARE(view(w.get()), editingView(f.m.editHeight));
        // Adding and changing look the same in view(); only isInserting() tells them apart.
        QVERIFY(!w->isInserting());
    }

    void connectionCheckFails_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("when");
        // Five moments for each of the six members give 30 rows.
        for (int i = 0; i < members().size(); ++i)
            for (const char *when : {"opening", "Tambah", "Edit", "Batal", "Simpan"})
                QTest::addRow("%s %s", qPrintable(members()[i].name), when) << i << when;
    }
    void connectionCheckFails()
    {
        QFETCH(int, member);
        QFETCH(QString, when);
        Fixture f(members()[member], true);
        const qint64 before = f.stored();
        std::unique_ptr<Window> w;
        if (when == QLatin1String("opening")) {
            // Cut before the window exists. It is built without open() so that the test can see
            // that show() starts no load when the check fails.
            cutConnection();
            w.reset(f.m.make(f.context));
            w->show();
            QVERIFY(!w->loader->isRunning());
        } else {
            w = f.open();
            // "Batal" and "Simpan" are available only during an edit, so one is opened while the
            // server still answers. The other two start from the plain list.
            if (when != QLatin1String("Tambah") && when != QLatin1String("Edit")) {
                w->add();
                f.m.fill(w.get(), QStringLiteral("Hilang"));
            }
            cutConnection();
            if (when == QLatin1String("Tambah"))
                w->add();
            else if (when == QLatin1String("Edit"))
                w->edit();
            else if (when == QLatin1String("Batal"))
                w->cancelEdit();
            else
                w->save();
        }
        // Exactly one warning, so a failed check must not be followed by a second message from the
        // action itself.
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{"Koneksi ke server Terputus!"});
        QCOMPARE(view(w.get()), kUnavailable);
        QCOMPARE(w->rows->recordCount(), 0);
        QVERIFY(w->closeButton->isEnabled());

        // Once the server is back, "Tambah" brings the list back.
        Connection::instance().setParams(f.db.params());
        // Refreshing the view alone must not leave the unavailable state, even though the server
        // can be reached again.
        w->updateView();
        QCOMPARE(view(w.get()), kUnavailable);
        Messages::clearShown();
        // From the unavailable state "Tambah" loads the list instead of opening an edit, so
        // browsing and not editing is expected after it.
        w->add();
        QVERIFY(w->loader->wait());
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(view(w.get()), kBrowsingRows);
        QCOMPARE(w->rows->recordCount(), before);
        // The row typed as "Hilang" must not have been stored, neither by the failed "Simpan" nor
        // on reconnecting.
        QCOMPARE(f.stored(), before);
    }

    void blankNameRefused_data() { addMemberRows(); }
    void blankNameRefused()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        auto w = f.open();
        const qint64 before = f.stored();
        w->add();
        // Blanks alone count as not filled in. For Tfskelas the same text makes chooseLevel()
        // clear the choice, so each member gets its own emptyMessage.
        f.m.fill(w.get(), QStringLiteral("   "));
        w->save();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{f.m.emptyMessage});
        QCOMPARE(view(w.get()), editingView(f.m.editHeight));
        QCOMPARE(f.stored(), before);
    }

    void nameStoredAsTyped_data()
    {
        addMemberRows([](const Member &m) { return !m.nameField.isEmpty(); });
    }
    void nameStoredAsTyped()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        auto w = f.open();
        w->add();
        f.m.fill(w.get(), QStringLiteral("  Baru  "));
        w->save();
        QCOMPARE(view(w.get()), kBrowsingRows);
        // The blanks are kept in the stored name, although they are ignored when names are
        // compared for being taken, as takenNameRefused() shows.
        QCOMPARE(f.newest().value(0, f.m.nameField).toString(), QStringLiteral("  Baru  "));
        QCOMPARE(w->rows->currentRow(), 0);   // the reloaded list's first row
        QCOMPARE(w->rows->recordCount(), f.stored());
    }

    void newRowStampedChangedRowKeepsSchool_data()
    {
        addMemberRows([](const Member &m) { return m.perSchool; });
    }
    void newRowStampedChangedRowKeepsSchool()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        auto w = f.open();
        w->add();
        QVERIFY(w->isInserting());
        f.m.fill(w.get(), QStringLiteral("Baru"));
        w->save();
        const RowSet added = f.newest();
        QCOMPARE(added.value(0, "kodesekolah").toLongLong(), f.school());
        // Looked up again because the list now stands on its first row, and the edit below must
        // open the added one.
        QVERIFY(w->rows->locate(QStringLiteral("kode"), added.value(0, "kode")));

        // A changed row keeps its school.
        w->edit();
        QVERIFY(!w->isInserting());
        // For Tfskelas the text itself is not stored; it moves the box to another level, so
        // kodekelas is compared instead of a name.
        f.m.fill(w.get(), QStringLiteral("Ubah"));
        w->save();
        QCOMPARE(view(w.get()), kBrowsingRows);
        // The same newest kode as before shows that the row was updated and not stored a second
        // time.
        QCOMPARE(f.newest().value(0, "kode"), added.value(0, "kode"));
        QCOMPARE(f.newest().value(0, "kodesekolah").toLongLong(), f.school());
        if (!f.m.nameField.isEmpty())
            QCOMPARE(f.newest().value(0, f.m.nameField).toString(), QStringLiteral("Ubah"));
        else
            QVERIFY(f.newest().value(0, "kodekelas") != added.value(0, "kodekelas"));
    }

    // The list still shows a row that has since gone to another school (a
    // stale key): neither "Simpan" nor "Hapus" touches it.
    void rowOfAnotherSchoolUntouched_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("action");
        for (int i = 0; i < members().size(); ++i)
            if (members()[i].perSchool)
                for (const char *action : {"Simpan", "Hapus"})
                    QTest::addRow("%s %s", qPrintable(members()[i].name), action) << i << action;
    }
    void rowOfAnotherSchoolUntouched()
    {
        QFETCH(int, member);
        QFETCH(QString, action);
        Fixture f(members()[member], true);
        auto w = f.open();
        const QVariant kode = f.addRow(w.get(), QStringLiteral("Pindah"));
        // Done by a direct statement, so the window does not learn of it and its list keeps the
        // key of a row that now belongs to the school "LAIN".
        Connection::instance().exec(QStringLiteral("update %1 set kodesekolah = $1 where kode = $2")
                                        .arg(f.m.table),
                                    {StudentFixture::addSchool(QStringLiteral("LAIN")), kode});
        // Taken after the move, so it already holds the new school; any later write to the row
        // would make it differ.
        const QString before = f.row(kode);
        if (f.m.table == QLatin1String("tuser"))   // so "Hapus" does not stop at the last account
            Connection::instance().exec("insert into tuser (kodesekolah, usr) values ($1, 'kedua')",
                                        {f.school()});

        if (action == QLatin1String("Simpan")) {
            w->edit();
            f.m.fill(w.get(), QStringLiteral("Ubah"));
            w->save();
        } else {
            w->remove();
        }
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{"Data sudah tidak ada"});
        QCOMPARE(f.row(kode), before);
        QCOMPARE(view(w.get()), kBrowsingRows);
        QVERIFY(!w->rows->locate(QStringLiteral("kode"), kode));   // the list is reloaded
    }

    // A name already stored, in another letter case and with blanks around
    // it, is refused by the server; the edit stays open with what was typed,
    // to be corrected.
    void takenNameRefused_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("taken");      // added first unless the demo has it
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("adding");
        // Tfskelas, index 4, is not here because it has no name column. In each case both texts
        // agree once trimmed and lowered: "X" and " x " both become "x".
        const struct {
            int member;
            const char *taken, *typed, *message;
        } cases[] = {
            {0, "2026/2027", " 2026/2027 ", "Thn Pelajaran sudah ada"},
            {1, "X", " x ", "Kelas sudah ada"},
            {2, "IPA", "ipa ", "Jurusan sudah ada"},
            {3, "1", " 1", "Ruang sudah ada"},
            {5, "kasir1", "KASIR1 ", "Nama user sudah dipakai"},
        };
        for (const auto &c : cases)
            for (bool adding : {true, false})
                QTest::addRow("%s %s", qPrintable(members()[c.member].name), adding ? "Tambah" : "Edit")
                    << c.member << c.taken << c.typed << c.message << adding;
    }
    void takenNameRefused()
    {
        QFETCH(int, member);
        QFETCH(QString, taken);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, adding);
        Fixture f(members()[member], true);
        auto w = f.open();
        // Compares names without case or outer blanks. For levels of school 7 it reads: select
        // count(*) from tmkelas where kodesekolah = 7 and lower(btrim(kelas)) = $1.
        const QString sameName = QStringLiteral("select count(*) from %1%2 and lower(btrim(%3)) = $1")
                                     .arg(f.m.table, f.scope(), f.m.nameField);
        if (count(sameName, {taken.toLower()}) == 0) {
            w->add();
            f.m.fill(w.get(), taken);
            w->save();
            QCOMPARE(view(w.get()), kBrowsingRows);
        }
        QCOMPARE(count(sameName, {taken.toLower()}), 1);
        const qint64 before = f.stored();
        if (adding) {
            w->add();
        } else {
            // Another row than the one with the name.
            int other = 0;
            // Stops at the first row with a different name, so the list must hold at least one;
            // editing the row that has the name would be no conflict.
            while (w->rows->valueAt(other, f.m.nameField).toString().trimmed().toLower() == taken.toLower())
                ++other;
            w->rows->setCurrentRow(other);
            w->edit();
        }
        // Used only in the "Edit" case, to show that the refused save left the stored row as it
        // was.
        const QString shownBefore = f.row(w->rows->value(QStringLiteral("kode")));
        f.m.fill(w.get(), typed);
        w->save();

        QCOMPARE(Messages::shownTexts(Messages::Kind::Error), QStringList{message});
        // The details carry PostgreSQL's own text for a broken unique constraint, so the refusal
        // came from the server and not from a check in the window.
        QVERIFY(Messages::shownDetails(Messages::Kind::Error)[0].contains(QStringLiteral("duplicate key")));
        QCOMPARE(view(w.get()), editingView(f.m.editHeight));
        QCOMPARE(w->isInserting(), adding);
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit1"))->text(), typed);
        QCOMPARE(f.stored(), before);
        QCOMPARE(count(sameName, {taken.toLower()}), 1);
        if (!adding)
            QCOMPARE(f.row(w->rows->value(QStringLiteral("kode"))), shownBefore);

        // Corrected, it is stored.
        f.m.fill(w.get(), QStringLiteral("Koreksi"));
        // Saves the same edit that was refused, without reopening it. Adding must now give one row
        // more, changing none.
        w->save();
        QCOMPARE(view(w.get()), kBrowsingRows);
        QCOMPARE(f.stored(), before + (adding ? 1 : 0));
        QCOMPARE(count(sameName, {QStringLiteral("koreksi")}), 1);
    }

    // Two clerks store the same name at the same instant: one row, one refusal.
    void sameNameAtOnce_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("perSchool");
        QTest::addColumn<QString>("message");
        QTest::newRow("majors") << "tmjurusan" << "jurusan" << true << "Jurusan sudah ada";
        QTest::newRow("academic years") << "tmthnpelajaran" << "thnpelajaran" << false
                                        << "Thn Pelajaran sudah ada";
    }
    void sameNameAtOnce()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(bool, perSchool);
        QFETCH(QString, message);
        TestDb db;
        db.loadDemo();
        TestContext context;
        context.useSchool(QStringLiteral("DEMO"));
        // The shared table has no school, so 0 is passed for it.
        const qint64 school = perSchool ? context.session().school : 0;
        // One connection each, because PostgreSQL runs the statements of a single connection one
        // after another and the two inserts would never meet.
        Connection first(db.params()), second(db.params());
        // Checked beforehand, so that a connection that cannot be made is not taken for a refused
        // name.
        QVERIFY(first.ping() && second.ping());
        // One entry per task: null for the one that got through, the message for the one refused.
        // "Baru 1" and " BARU 1" both reduce to "baru 1", so only one may be stored, whichever
        // comes first.
        const QList<QString> refused = runAtOnce({
            [&] { MasterDataStore(first, table, school).insert({{field, QStringLiteral("Baru 1")}}); },
            [&] { MasterDataStore(second, table, school).insert({{field, QStringLiteral(" BARU 1")}}); },
        });
        QCOMPARE(refused.count(QString()), 1);
        QVERIFY(refused.contains(message));
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where lower(btrim(%2)) = 'baru 1'")
                                   .arg(table, field)),
                 1);
    }

    void deleteAsked_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("reply");
        for (int i = 1; i < members().size(); ++i)   // every member that deletes
            for (const char *reply : {"Yes", "No", ""})
                QTest::addRow("%s answer '%s'", qPrintable(members()[i].name), reply) << i << reply;
    }
    void deleteAsked()
    {
        QFETCH(int, member);
        QFETCH(QString, reply);
        Fixture f(members()[member], true);
        auto w = f.open();
        f.addRow(w.get(), QStringLiteral("Sementara"));
        const qint64 before = f.stored();
        answer = reply;
        w->remove();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Confirmation), QStringList{"Anda Ingin Hapus Data?"});
        // Every reply other than "No" is expected to delete the row.
        const bool deleted = reply != QLatin1String("No");
        QCOMPARE(f.stored(), before - (deleted ? 1 : 0));
        QCOMPARE(w->rows->recordCount(), f.stored());
        QCOMPARE(view(w.get()), kBrowsingRows);
    }

    void deletingLastRowLeavesEmptyList_data()
    {
        // Academic years are left out because they are never deleted, and accounts because "Hapus"
        // stops at the last one.
        addMemberRows([](const Member &m) { return m.perSchool && m.table != "tuser"; });
    }
    void deletingLastRowLeavesEmptyList()
    {
        QFETCH(int, member);
        Fixture f(members()[member], false);
        auto w = f.open();
        w->add();
        f.m.fill(w.get(), QStringLiteral("Satu-satunya"));
        w->save();
        QCOMPARE(view(w.get()), kBrowsingRows);
        w->remove();
        QCOMPARE(f.stored(), 0);
        QCOMPARE(view(w.get()), kBrowsingEmpty);
    }

    // Levels, majors and rooms hang in classes, classes in placements.
    void deleteOfRowInUseRefusedByServer_data()
    {
        // The filter gives levels, majors and rooms. The table of Tfskelas starts with "ts", so
        // that member is added by hand with its index, 4.
        addMemberRows([](const Member &m) { return m.table.startsWith("tm") && m.perSchool; });
        QTest::newRow("Tfskelas") << 4;
    }
    void deleteOfRowInUseRefusedByServer()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        auto w = f.open();
        const qint64 before = f.stored();
        // Acts on the row the list stands on after loading, so the demo's first row of each of
        // these members has to be in use.
        w->remove();
        const QStringList errors = Messages::shownTexts(Messages::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("Data tidak bisa dihapus: masih dipakai di ")),
                 qPrintable(errors[0]));
        // PostgreSQL names the foreign key in its error, which shows that the server refused the
        // delete and the window only worded the message.
        QVERIFY(Messages::shownDetails(Messages::Kind::Error)[0].contains(QStringLiteral("foreign key")));
        QCOMPARE(f.stored(), before);
        QCOMPARE(w->rows->recordCount(), before);
        QCOMPARE(view(w.get()), kBrowsingRows);
    }

    void academicYearNeverDeleted_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("Yes") << "Yes";
        QTest::newRow("No") << "No";
    }
    void academicYearNeverDeleted()
    {
        QFETCH(QString, reply);
        Fixture f(members()[0], true);
        auto w = f.open();
        QVERIFY(!w->rows->locate(QStringLiteral("kode"), 0LL));   // year 0 is not listed
        w->add();
        // A year just added is used nowhere, so if it stays, that is the window's rule and not a
        // foreign key at work.
        typeName(w.get(), QStringLiteral("2030/2031"));
        w->save();
        const qint64 before = f.stored();
        answer = reply;
        w->remove();
        // The window asks, yet both replies must leave the year in place; the reply changes
        // nothing.
        QCOMPARE(Messages::shownTexts(Messages::Kind::Confirmation),
                 QStringList{"Anda Tidak Bisa Menghapus Data Thn pelajaran?"});
        QCOMPARE(f.stored(), before);
        QCOMPARE(w->rows->recordCount(), before);
    }

    // A save whose outcome the server tells only after the deadline (here
    // told stored by hand: a row with no witness would not be told so):
    // once stored, the window is as after its own "Simpan" or "Hapus": the
    // edit closed, the list read again with the row as stored (or without
    // it), the password box emptied; the message names the row. A window
    // where another row is being typed by then is left as it is.
    void storedLater_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("movedOn");
        for (int i = 0; i < members().size(); ++i) {
            // Gives 23 rows: three for academic years and four for each of the other five members.
            for (const char *action : {"Tambah", "Edit", "Hapus"})
                if (i > 0 || QLatin1String(action) != QLatin1String("Hapus"))   // years are never deleted
                    QTest::addRow("%s %s", qPrintable(members()[i].name), action) << i << action << false;
            QTest::addRow("%s Tambah, another row typed meanwhile", qPrintable(members()[i].name))
                << i << "Tambah" << true;
        }
    }
    void storedLater()
    {
        QFETCH(int, member);
        QFETCH(QString, action);
        QFETCH(bool, movedOn);
        Fixture f(members()[member], true);
        auto w = f.open();
        // "Edit" and "Hapus" get a row of their own, added while saves still end normally. For
        // "Tambah" the key is not known until the row is stored, so it is read later.
        const QVariant added = action == QLatin1String("Tambah") ? QVariant() : f.addRow(w.get(), "Sementara");
        const int listed = w->rows->recordCount();
        // The row as the list shows it, for the message of a delete.
        const QString shownRow = f.m.table == QLatin1String("tuser") ? QStringLiteral("Sementara, Sementara")
                                 : f.m.nameField.isEmpty() ? w->rows->asString(QStringLiteral("kelas"))
                                                           : QStringLiteral("Sementara");

        // Made after addRow(), as from here on the outcome of a save stays open until
        // tellStored().
        StoredLater later(f.db);
        QString named = shownRow;
        QStringList typedAtSave;
        if (action == QLatin1String("Hapus")) {
            w->remove();
        } else {
            if (action == QLatin1String("Tambah"))
                w->add();
            else
                w->edit();
            f.m.fill(w.get(), QStringLiteral("Terlambat"));
            // Filled so that the later check for an emptied password box proves something.
            if (f.m.table == QLatin1String("tuser"))
                w->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setText(QStringLiteral("rahasia"));
            named = f.m.table == QLatin1String("tuser") ? QStringLiteral("Terlambat, Terlambat")
                    : f.m.nameField.isEmpty()         ? static_cast<Tfskelas *>(w.get())->levelBox->currentText()
                                                      : QStringLiteral("Terlambat");
            typedAtSave = boxes(w.get());
            w->save();
        }
        QVERIFY(later.isWaiting());
        // While the outcome is open, an added or changed row stays in its edit; a delete has no
        // edit to keep.
        QCOMPARE(w->viewState() == MasterDataWindow::ViewState::Editing, action != QLatin1String("Hapus"));
        QStringList typedMeanwhile;
        if (movedOn) {
            w->cancelEdit();
            w->add();
            // For Tfskelas the new edit starts with no level, so with three levels this picks
            // index 2, as the first "Tambah" did. The second fill below then moves on to index 0,
            // which makes the two edits differ.
            f.m.fill(w.get(), QStringLiteral("Lain"));
            if (boxes(w.get()) == typedAtSave)   // a level chosen anew from an empty box: the same one
                f.m.fill(w.get(), QStringLiteral("Lain"));
            typedMeanwhile = boxes(w.get());
            QVERIFY(typedMeanwhile != typedAtSave);
        }
        // Drops whatever the save itself showed, so the checks below see only what tellStored()
        // brings.
        Messages::clearShown();
        QVERIFY(later.tellStored());

        QCOMPARE(Messages::shownTexts(Messages::Kind::Information),
                 QStringList{w->windowTitle() + QStringLiteral(", ") + named
                             + QStringLiteral(": koneksi ke server sempat terputus saat menyimpan; data tersimpan.")});
        QVERIFY(Messages::shownTexts(Messages::Kind::Error).isEmpty());
        const QVariant key = action == QLatin1String("Tambah") ? f.newest().value(0, "kode") : added;
        if (movedOn) {
            QCOMPARE(view(w.get()), editingView(f.m.editHeight));
            QVERIFY(w->isInserting());
            QCOMPARE(boxes(w.get()), typedMeanwhile);
            // The row is stored by now, but the list is not read again during the other edit, so
            // neither its count nor its keys show the new row.
            QCOMPARE(w->rows->recordCount(), listed);
            QVERIFY(!w->rows->locate(QStringLiteral("kode"), key));
            return;
        }
        QCOMPARE(view(w.get()), kBrowsingRows);
        if (auto *password = w->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1")))
            QVERIFY(password->text().isEmpty());
        QCOMPARE(w->rows->recordCount(), f.stored());
        if (action == QLatin1String("Hapus")) {
            QCOMPARE(w->rows->recordCount(), listed - 1);
            QVERIFY(!w->rows->locate(QStringLiteral("kode"), key));
            return;
        }
        QCOMPARE(w->rows->recordCount(), listed + (action == QLatin1String("Tambah") ? 1 : 0));
        QVERIFY(w->rows->locate(QStringLiteral("kode"), key));
        const RowSet stored = Connection::instance().query(
            QStringLiteral("select * from %1 where kode = $1").arg(f.m.table), {key});
        // Checks the reloaded list column by column against the table. Columns the list has beyond
        // the table's own are skipped.
        for (const RowSetColumn &c : w->rows->rows().columns)
            if (stored.indexOf(c.name) >= 0)
                QCOMPARE(w->rows->value(c.name).toString(), stored.value(0, c.name).toString());
        if (!f.m.nameField.isEmpty())
            QCOMPARE(w->rows->asString(f.m.nameField), QStringLiteral("Terlambat"));
    }

    void closedWhileLoading_data() { addMemberRows(); }
    void closedWhileLoading()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        // Runs a statement first, so the shared connection is already in use when its mutex is
        // taken below.
        Connection::instance().exec("select 1");
        std::unique_ptr<Window> w(f.m.make(f.context));
        // A QPointer turns null when its object is deleted, so it can show later that the load did
        // not outlive its use.
        QPointer<BackgroundLoad> load = w->loader;
        {
            // Hold the connection so the load is still running when the window goes.
            std::lock_guard hold(Connection::instance().mutex());
            w->show();
            QVERIFY(load->isRunning());
            // While Tfskelas, index 4, loads, the shared list of levels must be disabled; the
            // other members are not held to this.
            QVERIFY(!f.context.lists()->source(SharedList::Levels)->isEnabled() || member != 4);
            // Must return while the load still waits for the mutex. A destructor that waited for
            // the load would hang, since the mutex is released only at the end of this block.
            w.reset();
        }
        // With the mutex free the load can end; this gives it up to five seconds, and
        // processEvents() then delivers what it queued for this thread.
        QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::processEvents();
        QVERIFY(!load);
        // The lists are shared through the context, so a window closed halfway must not leave one
        // disabled for the others.
        for (SharedList list : {SharedList::Levels, SharedList::Majors, SharedList::Rooms})
            QVERIFY(f.context.lists()->source(list)->isEnabled());
        QVERIFY(Messages::shown().isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMasterData)
#include "test_masterdata.moc"
