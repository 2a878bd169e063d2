// A button that writes money runs its action once per intended press: a
// press during the run, and one the window system queued meanwhile and
// hands over after it, start nothing; after work done the button waits for
// release().
#include "kit/language.h"
#include "kit/oneshotaction.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QtTest>

namespace {

// A click as the window system delivers it once the GUI thread is free.
void queueClick(QWidget *button)
{
    const QPointF at = QRectF(button->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                                            type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                             : Qt::NoButton,
                                                            Qt::NoModifier));
}

} // namespace

class TestOneShotAction : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useIndonesian(*QCoreApplication::instance()); }

    // The action "blocks" while a press arrives: re-entrant (a nested event
    // loop delivers it) or queued for after it.
    void pressesDuringTheRunAreDropped_data()
    {
        QTest::addColumn<bool>("reentrant");
        QTest::newRow("delivered during the run") << true;
        QTest::newRow("queued, delivered after it") << false;
    }
    void pressesDuringTheRunAreDropped()
    {
        QFETCH(bool, reentrant);
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Post"), &window);
        button->resize(80, 30);
        int runs = 0;
        auto *action = new OneShotAction(button, [&] {
            ++runs;
            if (runs == 1) {
                if (reentrant)
                    QTest::mouseClick(button, Qt::LeftButton);
                else
                    queueClick(button);
                QThread::msleep(50);   // the server's answer
            }
            return false;
        });
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
        QVERIFY(button->isEnabled());   // no work done: nothing to hold
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 2);   // a press after the run runs again
        QVERIFY(!action->isRunning());
    }

    // After work done the button is off until a new intent releases it.
    void heldAfterWorkDone()
    {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Post"), &window);
        int runs = 0;
        auto *action = new OneShotAction(button, [&] { return ++runs > 0; });
        action->setHoldAfterDone(true);
        window.show();
        button->click();
        button->click();
        QCOMPARE(runs, 1);
        QVERIFY(!button->isEnabled());
        action->setAvailable(true);   // the window's own condition does not release it
        QVERIFY(!button->isEnabled());
        action->release();
        button->click();
        QCOMPARE(runs, 2);
        action->release();
        action->setAvailable(false);
        QVERIFY(!button->isEnabled());
    }

    // A save whose outcome stayed unknown turns its button off; the run's
    // end must not turn it on again, only the window's next load does.
    void offWhileTheActionSaysSo()
    {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Post"), &window);
        int runs = 0;
        auto *action = new OneShotAction(button, [&] {
            ++runs;
            button->setEnabled(false);
            return false;
        });
        window.show();
        button->click();
        QCOMPARE(runs, 1);
        QVERIFY(!button->isEnabled());
        action->release();   // an edit is no answer from the server
        QVERIFY(!button->isEnabled());
        QVERIFY(!action->run());
        QCOMPARE(runs, 1);
        action->setAvailable(true);
        QVERIFY(button->isEnabled());
    }

    // A held button with the focus hands it to its window, not to the next
    // button, where a stray Space would close the dialog with what was
    // typed; it takes the focus back when it comes on again.
    void focusStaysWithTheWindowWhileOff()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *post = new QPushButton(QStringLiteral("Post"));
        auto *leave = new QPushButton(QStringLiteral("Keluar"));
        layout->addWidget(post);
        layout->addWidget(leave);
        int left = 0;
        connect(leave, &QPushButton::clicked, [&] { ++left; });
        auto *action = new OneShotAction(post, [] { return true; });
        action->setHoldAfterDone(true);
        window.show();
        QApplication::setActiveWindow(&window);
        post->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return post->hasFocus(); }));
        QTest::keyClick(post, Qt::Key_Space);
        QVERIFY(!post->isEnabled());
        QVERIFY(!leave->hasFocus());
        QTest::keyClick(&window, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Space);
        QCOMPARE(left, 0);
        action->release();
        QVERIFY(post->isEnabled());
        QVERIFY(post->hasFocus());
    }
};

QTEST_MAIN(TestOneShotAction)
#include "test_oneshotaction.moc"
