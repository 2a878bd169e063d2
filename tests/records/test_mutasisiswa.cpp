// Student transfers: the list of placements that are no longer active
// (loaded when the window opens), a transfer out recorded through "Tambah"
// (the student leaves the register), a transfer reversed through "Edit", and
// "Simpan" before a student was chosen telling how to choose one.
#include "childnamed.h"
#include "studentfixture.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "records/udatasiswa.h"
#include "records/uinputmutasisiswa.h"
#include "records/umutasisiswa.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

namespace {

// The transfer dialog's list, pages, boxes and buttons, by their names.
struct MutationBoxes {
    // Looks the children up once, by object name. The pointers are borrowed from the dialog and
    // must not be used after it is gone, which is why each drive function builds its own set.
    explicit MutationBoxes(const QWidget *dialog)
        : students(childNamed<Dataset>(dialog, "UniQuery1")),
          pages(childNamed<QStackedWidget>(dialog, "RzPageControl1")),
          searchEdit(childNamed<QLineEdit>(dialog, "cxTextEdit1")),
          grid(childNamed<DBGridEh>(dialog, "DBGridEh1")),
          numberBox(childNamed<QLineEdit>(dialog, "cxDBTextEdit1")),
          nameBox(childNamed<QLineEdit>(dialog, "cxDBTextEdit2")),
          activeBox(childNamed<QCheckBox>(dialog, "cxCheckBox1")),
          saveButton(childNamed<QPushButton>(dialog, "btnsimpan")),
          cancelButton(childNamed<QPushButton>(dialog, "btnbatal"))
    {
    }
    Dataset *students;
    // Page 0 holds the list to choose from, page 1 the boxes of the chosen student.
    QStackedWidget *pages;
    QLineEdit *searchEdit;
    DBGridEh *grid;
    QLineEdit *numberBox;
    QLineEdit *nameBox;
    // Checked stands for an active placement; saving with it unchecked records the transfer out,
    // saving with it checked reverses one.
    QCheckBox *activeBox;
    QPushButton *saveButton;
    QPushButton *cancelButton;
};

// setText() alone does not send returnPressed, so the Return key is needed to start the search.
void enter(QLineEdit *box, const QString &text)
{
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// The list window as the menu opens it, its first load done.
std::unique_ptr<Tfmutasisiswa> openTransfers(StudentFixture &f)
{
    // The load begins with FormShow(), which is called here by hand, and runs in the background.
    // Without the wait the tests would read the list too early.
    auto w = std::make_unique<Tfmutasisiswa>(f.context);
    w->show();
    w->FormShow();
    if (!w->loader->wait())
        qFatal("transfers did not load");
    return w;
}

// A failing QVERIFY returns from this helper only. The test is marked as failed, but the calling
// function runs on.
void search(Tfmutasisiswa &w, const QString &text)
{
    enter(w.searchEdit, text);
    QVERIFY(w.loader->wait());
}

void press(QWidget &w, const char *button)
{
    w.findChild<QPushButton *>(button)->click();
}

// Counts the register through a window of its own, so it can also be called while a transfer
// dialog is open. The search text is set before FormShow() and so applies to the first load. A
// failed load gives -1, which equals no expected count.
int registerRows(StudentFixture &f, const QString &search)
{
    Tfdatasiswa w(f.context);
    w.show();
    w.searchEdit->setText(search);
    w.FormShow();
    if (!w.loader->wait())
        return -1;
    return w.list->recordCount();
}

const QString kChooseFirst =
    QStringLiteral("Belum ada siswa yang dipilih. Klik dua kali pada siswa di daftar, lalu tekan Simpan.");

} // namespace

class TestMutasisiswa : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void listsTheInactivePlacementsOfTheYear()
    {
        StudentFixture f;
        auto w = openTransfers(f);
        const qint64 inactive = f.count("select count(*) from tperiode where kodesekolah = $1 "
                                        "and kodethnpelajaran = $2 and not isaktif",
                                        {f.context.session().school, f.context.session().year});
        // Guards the valueAt(0) below, and keeps the comparison from passing with 0 on both sides.
        QVERIFY(inactive > 0);
        QCOMPARE(w->list->recordCount(), int(inactive));
        const QString nama = w->list->valueAt(0, "nama").toString();
        // Four letters in lower case check that the search takes part of a name and ignores case.
        // Other names may match too, hence at least one row and not exactly one.
        search(*w, nama.left(4).toLower());
        QVERIFY(w->list->recordCount() >= 1);
        search(*w, "2627001");   // active: never listed here
        QCOMPARE(w->list->recordCount(), 0);
        search(*w, "");
        QCOMPARE(w->list->recordCount(), int(inactive));
    }

    void transferOutLeavesTheRegister()
    {
        StudentFixture f;
        QCOMPARE(registerRows(f, "2627001"), 1);
        auto w = openTransfers(f);
        bool offeredActive = false;
        // Runs when "Tambah" opens the dialog, and its return value serves as the dialog's result.
        // Findings needed later go into variables outside and are checked after the press.
        f.drive = [&](QDialog *d) {
            auto *m = qobject_cast<Tfinputmutasisiswa *>(d);
            const MutationBoxes b(m);
            offeredActive = b.students->recordCount() == registerRows(f, "");
            enter(b.searchEdit, "2627001");
            if (b.students->recordCount() != 1)
                return int(QDialog::Rejected);
            m->choose();
            // QCOMPARE and QVERIFY expand to a plain return, which does not compile in a function
            // returning int. They sit in a void lambda called on the spot; a failure leaves only
            // that lambda, and the dialog is still driven to its end.
            [&] {
                QCOMPARE(b.pages->currentIndex(), 1);
                QCOMPARE(b.nameBox->text(), QString("Ahmad Pratama"));
                QVERIFY(b.activeBox->isChecked());
            }();
            b.activeBox->setChecked(false);
            b.saveButton->click();
            return m->result();
        };
        press(*w, "btntambah");
        QVERIFY(w->loader->wait());

        QVERIFY(offeredActive);
        QCOMPARE(registerRows(f, "2627001"), 0);
        QCOMPARE(w->list->recordCount(), 2);   // the list reloads: the demo's one and this one
        QVERIFY(w->list->locate("noinduk", "2627001"));
        // The placement is kept and only its flag changes, so the same key can still be looked up.
        QVERIFY(!f.scalar("select isaktif from tperiode where kode = $1", {f.periode("2627001")}).toBool());
    }

    void editReactivates()
    {
        StudentFixture f;
        auto w = openTransfers(f);
        QCOMPARE(w->list->recordCount(), 1);
        const QString noinduk = w->list->valueAt(0, "noinduk").toString();
        // "Edit" opens on page 1 with the list's current row, so no choose() is needed here.
        f.drive = [&](QDialog *d) {
            auto *m = qobject_cast<Tfinputmutasisiswa *>(d);
            const MutationBoxes b(m);
            [&] {
                QCOMPARE(b.pages->currentIndex(), 1);
                QCOMPARE(b.numberBox->text(), noinduk);
                QVERIFY(!b.activeBox->isChecked());
            }();
            b.activeBox->setChecked(true);
            b.saveButton->click();
            return m->result();
        };
        press(*w, "btnedit");
        QVERIFY(w->loader->wait());
        QCOMPARE(w->list->recordCount(), 0);
        QCOMPARE(registerRows(f, noinduk), 1);
    }

    void cancelTwiceWritesNothing()
    {
        StudentFixture f;
        auto w = openTransfers(f);
        f.drive = [&](QDialog *d) {
            auto *m = qobject_cast<Tfinputmutasisiswa *>(d);
            const MutationBoxes b(m);
            m->choose();
            b.activeBox->setChecked(false);
            // The first cancel gives up the choice and returns to page 0; only the second one,
            // further down, closes the dialog. The unticked box must not be written by either.
            b.cancelButton->click();
            [&] {
                QCOMPARE(b.pages->currentIndex(), 0);
                // Back on the list nobody is chosen: "Simpan" says how to choose.
                QVERIFY(m->findChild<QLabel *>("lblpetunjuk")->text().contains("Klik dua kali"));
                b.saveButton->click();
                QCOMPARE(f.shown(Messages::Kind::Information), QStringList{kChooseFirst});
                QCOMPARE(b.pages->currentIndex(), 0);
            }();
            b.cancelButton->click();
            return m->result();
        };
        press(*w, "btntambah");
        QVERIFY(!w->isLoading());   // not reloaded
        QCOMPARE(registerRows(f, ""), 299);
    }

    void editOnAnEmptyListShowsEmptyBoxes()
    {
        StudentFixture f;
        auto w = openTransfers(f);
        // No name contains this text, so "Edit" is pressed with no current row. The dialog then
        // opens on page 1 with empty boxes, and saving only shows the hint.
        search(*w, "zzqq");
        bool empty = false;
        f.drive = [&](QDialog *d) {
            auto *m = qobject_cast<Tfinputmutasisiswa *>(d);
            const MutationBoxes b(m);
            empty = b.pages->currentIndex() == 1 && b.numberBox->text().isEmpty();
            b.saveButton->click();
            return m->result();
        };
        press(*w, "btnedit");
        QVERIFY(empty);
        QCOMPARE(f.shown(Messages::Kind::Information), QStringList{kChooseFirst});
        QCOMPARE(registerRows(f, ""), 299);
    }

    // Enter in the search box only searches; Enter on a row of the list
    // chooses it, as a double click does.
    void enterOnARowChoosesIt()
    {
        StudentFixture f;
        auto w = openTransfers(f);
        QString chosen;
        // Starts at a value that is no page, so the check for page 0 also fails if the dialog
        // never opened.
        int pageAfterSearch = -1;
        f.drive = [&](QDialog *d) {
            auto *m = qobject_cast<Tfinputmutasisiswa *>(d);
            const MutationBoxes b(m);
            enter(b.searchEdit, "2627001");
            pageAfterSearch = b.pages->currentIndex();
            if (b.students->recordCount() != 1)
                return int(QDialog::Rejected);
            // The key acts on the current row, so the grid gets the focus and a current index
            // first. The name is noted only if page 1 has opened; otherwise it stays empty and the
            // comparison below fails.
            b.grid->setFocus();
            b.grid->setCurrentIndex(b.grid->model()->index(0, 0));
            QTest::keyClick(b.grid, Qt::Key_Return);
            if (b.pages->currentIndex() == 1)
                chosen = b.nameBox->text();
            // Closes without saving; the last check of the test confirms that the placement is
            // still active.
            m->reject();
            return m->result();
        };
        press(*w, "btntambah");
        QVERIFY(w->loader->wait());
        QCOMPARE(pageAfterSearch, 0);
        QCOMPARE(chosen, QString("Ahmad Pratama"));
        QVERIFY(Messages::shownTexts(Messages::Kind::Warning).isEmpty());
        QVERIFY(f.scalar("select isaktif from tperiode where kode = $1", {f.periode("2627001")}).toBool());
    }
};

QTEST_MAIN(TestMutasisiswa)
#include "test_mutasisiswa.moc"
