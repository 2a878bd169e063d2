// The master-data, rights, profile and information windows open from their
// menu items for the default administrator of the demo school, as modal
// dialogs that are destroyed when closed, and work against its rows.
#include "appenv.h"
#include "startedapp.h"
#include "testdb.h"

#include "app/navgroupbar.h"
#include "app/ulogin.h"
#include "app/umain.h"
#include "app/uotoritasuser.h"
#include "kit/backgroundload.h"
#include "kit/masterdata.h"
#include "kit/messages.h"
#include "kit/modal.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Filled by the modal runner while the dialog is alive, since the dialog is gone when the test
// compares. rows stays -1 for a dialog that is not a MasterDataWindow, which tells the test to
// skip the row checks.
struct Opened {
    QString objectName;
    QString caption;
    QSize size;
    bool modal = false;
    bool browsing = false;   // master-data windows: loaded, usable
    int rows = -1;
};

} // namespace

class TestOtoritasMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        Messages::setResponder([](const Messages::Shown &) { return QStringLiteral("Yes"); });
    }
    // Qt Test calls this after every test function and every data row, also after a failed check.
    // The runner set in opensFromMenu() captures locals by reference, so it must not outlive that
    // call.
    void cleanup() { setModalRunner(nullptr); }

    void opensFromMenu_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Thn Pelajaran") << "RzGroup2" << "Thn Pelajaran" << "Tfmthnpelajaran"
                                       << "Master Thn Pelajaran";
        QTest::newRow("Kelas") << "RzGroup3" << "Kelas" << "Tfmkelas" << "Master Kelas";
        QTest::newRow("Jurusan") << "RzGroup3" << "Jurusan" << "Tfmjurusan" << "Jurusan/Prodi";
        QTest::newRow("Ruang") << "RzGroup3" << "Ruang" << "Tfmruang" << "Master Ruang";
        QTest::newRow("Setting Kelas") << "RzGroup3" << "Setting Kelas" << "Tfskelas"
                                       << "Setting Kelas";
        QTest::newRow("Otoritas User") << "RzGroup9" << "Otoritas User" << "Tfotoritasuser"
                                       << "Otoritas User";
        QTest::newRow("Profile") << "RzGroup9" << "Profile" << "Tfidentitas" << "Profile Sekolah";
        QTest::newRow("Info") << "RzGroup14" << "Info" << "Tfinfo" << "Info Software";
    }
    void opensFromMenu()
    {
        QFETCH(QString, group);
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, caption);

        // The order matters: the environment needs the database's parameters, and the program
        // starts against both. Destruction runs in reverse, so the window goes before the database
        // it uses.
        TestDb db;
        db.loadDemo();
        AppEnv env(db.params(), QStringLiteral("DEMO"));
        StartedApp app;
        Tfmain &main = app.window;
        QVERIFY(!main.loginItem->isHidden());
        QVERIFY(app.login(QStringLiteral("admin"), QStringLiteral("tekun")));

        Opened seen;
        QPointer<QDialog> dialog;
        // Takes the place of the dialog's own modal loop, so the whole visit (show, load, read,
        // close) happens inside menuItem->click() and seen is complete when the click returns.
        setModalRunner([&](QDialog *d) {
            dialog = d;
            seen.modal = true;
            d->show();
            // Rows are loaded in the background; reading the view state or the record count before
            // the load ends could catch the window half-filled.
            BackgroundLoad::waitAll(d);
            seen.objectName = d->objectName();
            seen.caption = d->windowTitle();
            seen.size = d->size();
            // The cast gives null for the windows without master data, such as the information
            // window, and leaves browsing and rows at their initial values.
            if (auto *m = qobject_cast<MasterDataWindow *>(d)) {
                seen.browsing = m->viewState() == MasterDataWindow::ViewState::Browsing;
                seen.rows = m->rows->recordCount();
            }
            d->close();
            return int(QDialog::Rejected);
        });
        QPushButton *menuItem = main.navigation->group(group)->item(item);
        QVERIFY(!menuItem->isHidden());   // the default administrator sees it
        menuItem->click();

        QVERIFY(seen.modal);
        QCOMPARE(seen.objectName, window);
        QCOMPARE(seen.caption, caption);
        // A QPointer turns null when its object is destroyed, so a dialog that was merely hidden
        // fails here. The check of seen.modal above rules out a pointer that was never set.
        QVERIFY(!dialog);   // destroyed when closed
        // A master-data window with 0 rows still enters this branch and fails; only the -1 of the
        // other dialogs skips it.
        if (seen.rows >= 0) {
            QVERIFY(seen.browsing);
            QVERIFY(seen.rows > 0);
        }
    }

    // The administrator adds a cashier with rights to the payment window.
    void administratorGivesCashierRights()
    {
        TestDb db;
        db.loadDemo();
        AppEnv env(db.params(), QStringLiteral("DEMO"));
        StartedApp app;
        Tfmain &main = app.window;
        QVERIFY(!main.loginItem->isHidden());

        // Built directly instead of through the menu, so no modal runner is needed. It is declared
        // after app and therefore destroyed first, which takes it off its parent before the main
        // window goes.
        Tfotoritasuser w(main.windowContext(), &main);
        w.show();
        QVERIFY(w.loader->wait());
        w.add();
        w.userNameEdit->setText(QStringLiteral("rina"));
        w.nameEdit->setText(QStringLiteral("Rina Kasir"));
        w.passwordEdit->setText(QStringLiteral("kasir123"));
        w.save();
        // openRights() takes no user, so the new one is located first; the login below shows that
        // the rights landed on that account.
        QVERIFY(w.rows->locate(QStringLiteral("usr"), QStringLiteral("rina")));
        w.openRights();
        QCOMPARE(w.pages->currentIndex(), 1);
        int row = -1;
        for (int r = 0; r < w.rights->recordCount(); ++r)
            if (w.rights->valueAt(r, QStringLiteral("name_menu")) == QStringLiteral("Transaksi Pembayaran"))
                row = r;
        // Refuses both -1, when no row has that name, and row 0, so the item may not head the list
        // of rights.
        QVERIFY(row > 0);
        // Only the item's own row is ticked, yet the group RzGroup4 must appear with it after the
        // login.
        w.rightTicked(row, QStringLiteral("isvisible"));

        QVERIFY(app.login(QStringLiteral("rina"), QStringLiteral("kasir123")));
        QVERIFY(!main.navigation->group(QStringLiteral("RzGroup4"))->isHidden());
        QVERIFY(!main.navigation->group(QStringLiteral("RzGroup4"))->item(QStringLiteral("Transaksi Pembayaran"))->isHidden());
        // Nothing was ticked for this group, which holds the user rights window itself, so the
        // cashier must not see it.
        QVERIFY(main.navigation->group(QStringLiteral("RzGroup9"))->isHidden());
    }
};

QTEST_MAIN(TestOtoritasMenu)
#include "test_otoritas_menu.moc"
