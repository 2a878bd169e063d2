// The money box keeps what was typed or pasted: only a plain run of digits
// (and the dots the box put there itself) is regrouped; a dot the user
// typed is never moved, and a text that is no amount is refused when read,
// naming the box.
#include "kit/language.h"
#include "kit/messages.h"
#include "kit/moneyedit.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

// Feeds a MoneyEdit by keys or by clipboard and checks two results for each row: the text left in
// the box and the amount read from it. Focus moves to another box before reading, so leaving the
// box is covered as well. A refused text must stay as it was, give one warning with the box's
// caption and bring the focus back.
class TestMoneyEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        useIndonesian(*QCoreApplication::instance());
        Messages::setResponder([](const Messages::Shown &) { return QString(); });
    }
    void init() { Messages::clearShown(); }

    void keepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("start");   // an amount the program set, the caret at its end; else all selected
        QTest::addColumn<QString>("typed");   // "\b" is Backspace
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("shown");
        // Because -1 stands for a refusal, a real amount of -1 cannot be used in a row.
        QTest::addColumn<qint64>("amount");   // -1: no amount, refused when read
        QTest::newRow("digits regrouped") << "" << "1500000" << false << "1.500.000" << qint64(1500000);
        QTest::newRow("groups typed") << "" << "150.000" << false << "150.000" << qint64(150000);
        QTest::newRow("groups typed, two of them") << "" << "1.500.000" << false << "1.500.000" << qint64(1500000);
        // The user's dot stops the regrouping, so this does not turn into 15.000; four digits
        // after a dot are no group, so it is refused.
        QTest::newRow("a dot typed before four digits") << "" << "1.5000" << false << "1.5000" << qint64(-1);
        QTest::newRow("a dot typed before five digits") << "" << "15.0000" << false << "15.0000" << qint64(-1);
        // After 1500 the box shows 1.500; the typed dot and 0 are then added as they are, and a
        // group of one digit is refused.
        QTest::newRow("a dot typed after the box's groups") << "" << "1500.0" << false << "1.500.0" << qint64(-1);
        // The box makes 1.500 of the first four digits, and the typed .000 completes a proper
        // group, so the amount is 1500000.
        QTest::newRow("a group typed after the box's groups") << "" << "1500.000" << false << "1.500.000"
                                                              << qint64(1500000);
        // Two Backspaces remove the 5 and the dot, leaving 1; with no typed dot left, 5000 is
        // grouped again to 15.000.
        QTest::newRow("a typed dot taken back") << "" << "1.5\b\b5000" << false << "15.000" << qint64(15000);
        QTest::newRow("a digit after an amount set") << "1.500" << "0" << false << "15.000" << qint64(15000);
        QTest::newRow("a dot after an amount set") << "1.500" << ".5" << false << "1.500.5" << qint64(-1);
        QTest::newRow("grouped number pasted") << "" << "1.500.000" << true << "1.500.000" << qint64(1500000);
        QTest::newRow("plain number pasted") << "" << "1500000" << true << "1.500.000" << qint64(1500000);
        QTest::newRow("a dot before four digits pasted") << "" << "1.5000" << true << "1.5000" << qint64(-1);
        // Zero cents after a comma are accepted, and the text keeps its Rp and its cents.
        QTest::newRow("pasted with Rp and cents") << "" << "Rp 150.000,00" << true << "Rp 150.000,00"
                                                  << qint64(150000);
        QTest::newRow("typed with Rp and cents") << "" << "Rp 150.000,00" << false << "Rp 150.000,00"
                                                 << qint64(150000);
        // Here the dot is read as a group mark, and two digits after it are no group.
        QTest::newRow("English cents") << "" << "150.00" << false << "150.00" << qint64(-1);
        QTest::newRow("exponent") << "" << "1e20" << false << "1e20" << qint64(-1);
        QTest::newRow("exponent pasted") << "" << "1e20" << true << "1e20" << qint64(-1);
        // Fifteen digits are grouped as 123.456.789.012.345; the sixteenth is added without
        // regrouping and the whole is refused.
        QTest::newRow("a 16th digit") << "" << "1234567890123456" << false << "123.456.789.012.3456" << qint64(-1);
        // An amount is whole rupiah, so a fraction other than zero is refused, not rounded.
        QTest::newRow("a fraction") << "" << "2,5" << false << "2,5" << qint64(-1);
        QTest::newRow("negative") << "" << "-5000" << false << "-5.000" << qint64(-5000);
    }
    void keepsWhatWasTyped()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, shown);
        QFETCH(qint64, amount);
        QWidget window;
        auto *box = new MoneyEdit(&window);
        box->setCaption(QStringLiteral("Dibayar"));
        auto *other = new QLineEdit(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus only takes effect in an active window, and the focus checks below depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        if (start.isEmpty()) {
            // What is typed or pasted then replaces whatever the box holds at the start.
            box->selectAll();
        } else {
            // The result of parse() is used unchecked, so start must be a valid amount.
            box->setValue(*Money::parse(start));
            // Puts the caret after the last digit without selecting, so typing adds to the amount.
            box->end(false);
        }
        if (paste) {
            QGuiApplication::clipboard()->setText(typed);
            box->paste();
        } else {
            // Sends one key at a time, so the box can regroup after each of them, unlike a paste
            // that arrives whole.
            QTest::keyClicks(box, typed);
        }
        QCOMPARE(box->text(), shown);

        other->setFocus();
        const std::optional<Money> read = box->read();
        QCOMPARE(read ? read->rupiah() : qint64(-1), amount);
        // Neither losing the focus nor being read may change the text, refused or not.
        QCOMPARE(box->text(), shown);
        if (amount == -1) {
            // The whole list is compared, so a second warning, for instance one from leaving the
            // box, would fail.
            QCOMPARE(Messages::shownTexts(Messages::Kind::Warning),
                     QStringList{QStringLiteral("Isi Dibayar dengan angka yang benar")});
            QCOMPARE(QApplication::focusWidget(), box);
        } else {
            QVERIFY(Messages::shown().isEmpty());
        }
    }
};

QTEST_MAIN(TestMoneyEdit)
#include "test_moneyedit.moc"
