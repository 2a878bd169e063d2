// Student transfers: the list of placements that are no longer active, a
// transfer out recorded through "Tambah" (the student leaves the register),
// and a transfer reversed through "Edit".
#include "studentfixture.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "records/udatasiswa.h"
#include "records/uinputmutasisiswa.h"
#include "records/umutasisiswa.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

namespace {

void enter(QLineEdit *box, const QString &text)
{
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

int registerRows(const QString &search)
{
    Tfdatasiswa w;
    w.show();
    w.cxTextEdit1->setText(search);
    w.FormShow();
    if (!w.loader->wait())
        return -1;
    return w.UniQuery1->recordCount();
}

} // namespace

class TestMutasisiswa : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }

    void listsTheInactivePlacementsOfTheYear()
    {
        StudentFixture f;
        Tfmutasisiswa w;
        w.show();
        QCOMPARE(w.UniQuery1->recordCount(), 0);
        enter(w.cxTextEdit1, "");
        const qint64 inactive = f.count("select count(*) from tperiode where kodesekolah = $1 "
                                        "and kodethnpelajaran = $2 and not isaktif",
                                        {f.session.idsekolah, f.session.idthnpelajaran});
        QVERIFY(inactive > 0);
        QCOMPARE(w.UniQuery1->recordCount(), int(inactive));
        const QString nama = w.UniQuery1->valueAt(0, "nama").toString();
        enter(w.cxTextEdit1, nama.left(4).toLower());
        QVERIFY(w.UniQuery1->recordCount() >= 1);
        enter(w.cxTextEdit1, "2627001");   // active: never listed here
        QCOMPARE(w.UniQuery1->recordCount(), 0);
    }

    void transferOutLeavesTheRegister()
    {
        StudentFixture f;
        QCOMPARE(registerRows("2627001"), 1);
        Tfmutasisiswa w;
        w.show();
        bool offeredActive = false;
        f.drive = [&](QDialog *d) {
            auto *m = qobject_cast<Tfinputmutasisiswa *>(d);
            offeredActive = m->UniQuery1->recordCount() == registerRows("");
            enter(m->cxTextEdit1, "2627001");
            if (m->UniQuery1->recordCount() != 1)
                return int(QDialog::Rejected);
            m->DBGridEh1DblClick();
            [&] {
                QCOMPARE(m->RzPageControl1->currentIndex(), 1);
                QCOMPARE(m->cxDBTextEdit2->text(), QString("Ahmad Pratama"));
                QVERIFY(m->cxCheckBox1->isChecked());
            }();
            m->cxCheckBox1->setChecked(false);
            m->btnsimpan->click();
            return m->result();
        };
        w.btntambah->click();

        QVERIFY(offeredActive);
        QCOMPARE(registerRows("2627001"), 0);
        QCOMPARE(w.UniQuery1->recordCount(), 2);   // the list reloads: the demo's one and this one
        QVERIFY(w.UniQuery1->locate("noinduk", "2627001"));
        QVERIFY(!f.scalar("select isaktif from tperiode where kode = $1", {f.periode("2627001")}).toBool());
    }

    void editReactivates()
    {
        StudentFixture f;
        Tfmutasisiswa w;
        w.show();
        enter(w.cxTextEdit1, "");
        QCOMPARE(w.UniQuery1->recordCount(), 1);
        const QString noinduk = w.UniQuery1->valueAt(0, "noinduk").toString();
        f.drive = [&](QDialog *d) {
            auto *m = qobject_cast<Tfinputmutasisiswa *>(d);
            [&] {
                QCOMPARE(m->RzPageControl1->currentIndex(), 1);
                QCOMPARE(m->cxDBTextEdit1->text(), noinduk);
                QVERIFY(!m->cxCheckBox1->isChecked());
            }();
            m->cxCheckBox1->setChecked(true);
            m->btnsimpan->click();
            return m->result();
        };
        w.btnedit->click();
        QCOMPARE(w.UniQuery1->recordCount(), 0);
        QCOMPARE(registerRows(noinduk), 1);
    }

    void cancelTwiceWritesNothing()
    {
        StudentFixture f;
        Tfmutasisiswa w;
        w.show();
        f.drive = [&](QDialog *d) {
            auto *m = qobject_cast<Tfinputmutasisiswa *>(d);
            m->DBGridEh1DblClick();
            m->cxCheckBox1->setChecked(false);
            m->btnbatal->click();
            [&] {
                QCOMPARE(m->RzPageControl1->currentIndex(), 0);
                QVERIFY(!m->btnsimpan->isEnabled());
            }();
            m->btnbatal->click();
            return m->result();
        };
        w.btntambah->click();
        QCOMPARE(w.UniQuery1->recordCount(), 0);   // not reloaded
        QCOMPARE(registerRows(""), 299);
    }

    void editOnAnEmptyListShowsEmptyBoxes()
    {
        StudentFixture f;
        Tfmutasisiswa w;
        w.show();
        bool empty = false;
        f.drive = [&](QDialog *d) {
            auto *m = qobject_cast<Tfinputmutasisiswa *>(d);
            empty = m->RzPageControl1->currentIndex() == 1 && m->cxDBTextEdit1->text().isEmpty();
            m->btnsimpan->click();
            return m->result();
        };
        w.btnedit->click();
        QVERIFY(empty);
        QCOMPARE(registerRows(""), 299);
    }
};

QTEST_MAIN(TestMutasisiswa)
#include "test_mutasisiswa.moc"
