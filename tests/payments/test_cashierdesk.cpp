// The cashier's desk driven as a cashier would: scan a student, step "Ke",
// post a month through "Transaksi Bulanan", settle and print the roll
// receipt, send it by WhatsApp and cancel it with the password; and a scan
// answered at once while a report waits on a lock.
#include "childnamed.h"
#include "faultproxy.h"
#include "monthlyfixture.h"
#include "testcontext.h"

#include "cashbook/ubukukas.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/daterange.h"
#include "kit/language.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/moneyedit.h"
#include "kit/report/report.h"
#include "kit/studentpanel.h"
#include "payments/desk/ubayar.h"
#include "payments/desk/ubulanan.h"
#include "payments/desk/utransaksipembayaran.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <memory>

namespace {

// The pay dialog's amounts and "Ok", by their names.
struct PayBoxes {
    explicit PayBoxes(const QWidget *dialog)
        : totalEdit(childNamed<MoneyEdit>(dialog, "txttotal")),
          paidEdit(childNamed<MoneyEdit>(dialog, "txtdibayar")),
          changeEdit(childNamed<MoneyEdit>(dialog, "txtkembali")),
          okButton(childNamed<QPushButton>(dialog, "btnok"))
    {
    }
    MoneyEdit *totalEdit;
    MoneyEdit *paidEdit;
    MoneyEdit *changeEdit;
    QPushButton *okButton;
};

struct Desk : MonthlyFixture {
    TestContext context;
    Connection loads{db.params()};   // lists and reports, as in the program
    std::unique_ptr<Tftransaksipembayaran> window;

    Desk() : MonthlyFixture({50000, 150000})
    {
        context.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        context.session().user = user;
        context.session().settings.cancelPassword = QStringLiteral("kabut");
        Messages::clearShown();
        window = std::make_unique<Tftransaksipembayaran>(windowContext());
        window->show();
        window->FormShow();
        if (!window->loader->wait())
            qFatal("the opening load did not end");
        window->dateEdit->setDate(kDay);
    }
    ~Desk() { setModalRunner({}); Messages::clearResponder(); }

    WindowContext windowContext()
    {
        WindowContext c = context.context();
        c.loadsDb = &loads;
        return c;
    }

    QString barcode() const
    {
        return Connection::instance()
            .query("select s.barcode from tperiode p join tsiswa s on s.kode = p.kodesiswa where p.kode = $1",
                   {placement})
            .scalar()
            .toString();
    }

    void scan(const QString &code)
    {
        window->studentPanel->barcodeEdit->setText(code);
        QTest::keyClick(window->studentPanel->barcodeEdit, Qt::Key_Return);
    }

    // Posts a month through the monthly dialog as the cashier would.
    void postMonth(qint64 month, qint64 paid)
    {
        setModalRunner([&](QDialog *d) {
            auto *dialog = qobject_cast<Tfbulanan *>(d);
            dialog->show();
            if (!dialog->backgroundLoad()->wait())
                qFatal("the dialog's load did not end");
            childNamed<LookupBox>(dialog, "cxLookupComboBox1")->setKeyValue(type);
            childNamed<LookupBox>(dialog, "cxLookupComboBox2")->setKeyValue(month);
            childNamed<MoneyEdit>(dialog, "cxCurrencyEdit2")->setValue(Money::rupiah(paid));
            dialog->post();
            return int(QDialog::Rejected);
        });
        window->monthlyButton->click();
        setModalRunner({});
    }

    qint64 lineCount() const { return window->lines->recordCount(); }
};

// A table lock held by a session of its own (an administrator's long job).
// Let go when the scope ends, even after a failed check, and only then is
// the scope left: once every load it held up is done, so that no worker
// still reads on a connection about to go.
class TableLock {
public:
    TableLock(const ConnectionParams &params, const QString &table) : m_admin(params)
    {
        m_admin.runScript(QStringLiteral("begin; lock table %1 in access exclusive mode").arg(table));
    }
    ~TableLock()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }
    void release() { m_admin.close(); }
    // Sessions of this database waiting for a lock.
    qint64 waiting()
    {
        return m_admin.query("select count(*) from pg_stat_activity where datname = current_database() "
                             "and wait_event_type = 'Lock'").scalar().toLongLong();
    }

private:
    Connection m_admin;
};

} // namespace

class TestCashierDesk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useIndonesian(*QCoreApplication::instance()); }

    // "Ke" counts the student's receipts of the day; a stored counter reopens
    // its receipt, an unknown one snaps back to the next free counter.
    void counterReopensOrSnapsBack()
    {
        Desk desk;
        for (qint64 month : {1, 2})
            QVERIFY(desk.store().postMonthly(desk.payment({month}, 1000, 0)).receipt != 0);
        const auto entryButtons = [&desk] {
            return QList<QPushButton *>{desk.window->monthlyButton, desk.window->installmentButton,
                                        desk.window->perItemButton, desk.window->voluntaryButton};
        };
        for (QPushButton *b : entryButtons())
            QVERIFY(!b->isEnabled());   // no student, nothing to post

        desk.scan(desk.barcode());
        QCOMPARE(desk.window->counterBox->value(), 3);
        QVERIFY(desk.window->notaEdit->text().endsWith(QString::number(desk.placement).rightJustified(4, '0') + "3"));
        for (QPushButton *b : entryButtons())
            QVERIFY(b->isEnabled());
        QCOMPARE(desk.lineCount(), 0);

        desk.window->counterBox->setValue(1);
        QCOMPARE(desk.window->notaEdit->text(),
                 Connection::instance()
                     .query("select nota from tmtransaksi where kodeperiode = $1 and tgl = $2 and ke = 1",
                            {desk.placement, kDay})
                     .scalar()
                     .toString());
        QCOMPARE(desk.lineCount(), 2);   // one line per item

        desk.window->counterBox->setValue(7);
        QCOMPARE(desk.window->counterBox->value(), 3);
        QCOMPARE(desk.lineCount(), 0);

        // A barcode no student has leaves no student and no number.
        desk.scan(QStringLiteral("tidak-ada"));
        QVERIFY(!desk.window->studentPanel->current());
        QVERIFY(desk.window->notaEdit->text().isEmpty());
        QVERIFY(!desk.window->printButton->isEnabled());

        desk.window->startOver();
        desk.window->counterBox->setValue(1);   // no barcode: nothing happens
        QVERIFY(desk.window->notaEdit->text().isEmpty());
        QCOMPARE(desk.window->counterBox->value(), 1);
    }

    // Scan, post, settle in cash, print, send, cancel: the whole desk.
    void cashierServesAStudent()
    {
        Desk desk;
        Messages::setResponder([](const Messages::Shown &s) {
            return s.kind == Messages::Kind::Input ? QStringLiteral("kabut") : QString();
        });
        desk.scan(desk.barcode());
        const QString proposed = desk.window->notaEdit->text();

        desk.postMonth(1, 100000);
        QCOMPARE(desk.window->notaEdit->text(), proposed);
        QCOMPARE(desk.lineCount(), 2);
        QCOMPARE(desk.window->receipt().total, Money::rupiah(100000));
        QCOMPARE(desk.window->lines->valueAt(0, "debet").toDouble(), 25000.0);
        QCOMPARE(desk.window->lines->valueAt(1, "debet").toDouble(), 75000.0);
        QVERIFY(desk.window->lines->valueAt(0, "ket1").toString().startsWith("Les Privat Bulan "));

        // Cash, 150,000 handed over: 50,000 back.
        setModalRunner([](QDialog *d) {
            auto *pay = qobject_cast<Tfbayar *>(d);
            const PayBoxes b(pay);
            b.paidEdit->setValue(Money::rupiah(150000));
            if (b.changeEdit->value() != Money::rupiah(50000))
                qFatal("change not worked out");
            b.okButton->click();
            return pay->result();
        });
        desk.window->printButton->click();
        setModalRunner({});
        QVERIFY(desk.window->receipt().settled);
        const RowSet header = Connection::instance().query(
            "select isprint, dibayar, kembali from tmtransaksi where kode = $1", {desk.window->receipt().receipt});
        QCOMPARE(header.value(0, "kembali").toDouble(), 50000.0);

        // The roll receipt of what is on screen.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("nota.pdf");
        QVERIFY(desk.window->receiptReport->exportPdf(pdf));
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(proposed), qPrintable(printed));
        QVERIFY(printed.contains(QRegularExpression("Total\\s+100.000")));
        QVERIFY(printed.contains(desk.window->lines->valueAt(0, "melalui").toString()));

        desk.window->sendButton->click();
        QCOMPARE(desk.context.sent.size(), 1);
        QVERIFY2(desk.context.sent[0].message.contains("Dengan Total : Rp. 100.000"),
                 qPrintable(desk.context.sent[0].message));
        QCOMPARE(desk.context.sent[0].phone, desk.window->studentPanel->guardianPhoneEdit->text());
        QVERIFY2(Messages::shownTexts(Messages::Kind::Information).contains("Terkirim ke " + desk.context.sent[0].phone),
                 qPrintable(Messages::shownTexts(Messages::Kind::Information).join("|")));
        // Not sent: the student, the number and the reason; the technical words as the detail.
        Messages::clearShown();
        desk.context.sendSucceeds = false;
        desk.context.sendFailure = {"server WhatsApp tidak dapat dihubungi", "http://127.0.0.1:1/api/: Connection refused"};
        desk.window->sendButton->click();
        const QList<Messages::Shown> told = Messages::shown();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].kind, Messages::Kind::Warning);
        const QVariantMap &shownStudent = desk.window->studentPanel->current()->row;
        QCOMPARE(told[0].text, QString("Pesan WhatsApp tidak terkirim ke %1 %2 (%3): server WhatsApp tidak dapat dihubungi")
                                   .arg(shownStudent.value("noinduk").toString(), shownStudent.value("nama").toString(),
                                        desk.context.sent[1].phone));
        QCOMPARE(told[0].detail, QString("http://127.0.0.1:1/api/: Connection refused"));
        desk.context.sendSucceeds = true;

        // A settled receipt takes no more lines.
        Messages::clearShown();
        desk.postMonth(2, 1000);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{"Nota Sudah Dibayar"});

        Messages::clearShown();
        desk.window->cancelButton->click();
        QVERIFY2(desk.lineCount() == 0, qPrintable(Messages::shownTexts(Messages::Kind::Warning).join("|")
                                                   + Messages::shownTexts(Messages::Kind::Error).join("|")));
        const RowSet cleared = Connection::instance().query(
            "select isprint, dibayar, kembali from tmtransaksi where kode = $1", {desk.window->receipt().receipt});
        QCOMPARE(cleared.value(0, "isprint").toBool(), false);
        QCOMPARE(cleared.value(0, "kembali").toDouble(), 0.0);
    }

    // The cash book held up by a lock: the scan on the cashier's connection
    // answers well within its deadline while the report still waits on the
    // connection for lists and reports; the report comes once the lock goes.
    void scanBesideBlockedReport()
    {
        Desk desk;
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        ConnectionParams quick = desk.db.params();
        quick.statementTimeoutMs = 2000;
        Connection::instance().setParams(quick);
        const QString code = desk.barcode();
        const qint64 bookRows = StoreFixture::count(
            "select count(*) from qrpembukuan where kodesekolah = $1 and tgl >= $2 and tgl <= $3",
            {desk.school, QDate(2026, 7, 1), QDate(2027, 6, 30)});
        QVERIFY(bookRows > 0);

        Tfbukukas book(desk.windowContext());
        TableLock lock(desk.db.params(), QStringLiteral("tpembukuan"));
        book.dates->cxDateEdit1->setDate(QDate(2026, 7, 1));
        book.dates->cxDateEdit2->setDate(QDate(2027, 6, 30));
        book.show();
        book.FormShow();
        QVERIFY(waitUntil([&] { return lock.waiting() == 1; }));

        QElapsedTimer clock;
        clock.start();
        desk.scan(code);
        const qint64 ms = clock.elapsed();
        QVERIFY2(ms < quick.statementTimeoutMs, qPrintable(QString::number(ms)));
        QVERIFY2(Messages::shownTexts(Messages::Kind::Error).isEmpty(),
                 qPrintable(Messages::shownTexts(Messages::Kind::Error).join('|')));
        QCOMPARE(desk.window->studentPanel->placement(), desk.placement);
        QVERIFY(!desk.window->notaEdit->text().isEmpty());
        QVERIFY(book.isLoading());
        QCOMPARE(lock.waiting(), 1);

        lock.release();
        QVERIFY(book.loader->wait());
        QCOMPARE(book.list->recordCount(), int(bookRows));
        QVERIFY(Messages::shownTexts(Messages::Kind::Error).isEmpty());
    }

    // The monthly dialog's checks, each writing nothing.
    void monthlyRefusals_data()
    {
        QTest::addColumn<qint64>("month");
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing paid") << qint64(1) << qint64(0) << "Isikan Besar Bayarnya";
        QTest::newRow("more than owed") << qint64(1) << qint64(200001) << "Pembayaran Lebih Besar Dari Tagihan";
    }
    void monthlyRefusals()
    {
        QFETCH(qint64, month);
        QFETCH(qint64, paid);
        QFETCH(QString, message);
        Desk desk;
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        desk.scan(desk.barcode());
        desk.postMonth(month, paid);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning).join("|"), message);
        QCOMPARE(desk.headers(), 0);
        QCOMPARE(desk.lineCount(), 0);
    }

    // Two cashiers on one receipt: while this one has "Bayar" open on
    // 100,000, another posts 1,000 more into it. "Ok" is refused with the
    // new total, the dialog shows it and keeps what was typed; settled then,
    // the change is worked out from the total seen. A receipt the other
    // cashier settled is only printed again.
    void settleTakesTheTotalShown()
    {
        Desk desk;
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        desk.scan(desk.barcode());
        desk.postMonth(1, 100000);
        Connection other(desk.db.params());
        MonthlyPayment more = desk.payment({2}, 1000, desk.window->receipt().counter);
        more.heldReceipt = desk.window->receipt().receipt;

        QStringList refusals;
        QString totalAfterRefusal, paidAfterRefusal;
        setModalRunner([&](QDialog *d) {
            auto *pay = qobject_cast<Tfbayar *>(d);
            const PayBoxes b(pay);
            if (!desk.store(other).postMonthly(more).refused.isEmpty())
                qFatal("the other cashier's post did not go through");
            b.paidEdit->setText(QStringLiteral("150.000"));
            b.okButton->click();
            refusals = Messages::shownTexts(Messages::Kind::Warning);
            totalAfterRefusal = b.totalEdit->text();
            paidAfterRefusal = b.paidEdit->text();
            b.okButton->click();
            return pay->result();
        });
        desk.window->printButton->click();
        setModalRunner({});
        QCOMPARE(refusals, QStringList{"Total nota berubah menjadi Rp 101.000, periksa lagi"});
        QCOMPARE(totalAfterRefusal, QStringLiteral("101.000"));
        QCOMPARE(paidAfterRefusal, QStringLiteral("150.000"));
        QVERIFY(desk.window->receipt().settled);
        QCOMPARE(desk.window->receipt().total, Money::rupiah(101000));
        const RowSet header = Connection::instance().query(
            "select dibayar, kembali from tmtransaksi where kode = $1", {desk.window->receipt().receipt});
        QCOMPARE(header.value(0, "kembali").toDouble(), 49000.0);

        // Another receipt of the student, settled by the other cashier.
        desk.window->startOver();
        desk.window->dateEdit->setDate(kDay);
        desk.scan(desk.barcode());
        desk.postMonth(3, 1000);
        Settlement s;
        s.receipt = desk.window->receipt().receipt;
        s.paid = Money::rupiah(1000);
        QVERIFY(desk.store(other).settle(s).settled);
        QStringList opened;
        setModalRunner([&](QDialog *d) {
            opened << d->objectName();
            return int(QDialog::Rejected);
        });
        desk.window->printButton->click();
        setModalRunner({});
        QVERIFY(!opened.contains(QStringLiteral("Tfbayar")));
        QVERIFY(desk.window->receipt().settled);
    }

    // Cash far above the total asks about the change first (No is the
    // default): No writes nothing and keeps the dialog, Yes settles.
    void largeChangeAsksFirst()
    {
        Desk desk;
        desk.scan(desk.barcode());
        desk.postMonth(1, 100000);
        QString answer = QStringLiteral("No");
        Messages::setResponder([&](const Messages::Shown &s) {
            return s.kind == Messages::Kind::Confirmation ? answer : QString();
        });
        bool settledAfterNo = true;
        setModalRunner([&](QDialog *d) {
            auto *pay = qobject_cast<Tfbayar *>(d);
            const PayBoxes b(pay);
            b.paidEdit->setText(QStringLiteral("200.001"));
            b.okButton->click();
            settledAfterNo = Connection::instance()
                                 .query("select isprint from tmtransaksi where kode = $1",
                                        {desk.window->receipt().receipt})
                                 .scalar()
                                 .toBool();
            answer = QStringLiteral("Yes");
            b.okButton->click();
            return pay->result();
        });
        Messages::clearShown();
        desk.window->printButton->click();
        setModalRunner({});
        QVERIFY(!settledAfterNo);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Confirmation),
                 QStringList({"Kembali Rp 100.001. Lanjutkan?", "Kembali Rp 100.001. Lanjutkan?"}));
        QVERIFY(desk.window->receipt().settled);

        // Exactly one banknote of change goes on without a question.
        desk.window->startOver();
        desk.window->dateEdit->setDate(kDay);
        desk.scan(desk.barcode());
        desk.postMonth(2, 100000);
        Messages::clearShown();
        setModalRunner([&](QDialog *d) {
            auto *pay = qobject_cast<Tfbayar *>(d);
            const PayBoxes b(pay);
            b.paidEdit->setText(QStringLiteral("200.000"));
            b.okButton->click();
            return pay->result();
        });
        desk.window->printButton->click();
        setModalRunner({});
        QVERIFY(Messages::shownTexts(Messages::Kind::Confirmation).isEmpty());
        QVERIFY(desk.window->receipt().settled);
    }

    // "Batal": answered No, a cancelled password box or a wrong password
    // delete nothing.
    void cancelNeedsThePassword()
    {
        Desk desk;
        desk.scan(desk.barcode());
        desk.postMonth(1, 1000);
        for (const QString &answer : {QStringLiteral("no"), QString(), QStringLiteral("Kabut")}) {
            Messages::clearShown();
            Messages::setResponder([answer](const Messages::Shown &s) {
                if (s.kind == Messages::Kind::Confirmation)
                    return answer == QLatin1String("no") ? QStringLiteral("No") : QStringLiteral("Yes");
                return answer;
            });
            desk.window->cancelButton->click();
            QCOMPARE(desk.lineCount(), 2);
        }
        QCOMPARE(Messages::shownTexts(Messages::Kind::Information), QStringList{"Password Tidak Sesuai"});
    }
};

QTEST_MAIN(TestCashierDesk)
#include "test_cashierdesk.moc"
