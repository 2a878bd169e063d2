// The master-data pattern over every member built on it here: what each
// state shows, the connection check, the required names, how rows are
// stored, deleting (also of rows still in use) and closing while loading.
#include "testdb.h"
#include "testsession.h"

#include "app/uotoritasuser.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/fmodul.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "records/umjurusan.h"
#include "records/umkelas.h"
#include "records/umruang.h"
#include "records/umthnpelajaran.h"
#include "records/uskelas.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using Window = MasterDataWindow;

// What a test needs to know of one member.
struct Member {
    QString name;
    std::function<Window *()> make;
    QString table;
    QString nameField;      // the column a typed name lands in; empty: none
    QString emptyMessage;   // "Simpan" with nothing required filled in
    bool perSchool;
    int editHeight;
    // Fills the required boxes of a new or changed row.
    std::function<void(Window *, const QString &)> fill;
};

void typeName(Window *w, const QString &text)
{
    w->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit1"))->setText(text);
}

void typeUser(Window *w, const QString &text)
{
    typeName(w, text);
    w->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit2"))->setText(text);
}

// A level is what a class needs; blank text means none chosen.
void chooseLevel(Window *w, const QString &text)
{
    auto *level = static_cast<Tfskelas *>(w)->cxDBLookupComboBox1;
    if (text.trimmed().isEmpty())
        level->clearChoice();
    else
        level->setCurrentIndex(level->count() - 1);
}

const QList<Member> &members()
{
    static const QList<Member> list = {
        {"Tfmthnpelajaran", [] { return new Tfmthnpelajaran; }, "tmthnpelajaran", "thnpelajaran",
         "Isikan Thn Pelajaran", false, 80, typeName},
        {"Tfmkelas", [] { return new Tfmkelas; }, "tmkelas", "kelas", "Isikan Kelas", true, 80,
         typeName},
        {"Tfmjurusan", [] { return new Tfmjurusan; }, "tmjurusan", "jurusan", "Isikan Jurusan", true,
         80, typeName},
        {"Tfmruang", [] { return new Tfmruang; }, "tmruang", "ruang", "Isikan Ruang", true, 80,
         typeName},
        {"Tfskelas", [] { return new Tfskelas; }, "tskelas", QString(), "Pilih Kelas", true, 169,
         chooseLevel},
        {"Tfotoritasuser", [] { return new Tfotoritasuser; }, "tuser", "usr", "Isikan User Name",
         true, 173, typeUser},
    };
    return list;
}

void addMemberRows(const std::function<bool(const Member &)> &keep = {})
{
    QTest::addColumn<int>("member");
    for (int i = 0; i < members().size(); ++i)
        if (!keep || keep(members()[i]))
            QTest::newRow(qPrintable(members()[i].name)) << i;
}

// A database with the demo school, or with an empty school; the session on it.
struct Fixture {
    TestDb db;
    TestSession session;
    const Member &m;

    Fixture(const Member &member, bool withRows) : m(member)
    {
        if (withRows) {
            db.loadDemo();
            session.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
            return;
        }
        auto &c = Connection::instance();
        const QVariant foundation =
            c.query("insert into tmyayasan (yayasan) values ('Yayasan Kosong') returning kode").scalar();
        c.exec("insert into tmsekolah (kodeyayasan, sekolah, idproduct) values ($1, 'Kosong', 'KOSONG')",
               {foundation});
        session.useSchool(QStringLiteral("KOSONG"));
        c.exec("delete from tuser where kodesekolah = $1", {session.idsekolah});
    }
    ~Fixture() { Connection::instance().setParams(db.params()); }

    std::unique_ptr<Window> open()
    {
        std::unique_ptr<Window> w(m.make());
        w->show();
        if (!w->backgroundLoad()->wait())
            qFatal("list load did not end");
        return w;
    }
    QString scope() const
    {
        return m.perSchool ? QStringLiteral(" where kodesekolah = %1").arg(session.idsekolah)
                           : QStringLiteral(" where kode <> 0");
    }
    qint64 stored() const
    {
        return Connection::instance()
            .query(QStringLiteral("select count(*) from %1%2").arg(m.table, scope()))
            .scalar()
            .toLongLong();
    }
    // The newest row of the member's table.
    RowSet newest() const
    {
        return Connection::instance().query(
            QStringLiteral("select * from %1 order by kode desc limit 1").arg(m.table));
    }
};

// Nothing listens on port 1, so every statement and the check fail.
void cutConnection()
{
    Connection::instance().setParams({QStringLiteral("127.0.0.1"), QStringLiteral("1"),
                                      QStringLiteral("x"), QStringLiteral("x"), QString()});
}

QString look(const QPushButton *b)
{
    return b->isHidden() ? QStringLiteral("hidden") : b->isEnabled() ? QStringLiteral("on")
                                                                      : QStringLiteral("off");
}

// The buttons, the list and the edit area as one line.
QString view(Window *w)
{
    QCoreApplication::processEvents();
    if (auto *menu = w->findChild<QPushButton *>(QStringLiteral("btnmenu")))
        if (look(menu) != look(w->btnedit))
            return QStringLiteral("\"Hak Akses\" differs from \"Edit\"");
    return QStringLiteral("Tambah %1, Simpan %2, Edit %3, Batal %4, Hapus %5, Keluar %6, list %7, "
                          "edit area %8")
        .arg(look(w->btntambah), look(w->btnsimpan), look(w->btnedit), look(w->btnbatal),
             look(w->btnhapus), look(w->btnkeluar),
             w->DBGridEh1->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(w->Panel->height());
}

const QString kUnavailable = QStringLiteral(
    "Tambah off, Simpan hidden, Edit off, Batal hidden, Hapus off, Keluar on, list off, edit area 0");
const QString kBrowsingRows = QStringLiteral(
    "Tambah on, Simpan hidden, Edit on, Batal hidden, Hapus on, Keluar on, list on, edit area 0");
const QString kBrowsingEmpty = QStringLiteral(
    "Tambah on, Simpan hidden, Edit off, Batal hidden, Hapus off, Keluar on, list on, edit area 0");
QString editingView(int height)
{
    return QStringLiteral("Tambah hidden, Simpan on, Edit hidden, Batal on, Hapus hidden, "
                          "Keluar hidden, list off, edit area %1").arg(height);
}

QString answer = QStringLiteral("Yes");

} // namespace

class TestMasterData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        Messages::setResponder([](const Messages::Shown &s) {
            return s.kind == Messages::Kind::Confirmation ? answer : QString();
        });
    }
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
        QCOMPARE(w->UniQuery1->recordCount(), 0);
        QCOMPARE(view(w.get()), kBrowsingEmpty);
        w->DBGridEh1DblClick();
        QCOMPARE(w->viewState(), Window::ViewState::Browsing);
        QVERIFY(w->ActivityIndicator1->isHidden());
    }

    void rowsListed_data() { addMemberRows(); }
    void rowsListed()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        auto w = f.open();
        QVERIFY(f.stored() > 0);
        QCOMPARE(w->UniQuery1->recordCount(), f.stored());
        QCOMPARE(w->DBGridEh1->model()->rowCount(), f.stored());
        QCOMPARE(view(w.get()), kBrowsingRows);
        if (!f.m.nameField.isEmpty()) {
            const RowSet first = Connection::instance().query(
                QStringLiteral("select %1 from %2%3 order by kode limit 1")
                    .arg(f.m.nameField, f.m.table, f.scope()));
            QCOMPARE(w->DBGridEh1->cellText(0, f.m.nameField), first.scalar().toString());
        }
    }

    void addThenCancel_data() { addMemberRows(); }
    void addThenCancel()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        auto w = f.open();
        const int before = w->UniQuery1->recordCount();
        w->btntambahClick();
        QCOMPARE(view(w.get()), editingView(f.m.editHeight));
        f.m.fill(w.get(), QStringLiteral("Batal Saja"));
        w->btnbatalClick();
        QCOMPARE(view(w.get()), kBrowsingRows);
        QCOMPARE(w->UniQuery1->recordCount(), before);
        QCOMPARE(f.stored(), qint64(before));

        w->DBGridEh1DblClick();   // the same as "Edit"
        QCOMPARE(view(w.get()), editingView(f.m.editHeight));
        QVERIFY(!w->isinsert);
    }

    void connectionCheckFails_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("when");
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
            cutConnection();
            w.reset(f.m.make());
            w->show();
            QVERIFY(!w->backgroundLoad()->isRunning());
        } else {
            w = f.open();
            if (when != QLatin1String("Tambah") && when != QLatin1String("Edit")) {
                w->btntambahClick();
                f.m.fill(w.get(), QStringLiteral("Hilang"));
            }
            cutConnection();
            if (when == QLatin1String("Tambah"))
                w->btntambahClick();
            else if (when == QLatin1String("Edit"))
                w->BtneditClick();
            else if (when == QLatin1String("Batal"))
                w->btnbatalClick();
            else
                w->btnsimpanClick();
        }
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{"Koneksi ke server Terputus!"});
        QCOMPARE(view(w.get()), kUnavailable);
        QCOMPARE(w->UniQuery1->recordCount(), 0);
        QCOMPARE(w->UniQuery1->state(), Dataset::Browse);
        QVERIFY(w->btnkeluar->isEnabled());

        // Unavailable for good, also once the server is back.
        Connection::instance().setParams(f.db.params());
        w->UpdateView();
        QCOMPARE(view(w.get()), kUnavailable);
        QCOMPARE(f.stored(), before);
    }

    void blankNameRefused_data() { addMemberRows(); }
    void blankNameRefused()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        auto w = f.open();
        const qint64 before = f.stored();
        w->btntambahClick();
        f.m.fill(w.get(), QStringLiteral("   "));
        w->btnsimpanClick();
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
        w->btntambahClick();
        f.m.fill(w.get(), QStringLiteral("  Baru  "));
        w->btnsimpanClick();
        QCOMPARE(view(w.get()), kBrowsingRows);
        QCOMPARE(f.newest().value(0, f.m.nameField).toString(), QStringLiteral("  Baru  "));
        QCOMPARE(w->UniQuery1->currentRow(), 0);   // the reloaded list's first row
        QCOMPARE(w->UniQuery1->recordCount(), f.stored());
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
        w->btntambahClick();
        QVERIFY(w->isinsert);
        f.m.fill(w.get(), QStringLiteral("Baru"));
        w->btnsimpanClick();
        const RowSet added = f.newest();
        QCOMPARE(added.value(0, "kodesekolah").toLongLong(), f.session.idsekolah);
        QVERIFY(w->UniQuery1->locate(QStringLiteral("kode"), added.value(0, "kode")));

        // A row of the school changed while another school is the session's.
        w->BtneditClick();
        f.m.fill(w.get(), QStringLiteral("Ubah"));
        const qint64 school = f.session.idsekolah;
        f.session.idsekolah = school + 1000;
        w->btnsimpanClick();
        f.session.idsekolah = school;
        QCOMPARE(f.newest().value(0, "kodesekolah").toLongLong(), school);
        if (!f.m.nameField.isEmpty())
            QCOMPARE(f.newest().value(0, f.m.nameField).toString(), QStringLiteral("Ubah"));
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
        w->btntambahClick();
        f.m.fill(w.get(), QStringLiteral("Sementara"));
        w->btnsimpanClick();
        const QVariant added = f.newest().value(0, "kode");
        QVERIFY(w->UniQuery1->locate(QStringLiteral("kode"), added));
        const qint64 before = f.stored();
        answer = reply;
        w->btnhapusClick();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Confirmation), QStringList{"Anda Ingin Hapus Data?"});
        const bool deleted = reply != QLatin1String("No");
        QCOMPARE(f.stored(), before - (deleted ? 1 : 0));
        QCOMPARE(w->UniQuery1->recordCount(), f.stored());
        QCOMPARE(view(w.get()), kBrowsingRows);
    }

    void deletingLastRowLeavesEmptyList_data()
    {
        addMemberRows([](const Member &m) { return m.perSchool && m.table != "tuser"; });
    }
    void deletingLastRowLeavesEmptyList()
    {
        QFETCH(int, member);
        Fixture f(members()[member], false);
        auto w = f.open();
        w->btntambahClick();
        f.m.fill(w.get(), QStringLiteral("Satu-satunya"));
        w->btnsimpanClick();
        QCOMPARE(view(w.get()), kBrowsingRows);
        w->btnhapusClick();
        QCOMPARE(f.stored(), 0);
        QCOMPARE(view(w.get()), kBrowsingEmpty);
    }

    // Levels, majors and rooms hang in classes, classes in placements.
    void deleteOfRowInUseRefusedByServer_data()
    {
        addMemberRows([](const Member &m) { return m.table.startsWith("tm") && m.perSchool; });
        QTest::newRow("Tfskelas") << 4;
    }
    void deleteOfRowInUseRefusedByServer()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        auto w = f.open();
        const qint64 before = f.stored();
        w->btnhapusClick();
        const QStringList errors = Messages::shownTexts(Messages::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("Data tidak bisa dihapus: masih dipakai di ")),
                 qPrintable(errors[0]));
        QVERIFY(Messages::shownDetails(Messages::Kind::Error)[0].contains(QStringLiteral("foreign key")));
        QCOMPARE(f.stored(), before);
        QCOMPARE(w->UniQuery1->recordCount(), before);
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
        QVERIFY(!w->UniQuery1->locate(QStringLiteral("kode"), 0LL));   // year 0 is not listed
        w->btntambahClick();
        typeName(w.get(), QStringLiteral("2030/2031"));
        w->btnsimpanClick();
        const qint64 before = f.stored();
        answer = reply;
        w->btnhapusClick();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Confirmation),
                 QStringList{"Anda Tidak Bisa Menghapus Data Thn pelajaran?"});
        QCOMPARE(f.stored(), before);
        QCOMPARE(w->UniQuery1->recordCount(), before);
    }

    void closedWhileLoading_data() { addMemberRows(); }
    void closedWhileLoading()
    {
        QFETCH(int, member);
        Fixture f(members()[member], true);
        Connection::instance().exec("select 1");
        std::unique_ptr<Window> w(f.m.make());
        QPointer<BackgroundLoad> load = w->backgroundLoad();
        {
            // Hold the connection so the load is still running when the window goes.
            std::lock_guard hold(Connection::instance().mutex());
            w->show();
            QVERIFY(load->isRunning());
            QVERIFY(!fmodul->dskelas->isEnabled() || member != 4);
            w.reset();
        }
        QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::processEvents();
        QVERIFY(!load);
        QVERIFY(fmodul->dskelas->isEnabled());
        QVERIFY(fmodul->dsjurusan->isEnabled());
        QVERIFY(fmodul->dsruang->isEnabled());
        QVERIFY(Messages::shown().isEmpty());
    }
};

QTEST_MAIN(TestMasterData)
#include "test_masterdata.moc"
