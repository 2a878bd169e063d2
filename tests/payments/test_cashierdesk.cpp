// The cashier's desk driven as a cashier would: scan a student, step "Ke",
// post a month through "Transaksi Bulanan", settle and print the roll
// receipt, send it by WhatsApp and cancel it with the password; and a scan
// answered at once while a report waits on a lock.
#include "childnamed.h"
#include "faultproxy.h"
#include "heldcommit.h"
#include "monthlyfixture.h"
#include "testcontext.h"

#include "cashbook/ubukukas.h"
#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/dbgrideh.h"
#include "kit/daterange.h"
#include "kit/language.h"
#include "kit/lookupbox.h"
#include "kit/messages.h"
#include "kit/modal.h"
#include "kit/moneyedit.h"
#include "kit/report/report.h"
#include "kit/studentpanel.h"
#include "kit/unresolvedsaves.h"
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
#include <functional>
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

    // Posts a month through the monthly dialog as the cashier would;
    // `meanwhile` runs once the month is chosen, before "Post", and `then`
    // after it, with the dialog still open.
    void postMonth(qint64 month, qint64 paid, const std::function<void(QDialog *)> &meanwhile = {},
                   const std::function<void(QDialog *)> &then = {})
    {
        setModalRunner([&](QDialog *d) {
            auto *dialog = qobject_cast<Tfbulanan *>(d);
            dialog->show();
            if (!dialog->backgroundLoad()->wait())
                qFatal("the dialog's load did not end");
            childNamed<LookupBox>(dialog, "cxLookupComboBox1")->setKeyValue(type);
            childNamed<LookupBox>(dialog, "cxLookupComboBox2")->setKeyValue(month);
            if (meanwhile)
                meanwhile(dialog);
            childNamed<MoneyEdit>(dialog, "cxCurrencyEdit2")->setValue(Money::rupiah(paid));
            dialog->post();
            if (then)
                then(dialog);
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

    // "Batal" on a receipt another cashier changed since the window showed
    // it (settled it in cash, posted into it, cancelled it, or cancelled it
    // and posted and settled the same lines again): nothing is deleted, the
    // window shows the receipt as it now is and says why; "Batal" again
    // then acts on that.
    void cancelActsOnTheReceiptSeen_data()
    {
        QTest::addColumn<bool>("settledSeen");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("linesNow");
        QTest::addColumn<bool>("settledNow");
        const QString changed = "Rincian nota berubah sejak ditampilkan, periksa lagi";
        QTest::newRow("settled since") << false << "settle"
                                       << "Nota ini sudah dibayar sejak ditampilkan, periksa lagi" << 4 << true;
        QTest::newRow("posted into since") << false << "post 3 1000" << changed << 6 << false;
        QTest::newRow("cancelled since") << true << "cancel" << changed << 0 << false;
        QTest::newRow("cancelled, the same posted and settled again")
            << true << "cancel,post 1 200000,post 2 100000,settle" << changed << 4 << true;
    }
    void cancelActsOnTheReceiptSeen()
    {
        QFETCH(bool, settledSeen);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        QFETCH(int, linesNow);
        QFETCH(bool, settledNow);
        Desk desk;
        Messages::setResponder([](const Messages::Shown &s) {
            return s.kind == Messages::Kind::Input ? QStringLiteral("kabut") : QString();
        });
        desk.scan(desk.barcode());
        desk.postMonth(1, 200000);
        desk.postMonth(2, 100000);
        const qint64 receipt = desk.window->receipt().receipt;
        const qint64 counter = desk.window->receipt().counter;
        QCOMPARE(desk.window->receipt().total, Money::rupiah(300000));
        Connection other(desk.db.params());
        PaymentStore theirs = desk.store(other);
        Settlement cash;
        cash.receipt = receipt;
        cash.paid = Money::rupiah(300000);
        if (settledSeen) {
            QVERIFY(theirs.settle(cash).settled);
            desk.scan(desk.barcode());
            desk.window->counterBox->setValue(int(counter));   // reopened
            QVERIFY(desk.window->receipt().settled);
        }
        QCOMPARE(desk.lineCount(), 4);

        for (const QString &step : meanwhile.split(',')) {
            if (step == "settle") {
                QVERIFY(theirs.settle(cash).settled);
            } else if (step == "cancel") {
                QCOMPARE(theirs.cancel(desk.shown(receipt)).refused, QString());
            } else {   // "post <month> <amount>"
                const QStringList parts = step.split(' ');
                MonthlyPayment more = desk.payment({parts[1].toLongLong()}, parts[2].toLongLong(), counter);
                more.heldReceipt = receipt;
                QCOMPARE(theirs.postMonthly(more).refused, QString());
            }
        }
        const auto stored = [&] {
            return Connection::instance().query(
                "select h.isprint, h.dibayar, (select count(*) from tdtransaksi d where d.kodemtransaksi = h.kode) "
                "as lines from tmtransaksi h where h.kode = $1",
                {receipt});
        };
        const RowSet before = stored();
        QCOMPARE(before.value(0, "lines").toInt(), linesNow);

        Messages::clearShown();
        desk.window->cancelButton->click();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{message});
        QCOMPARE(stored().rows, before.rows);   // nothing deleted, the payment kept
        QCOMPARE(desk.lineCount(), linesNow);
        QCOMPARE(desk.window->receipt().receipt, receipt);
        QCOMPARE(desk.window->receipt().settled, settledNow);
        if (settledNow)
            QCOMPARE(before.value(0, "dibayar").toDouble(), 300000.0);

        Messages::clearShown();
        desk.window->cancelButton->click();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList());
        QCOMPARE(stored().value(0, "lines").toInt(), 0);
        QVERIFY(!stored().value(0, "isprint").toBool());
        QCOMPARE(desk.lineCount(), 0);
        QVERIFY(!desk.window->receipt().settled);
    }

    // "Transfer Bank" without "No. Referensi Bank" is refused before the
    // server is asked and closes "Bayar"; the next "Bayar" still shows the
    // balance the server holds.
    void emptyBankReferenceKeepsTheBalance()
    {
        Desk desk;
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        desk.setSavings(600000);
        desk.scan(desk.barcode());
        QCOMPARE(desk.window->balance(), Money::rupiah(600000));
        desk.postMonth(1, 200000);
        Messages::clearShown();
        int result = -1;
        setModalRunner([&](QDialog *d) {
            auto *pay = qobject_cast<Tfbayar *>(d);
            childNamed<LookupBox>(pay, "cxLookupComboBox1")->setKeyValue(qint64(PayChannel::BankTransfer));
            childNamed<QLineEdit>(pay, "txtnorefbank")->setText(QStringLiteral("  "));
            PayBoxes(pay).okButton->click();
            result = pay->result();
            return result;
        });
        desk.window->printButton->click();
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{"Isikan No. Ref Bank"});
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(desk.window->balance(), Money::rupiah(600000));
        QCOMPARE(StoreFixture::count("select count(*) from tmtransaksi where kode = $1 and isprint",
                                     {desk.window->receipt().receipt}),
                 0);

        Money shownBalance;
        setModalRunner([&](QDialog *d) {
            shownBalance = childNamed<MoneyEdit>(d, "txtsaldo")->value();
            return int(QDialog::Rejected);
        });
        desk.window->printButton->click();
        setModalRunner({});
        QCOMPARE(shownBalance, Money::rupiah(600000));
    }

    // Two cashiers post the same month on the same new number: the other
    // one's is stored first, this one is told "Pembayaran Sudah Lunas", and
    // both the dialog's history and the window's receipt show what the
    // server holds: the other cashier's receipt under that number.
    void refusedPostShowsWhatTheServerHolds()
    {
        Desk desk;
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
        MonthlyPayment earlier = desk.payment({2}, 100000, 0);
        earlier.date = kDay.addDays(-1);
        QCOMPARE(desk.store().postMonthly(earlier).refused, QString());
        desk.scan(desk.barcode());
        const QString nota = desk.window->notaEdit->text();
        Connection other(desk.db.params());
        PostedReceipt theirs;
        qint64 historyBefore = 0, historyAfter = 0;
        QString footerAfter;
        desk.postMonth(
            1, 200000,
            [&](QDialog *dialog) {
                historyBefore = childNamed<Dataset>(dialog, "UniQuery1")->recordCount();
                theirs = desk.store(other).postMonthly(desk.payment({1}, 200000, 1));
            },
            [&](QDialog *dialog) {
                historyAfter = childNamed<Dataset>(dialog, "UniQuery1")->recordCount();
                footerAfter = childNamed<DBGridEh>(dialog, "DBGridEh1")->footerText("debet");
            });
        QCOMPARE(theirs.refused, QString());
        QCOMPARE(theirs.nota, nota);
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{"Pembayaran Sudah Lunas"});
        QCOMPARE(historyBefore, 2);
        QCOMPARE(historyAfter, 4);
        QCOMPARE(footerAfter, QLocale().toCurrencyString(300000.0, QString(), 0));
        QCOMPARE(desk.headers(), 1);
        QCOMPARE(desk.window->notaEdit->text(), nota);
        QCOMPARE(desk.window->receipt().receipt, theirs.receipt);
        QCOMPARE(desk.lineCount(), 2);
        QCOMPARE(desk.window->receipt().total, Money::rupiah(200000));
        QCOMPARE(desk.amounts(theirs.receipt), QList<qint64>({50000, 150000}));
    }

    // A post, settle or cancel of A's receipt whose outcome the server
    // tells only after "Bayar" or the entry dialog was closed: stored, it
    // comes on screen only while the window still shows that receipt of A;
    // a window that has scanned B meanwhile keeps B's receipt, and "Print"
    // and "Batal" there act on B's alone. The message names A's receipt.
    void lateOutcomeTouchesOnlyItsReceipt_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("movedOn");
        for (const char *action : {"post", "settle", "cancel"})
            for (bool movedOn : {false, true})
                QTest::addRow("%s, %s", action, movedOn ? "another student scanned" : "still on the receipt")
                    << QString::fromLatin1(action) << movedOn;
    }
    void lateOutcomeTouchesOnlyItsReceipt()
    {
        QFETCH(QString, action);
        QFETCH(bool, movedOn);
        Desk desk;
        Messages::setResponder([](const Messages::Shown &s) {
            return s.kind == Messages::Kind::Input ? QStringLiteral("kabut") : QString();
        });
        const QString other = Connection::instance()
                                  .query("select s.barcode from tperiode p join tsiswa s on s.kode = p.kodesiswa "
                                         "where p.kodesekolah = $1 and p.kodethnpelajaran = $2 and p.isaktif "
                                         "and p.kode <> $3 and s.barcode <> '' order by p.kode limit 1",
                                         {desk.school, desk.year, desk.placement})
                                  .scalar()
                                  .toString();
        QVERIFY(!other.isEmpty());
        desk.scan(desk.barcode());
        const QString name = desk.window->studentPanel->current()->row.value("nama").toString();
        const QString nota = desk.window->notaEdit->text();
        const qint64 counter = desk.window->receipt().counter;
        if (action != "post")
            desk.postMonth(1, 100000);
        if (action == "cancel") {
            // A settled receipt: its cancel writes the header, by which it is known.
            Settlement cash;
            cash.receipt = desk.window->receipt().receipt;
            cash.paid = Money::rupiah(100000);
            QVERIFY(desk.store().settle(cash).settled);
            desk.scan(desk.barcode());
            desk.window->counterBox->setValue(int(counter));
            QVERIFY(desk.window->receipt().settled);
        }
        const auto receiptRows = [&] {
            return Connection::instance().query(
                "select h.nota, h.isprint, h.dibayar, count(d.kode) as lines, coalesce(sum(d.debet), 0) as total "
                "from tmtransaksi h left join tdtransaksi d on d.kodemtransaksi = h.kode "
                "where h.kodeperiode = $1 and h.tgl = $2 and h.ke = $3 group by h.kode",
                {desk.placement, kDay, counter});
        };
        const RowSet before = receiptRows();

        HeldCommit held(desk.db);
        if (action == "post") {
            desk.postMonth(1, 100000);   // "Post", then "Keluar"
        } else if (action == "settle") {
            setModalRunner([](QDialog *d) {
                const PayBoxes b(d);
                b.paidEdit->setValue(Money::rupiah(100000));
                b.okButton->click();
                return int(QDialog::Rejected);   // "Bayar" closed
            });
            desk.window->printButton->click();
            setModalRunner({});
        } else {
            desk.window->cancelButton->click();
        }
        QVERIFY(UnresolvedSaves::instance().isWaiting(Connection::instance()));
        QCOMPARE(receiptRows().rows, before.rows);   // not yet
        if (movedOn)
            desk.scan(other);   // a read runs meanwhile
        QVERIFY(desk.window->studentPanel->current());
        const ReceiptOnScreen onScreen = desk.window->receipt();
        const QString notaOnScreen = desk.window->notaEdit->text();

        Messages::clearShown();
        held.release();
        QVERIFY(QTest::qWaitFor([] { return !UnresolvedSaves::instance().isWaiting(); }, 20000));
        QCOMPARE(Messages::shownTexts(Messages::Kind::Information),
                 QStringList{QStringLiteral("Transaksi Pembayaran, nota %1 (%2): koneksi ke server sempat terputus "
                                            "saat menyimpan; data tersimpan.").arg(nota, name)});
        const RowSet after = receiptRows();
        QCOMPARE(after.rowCount(), 1);
        QCOMPARE(after.value(0, "lines").toInt(), action == "cancel" ? 0 : 2);
        QCOMPARE(after.value(0, "isprint").toBool(), action == "settle");

        if (!movedOn) {
            // As after its own save.
            QCOMPARE(desk.window->studentPanel->placement(), desk.placement);
            QCOMPARE(desk.window->notaEdit->text(), nota);
            QCOMPARE(desk.lineCount(), action == "cancel" ? 0 : 2);
            QCOMPARE(desk.window->receipt().settled, action == "settle");
            QCOMPARE(desk.window->receipt().total, Money::rupiah(action == "cancel" ? 0 : 100000));
            return;
        }
        // B and B's receipt as they were.
        QVERIFY(desk.window->studentPanel->placement() != desk.placement);
        QCOMPARE(desk.window->receipt().receipt, onScreen.receipt);
        QCOMPARE(desk.window->receipt().counter, onScreen.counter);
        QCOMPARE(desk.window->notaEdit->text(), notaOnScreen);
        QVERIFY(notaOnScreen != nota);
        QCOMPARE(desk.lineCount(), 0);
        QVERIFY(!desk.window->receipt().settled);
        // "Print" and "Batal" find nothing of A's to settle, print or cancel.
        Messages::clearShown();
        QStringList opened;
        setModalRunner([&](QDialog *d) {
            opened << d->objectName();
            return int(QDialog::Rejected);
        });
        desk.window->printButton->click();
        desk.window->cancelButton->click();
        setModalRunner({});
        QCOMPARE(opened, QStringList());
        QCOMPARE(Messages::shownTexts(Messages::Kind::Warning), QStringList{"Belum Ada Pembayaran Pada Nota Ini"});
        QCOMPARE(receiptRows().rows, after.rows);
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
