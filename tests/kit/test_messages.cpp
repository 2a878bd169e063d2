// The file dialogs open in the user's documents folder (home when there is
// none), whatever folder the program was started from; a full path asked
// for is kept. A box whose news is out of date is withdrawn.
#include "kit/language.h"
#include "kit/messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Opens real modal dialogs and boxes, whose calls block until they are closed. Each test therefore
// sets up a timer first; it fires inside the dialog's own event loop, looks at the active modal
// widget, notes what it sees and closes it. The checks follow once the blocking call has returned.
class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useIndonesian(*QCoreApplication::instance()); }

    void fileDialogsStartInTheDocuments_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("documentsExist");
        QTest::addColumn<QString>("asked");      // "<other>/" is a folder outside home
        QTest::addColumn<QString>("folder");     // where the dialog opens, under home ("<other>" outside)
        QTest::addColumn<QString>("selected");   // the file it offers; empty: none
        QTest::newRow("open") << false << true << "" << "Documents" << "";
        QTest::newRow("open, no documents folder") << false << false << "" << "" << "";
        QTest::newRow("save, a name suggested") << true << true << "laporan.pdf" << "Documents" << "laporan.pdf";
        QTest::newRow("save, no documents folder") << true << false << "laporan.pdf" << "" << "laporan.pdf";
        // The placeholder is replaced in the test, since the temporary folder has no path yet when
        // the rows are built.
        QTest::newRow("save, a full path kept") << true << true << "<other>/laporan.pdf" << "<other>"
                                                << "laporan.pdf";
    }
    void fileDialogsStartInTheDocuments()
    {
        QFETCH(bool, save);
        QFETCH(bool, documentsExist);
        QFETCH(QString, asked);
        QFETCH(QString, folder);
        QFETCH(QString, selected);
        // Three separate folders, so a dialog opening in the current folder cannot pass for one
        // opening in home.
        QTemporaryDir home, other, started;
        const QString wasCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(started.path()));
        // Restores the folder on every exit, including a failed check. Declared after the
        // temporary folders, it runs before they are removed, so the current folder is not one
        // being deleted.
        const auto restore = qScopeGuard([&] { QDir::setCurrent(wasCurrent); });
        qputenv("HOME", home.path().toUtf8());
        // Qt reads the location of the documents folder from the configuration there; pointing it
        // into the empty home keeps the real user's settings out.
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toUtf8());
        if (documentsExist)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        asked.replace(QStringLiteral("<other>"), other.path());
        // An empty folder means home itself.
        const QString expectedFolder = folder == QLatin1String("<other>")
            ? other.path()
            : QDir(home.path()).filePath(folder);

        QString openedIn, offered;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            // Null until the dialog is up, so the timer simply tries again 20 ms later.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            openedIn = dialog->directory().absolutePath();
            // value(0) gives an empty string when nothing is selected, where an index would
            // assert.
            offered = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        poll.start(20);
        const QString chosen = save ? Messages::saveFile(QStringLiteral("Ekspor ke PDF"), QStringLiteral("PDF (*.pdf)"), asked)
                                    : Messages::openFile(QStringLiteral("Buka File Excel"), QStringLiteral("Excel (*.xls)"), asked);
        // The timer rejected the dialog, and a cancelled dialog returns an empty path.
        QVERIFY(chosen.isEmpty());
        QCOMPARE(QDir::cleanPath(openedIn), QDir::cleanPath(expectedFolder));
        // Rows that expect no file leave the offered one unchecked.
        if (!selected.isEmpty())
            QCOMPARE(QDir::cleanPath(offered), QDir(expectedFolder).filePath(selected));
    }

    // Withdrawing closes the box showing that text, and no other.
    void outdatedBoxWithdrawn()
    {
        // Ends with the other text withdrawn below, so matching only a part of the text would
        // close this box wrongly and be noticed.
        const QString unknown = QStringLiteral("belum diketahui apakah data tersimpan");
        bool otherStillShown = false;
        // Must be set before error(), which blocks until the box is closed.
        QTimer::singleShot(50, this, [&] {
            Messages::withdraw(QStringLiteral("data tersimpan"));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            otherStillShown = box && box->isVisible() && box->text() == unknown;
            // The exact text closes the box, which lets error() return.
            Messages::withdraw(unknown);
        });
        QElapsedTimer clock;
        clock.start();
        QTimer safety;   // a box left open is closed, and the test fails
        connect(&safety, &QTimer::timeout, this, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        safety.start(5000);
        Messages::error(unknown);
        QVERIFY(otherStillShown);
        // The limit must stay below the 5000 ms of the safety timer, so that a box closed by that
        // timer fails here.
        QVERIFY(clock.elapsed() < 4000);
    }
};

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
