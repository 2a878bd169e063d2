// The tab workspace: one tab per window class, closing by caption with the
// first tab activated, closing all at logout, reopening a fresh window.
#include "testdb.h"

#include "kit/tabs.h"
#include "kit/tabwindow.h"

#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// Both counters are shared by the three window classes below, so they count over all windows of a
// test; init() sets them back before each test function.
int g_shows = 0;
int g_closeQueries = 0;

// Also the base of the two other windows, which inherit both counters. Each derived constructor
// runs after this one and replaces the object name and caption set here.
class Tfkasmasuk : public TabWindow {
    Q_OBJECT
public:
    explicit Tfkasmasuk(QWidget *parent = nullptr) : TabWindow(parent)
    {
        setObjectName("Tfkasmasuk");
        setWindowTitle("Buku Kas Masuk");
    }
    void FormShow() override { ++g_shows; }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Counted before the base class decides, so a refused close would count too.
        ++g_closeQueries;
        TabWindow::closeEvent(e);
    }
};

class Tfkaskeluar : public Tfkasmasuk {
    Q_OBJECT
public:
    explicit Tfkaskeluar(QWidget *parent = nullptr) : Tfkasmasuk(parent)
    {
        setObjectName("Tfkaskeluar");
        setWindowTitle("Buku Kas Keluar");
    }
};

class Tfbukukas : public Tfkasmasuk {
    Q_OBJECT
public:
    explicit Tfbukukas(QWidget *parent = nullptr) : Tfkasmasuk(parent)
    {
        setObjectName("Tfbukukas");
        setWindowTitle("Buku Kas");
    }
};

// Finds the window inside the tab's page, or gives null if the page holds none. The index must
// exist. As findChild also accepts derived classes, windowIn<Tfkasmasuk> would match a Tfkaskeluar
// page as well.
template <typename T>
T *windowIn(QTabWidget &area, int index)
{
    return area.widget(index)->findChild<T *>();
}

// deleteLater() takes effect when its posted event is delivered. No event loop runs between the
// lines of a test, so the event is sent by hand.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestTabs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestProgram(); }
    void init() { g_shows = g_closeQueries = 0; }

    void openingAClassTwiceGivesOneTab()
    {
        QTabWidget area;
        ShowFormMax<Tfkasmasuk>(&area);
        ShowFormMax<Tfkaskeluar>(&area);
        QCOMPARE(area.currentIndex(), 1);
        ShowFormMax<Tfkasmasuk>(&area);
        QCOMPARE(area.count(), 2);
        QCOMPARE(area.currentIndex(), 0);
        // Three calls but two shows: going back to an open tab activates it without running
        // FormShow again.
        QCOMPARE(g_shows, 2);
        QCOMPARE(area.widget(0)->objectName(), QStringLiteral("RzTabSheetTfkasmasuk"));
        QCOMPARE(area.tabText(0), QStringLiteral("Buku Kas Masuk"));
        QCOMPARE(area.tabBar()->font().pointSize(), 20);
        // The area itself is never shown, so isVisible() would be false; this asks whether the
        // window would show with its page.
        QVERIFY(windowIn<Tfkasmasuk>(area, 0)->isVisibleTo(area.widget(0)));
    }

    void closingOneOfSeveralActivatesTheFirst()
    {
        QTabWidget area;
        ShowFormMax<Tfkasmasuk>(&area);
        ShowFormMax<Tfkaskeluar>(&area);
        ShowFormMax<Tfbukukas>(&area);
        QPointer<QWidget> keluar = windowIn<Tfkaskeluar>(area, 1);
        QVERIFY(keluar->close());
        QCOMPARE(area.count(), 2);
        QCOMPARE(area.currentIndex(), 0);
        // "Buku Kas" was tab 2 and moves to 1 when the middle tab goes.
        QCOMPARE(area.tabText(1), QStringLiteral("Buku Kas"));
        QVERIFY(keluar);          // released only after its close handler
        runDeferredDeletes();
        QVERIFY(!keluar);

        // A caption that no tab has must leave the tabs alone.
        CloseRzTab(&area, "Tidak Ada");
        QCOMPARE(area.count(), 2);
    }

    void closingTheLastTabLeavesAnEmptyArea()
    {
        QTabWidget area;
        ShowFormMax<Tfkasmasuk>(&area);
        windowIn<Tfkasmasuk>(area, 0)->close();
        QCOMPARE(area.count(), 0);
        runDeferredDeletes();
    }

    void reopeningAfterCloseCreatesANewWindow()
    {
        QTabWidget area;
        ShowFormMax<Tfkasmasuk>(&area);
        QPointer<Tfkasmasuk> first = windowIn<Tfkasmasuk>(area, 0);
        first->close();
        runDeferredDeletes();
        ShowFormMax<Tfkasmasuk>(&area);
        QCOMPARE(area.count(), 1);
        // The pointer cleared itself when the old window was deleted, so the window found next is
        // a new one, with a FormShow of its own.
        QVERIFY(!first);
        QVERIFY(windowIn<Tfkasmasuk>(area, 0));
        QCOMPARE(g_shows, 2);
    }

    void closeAllRemovesEveryTabWithoutAsking()
    {
        QTabWidget area;
        ShowFormMax<Tfkasmasuk>(&area);
        ShowFormMax<Tfkaskeluar>(&area);
        ShowFormMax<Tfbukukas>(&area);
        QPointer<QWidget> w = windowIn<Tfkaskeluar>(area, 1);
        CloseAllRzTab(&area);
        QCOMPARE(area.count(), 0);
        // Gone without runDeferredDeletes(): closing all deletes the windows at once, and the zero
        // below shows that no closeEvent reached them.
        QVERIFY(!w);
        QCOMPARE(g_closeQueries, 0);
        ShowFormMax<Tfkaskeluar>(&area);   // logging in again opens no old tab
        QCOMPARE(area.count(), 1);
    }
};

QTEST_MAIN(TestTabs)
#include "test_tabs.moc"
