// Bills per student on the demo school, with a class of four students of
// its own: the list is the view's bill lines up to the chosen month; the
// letters total them; every guardian gets exactly his own student's lines
// up to that month; a send that fails and a number that is not national are
// listed per student, the network's words once, while the others still go
// out; with the program's gateway unreachable the result of a class of 34
// fits the screen; a second "Kirim WA" while one runs sends nothing more;
// the picker's "Ok" keeps the students whose own row is flagged, whatever
// other schools hold.
#include "appenv.h"
#include "childnamed.h"
#include "startedapp.h"
#include "testcontext.h"
#include "testdb.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/money.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/lookupbox.h"
#include "kit/messagelistbox.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/report/report.h"
#include "payments/reports/usiswakirimtagihan.h"
#include "payments/reports/utagihanpersiswa.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Student {
    const char *noinduk, *nama, *phone;
    bool iswa;
};
// By number, the order of sending.
const Student kStudents[] = {
    {"U001", "Ani Uji", "081200000001", true},
    {"U002", "Budi Uji", "081200000002", false},
    {"U003", "Citra Uji", "6281200000003", false},   // not a national number
    {"U004", "Dedi Uji", "081200000004", true},
};

struct Fixture {
    TestDb db;
    TestContext tc;
    qint64 school = 0, year = 0, classKey = 0;
    QString className;
    QList<qint64> placements;

    Fixture()
    {
        db.loadDemo();
        tc.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        school = tc.session().school;
        year = tc.session().year;
        Connection &c = Connection::instance();
        // A new room of a level and major that the demo charges fees.
        const RowSet like = c.query(
            QStringLiteral("select k.kodekelas, k.kodejurusan from tskelas k join tperiode p on p.kodeskelas = k.kode "
                           "where p.kodesekolah = $1 and p.kodethnpelajaran = $2 order by k.kode limit 1"),
            {school, year});
        const QVariant room = c.query(QStringLiteral("insert into tmruang (kodesekolah, ruang) values ($1, 'Uji') "
                                                     "returning kode"), {school}).scalar();
        classKey = c.query(QStringLiteral("insert into tskelas (kodesekolah, kodekelas, kodejurusan, koderuang) "
                                          "values ($1, $2, $3, $4) returning kode"),
                           {school, like.value(0, 0), like.value(0, 1), room}).scalar().toLongLong();
        className = c.query(QStringLiteral("select skelas from qrskelas where kode = $1"), {classKey})
                        .scalar().toString();
        for (const Student &s : kStudents) {
            const QVariant student = c.query(
                QStringLiteral("insert into tsiswa (kodesekolah, noinduk, barcode, nama, nohp_wali, iswa) "
                               "values ($1, $2, $2, $3, $4, $5) returning kode"),
                {school, QString::fromLatin1(s.noinduk), QString::fromLatin1(s.nama), QString::fromLatin1(s.phone),
                 s.iswa}).scalar();
            placements << c.query(QStringLiteral("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, "
                                                 "kodeskelas, isaktif) values ($1, $2, $3, $4, true) returning kode"),
                                  {school, year, student, classKey}).scalar().toLongLong();
        }
        // The first student's July fees are waived, so the bodies differ.
        c.query(QStringLiteral(
                    "insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan, "
                    "besar, tambahan) "
                    "select $1, s.kodejenispembayaran, s.kodeuraianpembayaran, 1, s.besar, 0 "
                    "from tspembayaran s join tmjenispembayaran j on j.kode = s.kodejenispembayaran and j.isbulanan "
                    "where s.kodesekolah = $2 and s.kodethnpelajaran = $3 and s.kodekelas = $4 and s.kodejurusan = $5"),
                {placements[0], school, year, like.value(0, 0), like.value(0, 1)});
    }

    // More students in the class, "U101" onwards, their guardians' numbers national.
    void addStudents(int count)
    {
        Connection &c = Connection::instance();
        for (int i = 0; i < count; ++i) {
            const QString number = QStringLiteral("U%1").arg(101 + i);
            const QVariant student = c.query(
                QStringLiteral("insert into tsiswa (kodesekolah, noinduk, barcode, nama, nohp_wali, iswa) "
                               "values ($1, $2, $2, $3, $4, true) returning kode"),
                {school, number, QStringLiteral("Siswa Uji %1").arg(101 + i),
                 QStringLiteral("0812%1").arg(101 + i, 8, 10, QLatin1Char('0'))}).scalar();
            c.query(QStringLiteral("insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, "
                                   "isaktif) values ($1, $2, $3, $4, true)"),
                    {school, year, student, classKey});
        }
    }

    // What the letters of one placement list up to a month, as the message.
    QString expectedBody(int i, int month) const
    {
        const RowSet lines = Connection::instance().query(
            QStringLiteral("select ket, tunggakan from qrtagihansiswa where kode = $1 and kodebulan <= $2 "
                           "order by kodebulan"),
            {placements[i], month});
        QString body = QStringLiteral("*SMA Harapan Bangsa*\n\nAssalamualaikum Wr. Wb.\n\nTagihan pembayaran ananda :\n\n"
                                      "Nama : *%1*\nKelas : %2\n\n")
                           .arg(QString::fromLatin1(kStudents[i].nama), className);
        for (int r = 0; r < lines.rowCount(); ++r)
            body += QStringLiteral("*%1* Rp. %2\n")
                        .arg(lines.value(r, 0).toString(), Money::fromVariant(lines.value(r, 1)).format());
        return body + QStringLiteral("\nWassalamualaikum Wr. Wb");
    }

    std::unique_ptr<Tftagihanpersiswa> open(const WindowContext &context)
    {
        auto w = std::make_unique<Tftagihanpersiswa>(context);
        w->show();
        w->FormShow();
        if (!w->loader->wait())
            qFatal("load did not end");
        w->classBox->setKeyValue(classKey);
        w->monthBox->setCurrentIndex(2);   // September: months 1 to 3
        if (!w->loader->wait())
            qFatal("load did not end");
        return w;
    }
};

bool waitSent(Tftagihanpersiswa *w, QSignalSpy &spy)
{
    return spy.count() > 0 || spy.wait(10000) || !w->isSending();
}

} // namespace

class TestBills : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }
    void init()
    {
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        Messages::clearShown();
    }

    void listAndLettersUpToTheMonth()
    {
        Fixture f;
        auto w = f.open(f.tc);
        const RowSet expected = Connection::instance().query(
            QStringLiteral("select noinduk, kodebulan, ket, tunggakan from qrtagihansiswa where kodesekolah = $1 "
                           "and kodethnpelajaran = $2 and kodeskelas = $3 and kodebulan <= 3 "
                           "order by noinduk, kodebulan"),
            {f.school, f.year, f.classKey});
        QVERIFY(expected.rowCount() >= 4);
        QCOMPARE(w->list->recordCount(), expected.rowCount());
        for (int r = 0; r < expected.rowCount(); ++r)
            for (const char *field : {"noinduk", "kodebulan", "ket", "tunggakan"})
                QCOMPARE(w->list->valueAt(r, QLatin1String(field)), expected.value(r, QLatin1String(field)));
        // A student's number, name and class over his first line only.
        for (int r = 0; r < expected.rowCount(); ++r) {
            const bool first = r == 0 || expected.value(r, 0) != expected.value(r - 1, 0);
            for (const char *field : {"noinduk", "nama", "skelas"})
                QCOMPARE(w->grid->cellText(r, QLatin1String(field)),
                         first ? w->list->valueAt(r, QLatin1String(field)).toString() : QString());
        }

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("tagihan.pdf"));
        QString error;
        QVERIFY2(w->report->exportPdf(pdf, &error), qPrintable(error));
        QVERIFY2(w->report->warnings().isEmpty(), qPrintable(w->report->warnings().join(", ")));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // One letter per student, each totalling its own lines.
        const QStringList totals = [&] {
            QStringList out;
            auto it = QRegularExpression(QStringLiteral("TOTAL :\\s+(\\S+)")).globalMatch(text);
            while (it.hasNext())
                out << it.next().captured(1);
            return out;
        }();
        QCOMPARE(totals.size(), 4);
        for (int i = 0; i < 4; ++i) {
            Money sum;
            for (int r = 0; r < expected.rowCount(); ++r)
                if (expected.value(r, 0).toString() == QLatin1String(kStudents[i].noinduk))
                    sum += Money::fromVariant(expected.value(r, 3));
            QCOMPARE(totals[i], QStringLiteral("Rp") + sum.format());
        }
    }

    void sendsEachGuardianOnlyHisLines()
    {
        Fixture f;
        WindowContext context = f.tc.context();
        QList<QPair<QString, QString>> sent;
        QStringList progress;
        Tftagihanpersiswa *window = nullptr;
        context.sendWhatsApp = [&](const QString &phone, const QString &message, WhatsAppFailure *failure) {
            progress << window->progressLabel->text();
            if (phone == QLatin1String("081200000002")) {
                failure->reason = QStringLiteral("gateway tidak terjangkau");
                failure->detail = QStringLiteral("Connection refused");
                return false;
            }
            sent.append({phone, message});
            return true;
        };
        auto w = f.open(context);
        window = w.get();
        QSignalSpy finished(w.get(), &Tftagihanpersiswa::sendingFinished);
        w->sendButton->click();
        w->sendButton->click();   // ignored: one sending at a time
        QVERIFY(waitSent(w.get(), finished));
        QCOMPARE(finished.count(), 1);

        // The first and the fourth went; the failure and the wrong number
        // are reported per student and did not stop the rest.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].first, QStringLiteral("081200000001"));
        QCOMPARE(sent[0].second, f.expectedBody(0, 3));
        QCOMPARE(sent[1].first, QStringLiteral("081200000004"));
        QCOMPARE(sent[1].second, f.expectedBody(3, 3));
        QVERIFY(sent[0].second != sent[1].second);
        QVERIFY(!sent[0].second.contains(QStringLiteral("Bulan Oktober")));
        QCOMPARE(progress, QStringList({QStringLiteral("Mengirim 1 dari 4"), QStringLiteral("Mengirim 2 dari 4"),
                                        QStringLiteral("Mengirim 4 dari 4")}));
        QCOMPARE(finished.at(0).at(0).toInt(), 2);
        const QStringList failures{QStringLiteral("U002 Budi Uji (081200000002): gateway tidak terjangkau"),
                                   QStringLiteral("U003 Citra Uji (6281200000003): No. HP Salah")};
        QCOMPARE(finished.at(0).at(1).toStringList(), failures);
        // The count, then the students not reached; the network's words once, as the detail.
        const QList<Messages::Shown> shown = Messages::shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Messages::Kind::Warning);
        QCOMPARE(shown[0].text, QStringLiteral("Tagihan terkirim ke 2 dari 4 wali siswa.\n\nTidak terkirim:"));
        QCOMPARE(shown[0].items, failures);
        QCOMPARE(shown[0].detail, QStringLiteral("Connection refused"));
        // Later months exist, and were left out.
        QVERIFY(Connection::instance().query(QStringLiteral("select count(*) from qrtagihansiswa where kode = $1 "
                                                            "and kodebulan > 3"), {f.placements[0]})
                    .scalar().toLongLong() > 0);
    }

    // The program's own sender with its gateway unreachable, for a class of
    // 34: every guardian fails, and the result box stays on the screen with
    // the count first, every student with the number and the reason in its
    // list, the network's words once behind "Tampilkan Rincian...", and its
    // OK button on the screen to be clicked.
    void unreachableGatewayResultFitsTheScreen()
    {
        Fixture f;
        f.addStudents(30);
        AppEnv env(f.db.params(), QStringLiteral("DEMO"));   // no gateway listens at its address
        StartedApp app;
        // The fixture's user: the school has one, so no default administrator.
        QVERIFY(app.login(QStringLiteral("kasir"), QStringLiteral("rahasia"), QStringLiteral("2026/2027")));
        auto w = f.open(app.window.windowContext());
        Messages::clearResponder();

        struct Seen {
            bool shown = false;
            QString text, items, detail;
            QRect available, box, boxWithDetail, ok, okWithDetail;
            bool okVisible = false, detailVisible = false;
        } seen;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<MessageListBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            auto onScreen = [](const QWidget *widget) {
                return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
            };
            seen.shown = true;
            seen.text = box->textLabel->text();
            seen.items = box->itemsView->toPlainText();
            seen.detail = box->detailsView ? box->detailsView->toPlainText() : QString();
            seen.available = box->screen()->availableGeometry();
            seen.box = box->frameGeometry();
            seen.ok = onScreen(box->okButton);
            seen.okVisible = box->okButton->isVisible();
            if (box->detailsButton) {
                QTest::mouseClick(box->detailsButton, Qt::LeftButton);
                seen.detailVisible = box->detailsView->isVisible();
                seen.boxWithDetail = box->frameGeometry();
                seen.okWithDetail = onScreen(box->okButton);
            }
            QTest::mouseClick(box->okButton, Qt::LeftButton);
        });
        poll.start(50);
        QSignalSpy finished(w.get(), &Tftagihanpersiswa::sendingFinished);
        w->sendButton->click();
        QVERIFY(finished.wait(60000));

        QVERIFY(seen.shown);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        QCOMPARE(seen.text, QStringLiteral("Tagihan terkirim ke 0 dari 34 wali siswa.\n\nTidak terkirim:"));
        const QStringList lines = seen.items.split(QLatin1Char('\n'));
        QCOMPARE(lines, finished.at(0).at(1).toStringList());
        QCOMPARE(lines.size(), 34);
        // Each line the guardian, the number and the reason in words; the
        // gateway's address and the network's own text once, in the detail.
        QCOMPARE(lines[0], QStringLiteral("U001 Ani Uji (081200000001): server WhatsApp tidak dapat dihubungi"));
        QVERIFY(lines.contains(QStringLiteral("U003 Citra Uji (6281200000003): No. HP Salah")));
        QCOMPARE(lines.last(), QStringLiteral("U130 Siswa Uji 130 (081200000130): server WhatsApp tidak dapat dihubungi"));
        QVERIFY(!seen.items.contains(QStringLiteral("Rincian")));
        QVERIFY(!seen.items.contains(QStringLiteral("http")));
        QVERIFY(!seen.items.contains(QStringLiteral("Connection refused")));
        QCOMPARE(seen.detail, QStringLiteral("http://127.0.0.1:1/api/: Connection refused"));

        qInfo("result box %d x %d on a screen of %d x %d", seen.box.width(), seen.box.height(),
              seen.available.width(), seen.available.height());
        QVERIFY2(seen.box.height() <= seen.available.height(), qPrintable(QStringLiteral("%1 x %2")
                     .arg(seen.box.width()).arg(seen.box.height())));
        QVERIFY(seen.available.contains(seen.box));
        QVERIFY(seen.okVisible);
        QVERIFY(seen.available.contains(seen.ok));
        QVERIFY(seen.detailVisible);
        QVERIFY(seen.available.contains(seen.boxWithDetail));
        QVERIFY(seen.available.contains(seen.okWithDetail));
    }

    void pickerKeepsFlaggedStudentsOfThisSchool()
    {
        Fixture f;
        Connection &c = Connection::instance();
        // Another school's student with the second student's number wants bills.
        const QVariant other = c.query(QStringLiteral("insert into tmsekolah (kodeyayasan, sekolah, idproduct) "
                                                      "select kodeyayasan, 'Sekolah Lain', 'LAIN' from tmsekolah "
                                                      "where kode = $1 returning kode"), {f.school}).scalar();
        c.query(QStringLiteral("insert into tsiswa (kodesekolah, noinduk, nama, iswa) values ($1, 'U002', 'Lain', true)"),
                {other});
        auto w = f.open(f.tc);
        int shown = -1;
        setModalRunner([&](QDialog *dialog) {
            dialog->show();
            auto *picker = qobject_cast<Tfsiswakirimtagihan *>(dialog);
            shown = childNamed<Dataset>(picker, "UniQuery1")->recordCount();
            childNamed<QPushButton>(picker, "btnok")->click();
            return int(QDialog::Rejected);
        });
        w->pickButton->click();
        setModalRunner({});
        QVERIFY(w->loader->wait());
        QCOMPARE(shown, 4);
        QSet<QString> listed;
        for (int r = 0; r < w->list->recordCount(); ++r)
            listed.insert(w->list->valueAt(r, QStringLiteral("noinduk")).toString());
        QCOMPARE(listed, QSet<QString>({QStringLiteral("U001"), QStringLiteral("U004")}));
    }
};

QTEST_MAIN(TestBills)
#include "test_bills.moc"
