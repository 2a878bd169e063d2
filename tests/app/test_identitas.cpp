// The school profile saved in the background, its logo stored as PNG and
// handed to the letterhead row, a refused save reported; the information
// window's school identifier.
#include "childnamed.h"
#include "testdb.h"
#include "testcontext.h"

#include "app/uidentitas.h"
#include "app/uinfo.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/messages.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// All tests but the one for the information window build a Profile: a test database with the demo
// school, a session at that school and, after open(), the Tfidentitas dialog. A test types into
// the dialog's boxes, saves through post(), which waits for the background save, and then reads
// the tmsekolah row back with row() to compare. What must be in the database beforehand, such as a
// logo from setLogo(), goes in before open(), since the dialog loads the row then. The variable
// chosenFile carries the answer to the file dialog, so it has to be set before chooseLogo() is
// called.
QString chosenFile;

// Holds columns that no test types into, such as idproduct, sesion and kodeyayasan, so a save that
// disturbs them shows up when the rows before and after are compared.
const char *kColumns = "nis, sekolah, alamat, kota, telp, email, website, nip, kepsekolah, "
                       "issidikjari, bendahara, logo, idproduct, sesion, kodeyayasan";

// Encodes a 40 by 30 picture of a single colour in memory. One pixel is then enough to tell two
// pictures apart, even after the loss of a JPEG, and the size can be checked again after a save.
QByteArray picture(const QColor &colour, const char *format)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Keep the order of db, session and w: members are destroyed from the bottom up, so the dialog
// goes before the context it was given, and the context before the database.
struct Profile {
    TestDb db;
    TestContext session;
    std::unique_ptr<Tfidentitas> w;

    Profile()
    {
        db.loadDemo();
        session.useSchool(QStringLiteral("DEMO"));
    }
    // Writes the logo past the dialog; a null QVariant clears it. The letterhead is refreshed as
    // well, because it would otherwise keep the row it read earlier.
    void setLogo(const QVariant &bytes)
    {
        Connection::instance().exec("update tmsekolah set logo = $1 where kode = $2",
                                    {bytes, session.session().school});
        session.context().letterhead->refresh(Connection::instance());
    }
    RowSet row() const
    {
        // The column list is put into the text because a query parameter can stand for a value but
        // not for column names; the school's key does go as a parameter.
        return Connection::instance().query(
            QStringLiteral("select %1 from tmsekolah where kode = $1").arg(kColumns),
            {session.context().session.school});
    }
    // Waits until the background load is done, so the boxes and the logo hold the stored row
    // before a test reads them or types.
    void open()
    {
        w = std::make_unique<Tfidentitas>(session.context());
        w->show();
        QVERIFY(w->backgroundLoad()->wait());
    }
    // The check on isRunning() proves that the save went to the background, and the wait lets a
    // test read the row straight afterwards. A save the server refuses also ends the wait
    // normally; its failure is told through Messages.
    void post()
    {
        w->post();
        QVERIFY(w->backgroundLoad()->isRunning());
        QVERIFY(w->backgroundLoad()->wait());
    }
    // The dialog's boxes, by their names.
    QLineEdit *edit(const char *name) const { return childNamed<QLineEdit>(w.get(), QLatin1String(name)); }
    QLineEdit *schoolNameEdit() const { return edit("cxDBTextEdit2"); }
    QLineEdit *schoolNumberEdit() const { return edit("cxDBTextEdit1"); }
    QPlainTextEdit *addressMemo() const
    {
        return childNamed<QPlainTextEdit>(w.get(), QStringLiteral("cxDBMemo1"));
    }
    QLabel *logoView() const { return childNamed<QLabel>(w.get(), QStringLiteral("cxImage1")); }
    BusyIndicator *busyIndicator() const
    {
        return childNamed<BusyIndicator>(w.get(), QStringLiteral("ActivityIndicator1"));
    }
    // Types into a box as a user does.
    static void type(QLineEdit *box, const QString &text)
    {
        // With the old text selected, the first key replaces it instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

} // namespace

class TestIdentitas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        initTestProgram();
        // Answers in place of the user: a file dialog gets the path that chosenFile holds at that
        // moment, other messages an empty answer.
        Messages::setResponder([](const Messages::Shown &s) {
            return s.kind == Messages::Kind::OpenFile ? chosenFile : QString();
        });
    }
    // Runs before each test and each data row, so counts of shown messages start from zero.
    void init() { Messages::clearShown(); }

    void postWithoutChangesKeepsEverything_data()
    {
        QTest::addColumn<QByteArray>("logo");
        QTest::newRow("PNG logo") << picture(Qt::blue, "PNG");
        // A logo stored as JPEG has to come through a save byte for byte; only a newly chosen
        // picture is turned into PNG.
        QTest::newRow("JPEG stored earlier") << picture(Qt::blue, "JPEG");
        // The empty array stands for no logo; the test turns it into a null QVariant, so the
        // column is NULL and not a value of zero bytes.
        QTest::newRow("no logo") << QByteArray();
    }
    void postWithoutChangesKeepsEverything()
    {
        QFETCH(QByteArray, logo);
        Profile p;
        p.setLogo(logo.isEmpty() ? QVariant() : QVariant(logo));
        const RowSet before = p.row();
        p.open();
        QCOMPARE(p.schoolNameEdit()->text(), before.value(0, "sekolah").toString());
        QCOMPARE(p.addressMemo()->toPlainText(), before.value(0, "alamat").toString());
        QCOMPARE(p.logoView()->pixmap().isNull(), logo.isEmpty());
        QCOMPARE(p.w->isEditable(), true);
        p.post();
        // Compares the columns of kColumns together, the logo's bytes included.
        QCOMPARE(p.row().rows, before.rows);
        QCOMPARE(p.row().value(0, "logo").isNull(), logo.isEmpty());
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(p.busyIndicator()->isHidden());
        QCOMPARE(p.w->isEditable(), true);
    }

    // The format name serves twice: QImage encodes with it, and in lower case it ends the file's
    // name, so "JPEG" gives logo.jpeg.
    void newLogoStoredAsPngAndReachesLetterhead_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG") << QByteArray("PNG");
        QTest::newRow("JPEG") << QByteArray("JPEG");
        QTest::newRow("BMP") << QByteArray("BMP");
    }
    void newLogoStoredAsPngAndReachesLetterhead()
    {
        QFETCH(QByteArray, format);
        Profile p;
        // A blue logo is stored first, so a red one read back proves that the chosen file replaced
        // it.
        p.setLogo(picture(Qt::blue, "PNG"));
        QTemporaryDir dir;
        chosenFile = dir.filePath(QStringLiteral("logo.") + QString::fromLatin1(format).toLower());
        QVERIFY(QImage::fromData(picture(Qt::red, format.constData())).save(chosenFile, format.constData()));

        p.open();
        p.w->chooseLogo();
        Profile::type(p.schoolNameEdit(), QStringLiteral("SMA Harapan Bangsa Baru"));
        p.post();

        const QByteArray stored = p.row().value(0, "logo").toByteArray();
        // These are the first bytes of every PNG file. A JPEG or BMP stored as it was chosen would
        // fail here.
        QVERIFY(stored.startsWith("\x89PNG"));
        const QImage image = QImage::fromData(stored, "PNG");
        QCOMPARE(image.size(), QSize(40, 30));
        // JPEG may shift the colour a little, so red may lie up to 7 below 255. The pixel at 20,
        // 15 is the middle of the picture, away from the edges.
        QVERIFY(qAbs(QColor(image.pixel(20, 15)).red() - 255) < 8);
        QCOMPARE(p.row().value(0, "sekolah").toString(), QStringLiteral("SMA Harapan Bangsa Baru"));

        // The letterhead row of the main window is the new one.
        QCOMPARE(p.session.context().letterhead->asBytes("logo"), stored);
        QCOMPARE(p.session.context().letterhead->asString("sekolah"), QStringLiteral("SMA Harapan Bangsa Baru"));
        // The foundation's name is kept in tmyayasan, not in the row just saved, so the renewed
        // letterhead must still bring it along.
        QCOMPARE(p.session.context().letterhead->asString("yayasan"),
                 QStringLiteral("Yayasan Pendidikan Harapan Bangsa"));
    }

    // Choosing a logo changes just what the dialog shows: shownLogo() differs at once, but closing
    // without post() writes nothing.
    void logoChosenThenKeluarKeepsStoredLogo()
    {
        Profile p;
        const QByteArray old = picture(Qt::blue, "PNG");
        p.setLogo(old);
        QTemporaryDir dir;
        chosenFile = dir.filePath(QStringLiteral("lain.png"));
        QVERIFY(QImage::fromData(picture(Qt::green, "PNG")).save(chosenFile));
        p.open();
        p.w->chooseLogo();
        QVERIFY(p.w->shownLogo() != old);
        p.w->close();
        QVERIFY(!p.w->isVisible());
        QCOMPARE(p.row().value(0, "logo").toByteArray(), old);
    }

    void fileThatIsNoPictureRefused()
    {
        Profile p;
        QTemporaryDir dir;
        chosenFile = dir.filePath(QStringLiteral("catatan.txt"));
        QFile text(chosenFile);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("bukan gambar");
        // Closing writes the buffered text to disk before the dialog reads the file.
        text.close();
        p.open();
        p.w->chooseLogo();
        QCOMPARE(Messages::shown().size(), 2);   // the file dialog, then the error
        QCOMPARE(Messages::shown()[1].kind, Messages::Kind::Error);
        QVERIFY(p.w->shownLogo().isEmpty());
    }

    void everyBoxStored()
    {
        Profile p;
        p.open();
        // Pairs a box with the column it must reach. The column's name is part of the typed text,
        // "baru kota" for kota, so two boxes stored in each other's columns would be noticed.
        const QList<QPair<QLineEdit *, QString>> boxes = {
            {p.schoolNumberEdit(), "nis"},  {p.schoolNameEdit(), "sekolah"},
            {p.edit("cxDBTextEdit3"), "kota"}, {p.edit("cxDBTextEdit4"), "telp"},
            {p.edit("cxDBTextEdit5"), "email"}, {p.edit("cxDBTextEdit6"), "nip"},
            {p.edit("cxDBTextEdit7"), "kepsekolah"}, {p.edit("cxDBTextEdit8"), "bendahara"}};
        for (const auto &b : boxes)
            Profile::type(b.first, QStringLiteral("baru ") + b.second);
        p.addressMemo()->setPlainText(QStringLiteral("Jl. Baru 1\nBandung"));
        p.schoolNumberEdit()->selectAll();   // a box may be left empty
        QTest::keyClick(p.schoolNumberEdit(), Qt::Key_Backspace);
        p.post();
        const RowSet row = p.row();
        // Leaves out the first pair, nis: its box was emptied after the typing and is checked by
        // itself below.
        for (const auto &b : boxes.mid(1))
            QCOMPARE(row.value(0, b.second).toString(), QStringLiteral("baru ") + b.second);
        // A null QString equals an empty one, so this holds whether the server has NULL or an
        // empty text.
        QCOMPARE(row.value(0, "nis").toString(), QString());
        QCOMPARE(row.value(0, "alamat").toString(), QStringLiteral("Jl. Baru 1\nBandung"));
        QCOMPARE(row.value(0, "idproduct").toString(), QStringLiteral("DEMO"));
        QCOMPARE(p.schoolNameEdit()->text(), QStringLiteral("baru sekolah"));
    }

    void refusedSaveShowsServerMessage()
    {
        Profile p;
        p.setLogo(picture(Qt::blue, "PNG"));
        const RowSet before = p.row();
        const QString letterhead = p.session.context().letterhead->asString("sekolah");
        // The trigger refuses every update of tmsekolah, so it has to come after setLogo(), which
        // updates that table itself.
        p.db.ownerExec(
            "create function refuse() returns trigger language plpgsql as $$ begin "
            "raise exception 'profil ditolak'; end $$;"
            "create trigger refuse before update on tmsekolah for each row execute function refuse();");
        p.open();
        Profile::type(p.schoolNameEdit(), QStringLiteral("Nama Lain"));
        p.post();
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown()[0].kind, Messages::Kind::Error);
        QVERIFY(Messages::shown()[0].detail.contains(QStringLiteral("profil ditolak")));
        QVERIFY(p.busyIndicator()->isHidden());
        QVERIFY(!p.busyIndicator()->isAnimating());
        QCOMPARE(p.row().rows, before.rows);
        // A refused save must leave the letterhead alone too, or receipts and reports would carry
        // a name that was never stored.
        QCOMPARE(p.session.context().letterhead->asString("sekolah"), letterhead);
        // What was typed is still there to try again.
        QCOMPARE(p.schoolNameEdit()->text(), QStringLiteral("Nama Lain"));
        QVERIFY(p.schoolNameEdit()->isEnabled());
    }

    void infoShowsSchoolIdentifier()
    {
        TestContext session;
        // No TestDb is made here: the identifier set in the session is what the window has to
        // show.
        session.session().productId = QStringLiteral("SMA-77");
        Tfinfo info(session.context());
        info.show();
        QCOMPARE(childNamed<QLineEdit>(&info, QStringLiteral("cxTextEdit1"))->text(), QStringLiteral("SMA-77"));
        QCOMPARE(info.windowTitle(), QStringLiteral("Info Software"));
    }

    // "Alamat" entered from the keyboard, forwards from "Nama Sekolah" or
    // back from "Kota": the caret at the end, so Enter and the second line
    // follow the stored first line and no blank line comes first.
    void addressContinuedFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab") << false;
        QTest::newRow("Backtab") << true;
    }
    void addressContinuedFromTheKeyboard()
    {
        QFETCH(bool, backwards);
        Profile p;
        // The stored address is one line without a break at its end, so the single break expected
        // below can only come from the Enter key.
        Connection::instance().exec("update tmsekolah set alamat = 'Jl. Merdeka No. 1' where kode = $1",
                                    {p.session.session().school});
        p.open();
        // Qt reports a focus widget only while one of the program's windows is active, so the test
        // waits for that before it moves the focus.
        QApplication::setActiveWindow(p.w.get());
        QVERIFY(QTest::qWaitForWindowActive(p.w.get()));
        QLineEdit *from = backwards ? p.edit("cxDBTextEdit3") : p.schoolNameEdit();
        from->setFocus(Qt::OtherFocusReason);
        // Qt delivers Shift+Tab as the key Backtab with the Shift modifier, so both are sent for
        // the way back.
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), p.addressMemo());
        QTest::keyClick(p.addressMemo(), Qt::Key_Return);
        QTest::keyClicks(p.addressMemo(), "Kec. Sukamaju");
        p.post();
        QCOMPARE(p.row().value(0, "alamat").toString(), QStringLiteral("Jl. Merdeka No. 1\nKec. Sukamaju"));
    }

    // Tab in "Alamat" goes on to the next box instead of typing a tab.
    void tabLeavesTheAddress()
    {
        Profile p;
        p.open();
        QApplication::setActiveWindow(p.w.get());
        QVERIFY(QTest::qWaitForWindowActive(p.w.get()));
        p.addressMemo()->setFocus(Qt::TabFocusReason);
        const QString before = p.addressMemo()->toPlainText();
        QTest::keyClick(p.addressMemo(), Qt::Key_Tab);
        QCOMPARE(p.addressMemo()->toPlainText(), before);
        QVERIFY(QApplication::focusWidget() != p.addressMemo());
    }
};

// Makes main() with a QApplication, which the widgets need.
QTEST_MAIN(TestIdentitas)
#include "test_identitas.moc"
