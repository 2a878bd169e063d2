// The preview window: shown without blocking, its tools driven as a user would.
#include "kit/messages.h"
#include "kit/report/report.h"
#include "kit/report/reportpreview.h"
#include "reportfixture.h"
#include "testdb.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QAbstractProxyModel>
#include <QLabel>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace ReportFixture;

namespace {

// Finds the action by object name and fires it as a click would. QAction::trigger() does nothing
// on a disabled action, so the enabled check turns a silent miss into a failure. If the action
// opens a modal dialog, the call returns only after that dialog has closed.
void trigger(QWidget *w, const char *action)
{
    auto *a = w->findChild<QAction *>(action);
    QVERIFY2(a, action);
    QVERIFY2(a->isEnabled(), action);
    a->trigger();
}

// Rejects the next modal dialog once it is up; its class name lands in *seen.
void rejectNextDialog(QString *seen)
{
    // Has to be armed before the action that opens the dialog, since that call blocks. The timer
    // keeps firing in the dialog's own event loop, and *seen must stay alive until then.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen] {
        // Ticks that come before the dialog is up find no modal widget and do nothing.
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            *seen = QString::fromLatin1(d->metaObject()->className());
            d->reject();
            // Deleted later because this code still runs inside the timer's own signal.
            timer->deleteLater();
        }
    });
    timer->start(20);
}

// Counts only visible windows: a closed preview is hidden at once but may stay in the widget list
// until the event loop deletes it.
int openPreviews()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->objectName() == QLatin1String("frxPreview") && w->isVisible() ? 1 : 0;
    return n;
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Row n has an amount of n thousand. With this template 100 rows fill three pages, which the
    // navigation, saving and printing tests count on.
    void bindList(Report &report, int rows)
    {
        QVERIFY(report.load(templatePath("payments_list.json")));
        report.setDataset("frxidentitas", identity(&report));
        report.setDataset("frxDBDataset1", payments(rows, &report));
        report.setDataset("frxpetugas", user(&report, "frxpetugas"));
    }

private slots:
    void initTestCase() { initTestProgram(); }
    // Several tests leave their previews open, so they are closed here and the wait makes sure the
    // next test starts with none. The responder goes first, as it refers to local variables of the
    // finished test.
    void cleanup()
    {
        Messages::clearResponder();
        Messages::clearShown();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frxPreview"))
                w->close();
        QTRY_COMPARE(openPreviews(), 0);
    }

    void navigatesAndZooms()
    {
        Report report;
        bindList(report, 100);
        // The QPointer turns null when the window is destroyed, which is how the end of the test
        // sees that closing also deletes it.
        QPointer<ReportPreview> pv = report.ShowReport();
        QVERIFY(pv);
        QCOMPARE(pv->objectName(), QStringLiteral("frxPreview"));
        QVERIFY(pv->isVisible());
        QVERIFY(!pv->isModal());
        QVERIFY(QTest::qWaitForWindowExposed(pv));
        if (!qEnvironmentVariableIsEmpty("ZQV_SCREENSHOT_DIR"))
            pv->grab().save(qEnvironmentVariable("ZQV_SCREENSHOT_DIR") + "/preview.png");

        QCOMPARE(pv->pageCount(), 3);
        QCOMPARE(pv->currentPage(), 1);
        QCOMPARE(pv->findChild<QLabel *>("lblPages")->text().trimmed(), QStringLiteral("dari 3"));
        trigger(pv, "btnNext");
        QCOMPARE(pv->currentPage(), 2);
        trigger(pv, "btnLast");
        QCOMPARE(pv->currentPage(), 3);
        QCOMPARE(pv->findChild<QSpinBox *>("edPage")->value(), 3);
        // On the last page the button stays enabled, as trigger() requires, and simply leaves the
        // page where it is.
        trigger(pv, "btnNext");
        QCOMPARE(pv->currentPage(), 3);
        trigger(pv, "btnPrior");
        QCOMPARE(pv->currentPage(), 2);
        trigger(pv, "btnFirst");
        QCOMPARE(pv->currentPage(), 1);
        // Setting the value in the page box moves the preview, not just the other way round.
        pv->findChild<QSpinBox *>("edPage")->setValue(3);
        QCOMPARE(pv->currentPage(), 3);

        // The starting zoom is not fixed here, so the steps are compared with it rather than with
        // set figures.
        const double start = pv->zoomFactor();
        trigger(pv, "btnZoomIn");
        QVERIFY(pv->zoomFactor() > start);
        // The box shows the factor as a rounded percentage; a factor of 1.25 would read 125%.
        QCOMPARE(pv->findChild<QComboBox *>("cbZoom")->currentText(),
                 QStringLiteral("%1%").arg(qRound(pv->zoomFactor() * 100)));
        trigger(pv, "btnZoomOut");
        // The first step out undoes the step in, and the second has to go below the start.
        trigger(pv, "btnZoomOut");
        QVERIFY(pv->zoomFactor() < start);
        auto *zoom = pv->findChild<QComboBox *>("cbZoom");
        const int hundred = zoom->findText("100%");
        zoom->setCurrentIndex(hundred);
        // Setting the index in code does not emit activated(), which Qt sends only for a choice by
        // the user, so the test emits it itself.
        emit zoom->activated(hundred);
        QCOMPARE(pv->zoomFactor(), 1.0);

        trigger(pv, "btnClose");
        QTRY_VERIFY(pv.isNull());
    }

    void exportsPdfFromTheToolbar()
    {
        Report report;
        bindList(report, 100);
        ReportPreview *pv = report.ShowReport();
        QVERIFY(pv);
        const QString path = m_dir.filePath("fromPreview.pdf");
        // Gives the path when asked for a file and agrees to anything else.
        Messages::setResponder([&](const Messages::Shown &s) {
            return s.kind == Messages::Kind::SaveFile ? path : QStringLiteral("Yes");
        });
        trigger(pv, "btnExportPdf");
        // The file is there as soon as trigger() returns, so the export is finished by then and no
        // wait is needed.
        QVERIFY(QFile::exists(path));
        QVERIFY(pdfText(path, 1).contains("LAPORAN PEMBAYARAN"));
        QVERIFY(pdfText(path, 3).contains("5.050.000"));
    }

    // Export, saved or cancelled, then "Tutup". A file dialog takes the
    // activation away; the window manager may hand it back only after "Tutup"
    // has hidden the preview, and the focus then lands in the zoom box, which
    // loses it again as the window is destroyed. Offscreen nothing hands the
    // activation back, so the test does what the window manager does.
    void closesAfterExport_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void closesAfterExport()
    {
        QFETCH(bool, saved);
        Report report;
        bindList(report, 3);
        QPointer<ReportPreview> pv = report.ShowReport();
        QVERIFY(pv);
        // The preview has to be active before the export, so that there is an activation to lose
        // and get back.
        QVERIFY(QTest::qWaitForWindowActive(pv));
        const QString path = m_dir.filePath("beforeClose.pdf");
        // Removes the file of the previous data row; otherwise the cancelled row would find it and
        // the saved row would be asked about replacing it.
        QFile::remove(path);
        Messages::setResponder([&](const Messages::Shown &s) {
            return s.kind == Messages::Kind::SaveFile && saved ? path : QString();
        });
        trigger(pv, "btnExportPdf");
        QCOMPARE(QFile::exists(path), saved);
        trigger(pv, "btnClose");
        // Closing hides the window at once but deletes it only from the event loop. The steps
        // below take place in that gap.
        QVERIFY(pv && !pv->isVisible());
        // QApplication::setActiveWindow() is deprecated in Qt, so its warning is silenced for this
        // one call.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(pv);
        QT_WARNING_POP
        QCOMPARE(QApplication::focusWidget(), pv->findChild<QComboBox *>("cbZoom"));
        // The window has to be destroyed without trouble while its zoom box holds the focus.
        QTRY_VERIFY(pv.isNull());
    }

    void savedPagesOpenAgain()
    {
        Report list;
        bindList(list, 100);
        ReportPreview *first = list.ShowReport();
        QVERIFY(first);
        const QString path = m_dir.filePath("saved.zqvr");
        // The same path answers both the save question here and the open question further down.
        Messages::setResponder([&](const Messages::Shown &) { return path; });
        trigger(first, "btnSave");
        QVERIFY(QFile::exists(path));
        first->close();

        // A one-page receipt is shown first, so that the change from 1 to 3 pages proves the
        // opened file has taken its place.
        Report receipt;
        QVERIFY(receipt.load(templatePath("receipt.json")));
        receipt.setDataset("frxidentitas", identity(&receipt));
        receipt.setDataset("frxusr", user(&receipt));
        receipt.setDataset("frxDBsiswa", student(&receipt));
        receipt.setDataset("frxDBDataset1", payments(2, &receipt));
        QPointer<ReportPreview> pv = receipt.ShowReport();
        QVERIFY(pv);
        QCOMPARE(pv->pageCount(), 1);
        trigger(pv, "btnOpen");
        QCOMPARE(pv->pageCount(), 3);
        // Compares the last page with the pages still held by the first report, so the texts went
        // through the file unchanged.
        QCOMPARE(pv->report().pages[2].texts(), list.prepared().pages[2].texts());
        QCOMPARE(pv->windowTitle(), QStringLiteral("Pratinjau - LAPORAN PEMBAYARAN"));
        // Opened pages have no data behind them to lay out again.
        QVERIFY(!pv->findChild<QAction *>("btnPageSetup")->isEnabled());
    }

    // The file dialog (Qt's own) writes its "Date Modified" column in Indonesian.
    void fileDialogDatesInIndonesian()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("laporan.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        // The text must reach the disk before the time is set, as a later write would replace it
        // with the current time. setFileTime() also needs the file to be open.
        file.flush();
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 17), QTime(10, 30)),
                                 QFileDevice::FileModificationTime));
        file.close();
        // Without a responder the real file dialog opens, and its list is what this test reads.
        Messages::clearResponder();
        QString shown;
        QTimer poll;
        // saveFile() blocks while the dialog is open, so the checks run from a timer inside the
        // dialog's event loop.
        connect(&poll, &QTimer::timeout, qApp, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped first because qWaitFor() below runs the event loop, where another tick would
            // enter this code again.
            poll.stop();
            auto *proxy = qobject_cast<QAbstractProxyModel *>(dialog->proxyModel());
            auto *files = proxy ? qobject_cast<QFileSystemModel *>(proxy->sourceModel()) : nullptr;
            // An empty text fails the check below.
            if (files)
                (void)QTest::qWaitFor([&] {
                    // Column 3 of QFileSystemModel is the modification date. The model reads the
                    // folder in the background, so the text may be empty at first and is asked for
                    // again until it arrives.
                    shown = proxy->mapFromSource(files->index(file.fileName(), 3)).data().toString();
                    return !shown.isEmpty();
                });
            dialog->reject();
        });
        poll.start(20);
        // Returns empty because the timer rejects the dialog.
        QVERIFY(Messages::saveFile(QStringLiteral("Ekspor PDF"), QStringLiteral("PDF (*.pdf)"),
                                   dir.filePath("laporan.pdf")).isEmpty());
        QCOMPARE(shown, QStringLiteral("17 Des 2026 10:30"));
    }

    void pageSetupLaysOutAgain()
    {
        Report report;
        bindList(report, 100);
        ReportPreview *pv = report.ShowReport();
        QVERIFY(pv);
        QString seen;
        // The first round cancels the dialog, which has to leave the three pages as they were.
        rejectNextDialog(&seen);
        trigger(pv, "btnPageSetup");
        QCOMPARE(seen, QStringLiteral("ReportPageSetupDialog"));
        QCOMPARE(pv->pageCount(), 3);

        // A4 landscape with wider margins, chosen in the dialog.
        bool answered = false;
        // Fires inside the dialog's event loop while trigger() below is blocked. A failed check in
        // here leaves only the lambda, so answered tells the test whether it ran to its end.
        QTimer::singleShot(20, this, [&] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            auto *paper = d->findChild<QComboBox *>("cbPaper");
            QCOMPARE(paper->currentText(), QStringLiteral("F4 (210 x 330 mm)"));
            paper->setCurrentIndex(paper->findText("A4 (210 x 297 mm)"));
            // Index 1 is landscape, which swaps A4 to the 297 x 210 checked below.
            d->findChild<QComboBox *>("cbOrientation")->setCurrentIndex(1);
            d->findChild<QDoubleSpinBox *>("edTop")->setValue(15);
            answered = true;
            d->accept();
        });
        trigger(pv, "btnPageSetup");
        QVERIFY(answered);
        QCOMPARE(pv->report().pages.first().size, QSizeF(297, 210));
        // QMarginsF takes left, top, right and bottom, so only the top differs from 10.
        QCOMPARE(pv->report().page.margins, QMarginsF(10, 15, 10, 10));
        QCOMPARE(pv->pageCount(), pv->report().pageCount());
        // The page height drops from 330 to 210 mm, so the same 100 rows need more than the three
        // pages they had.
        QVERIFY(pv->pageCount() > 3);
        // The letterhead still sits at the top of every page.
        for (const PreparedPage &p : pv->report().pages)
            QCOMPARE(p.findText("SMK BAKTI MULIA")->rect.top(), 22.0 + lineGrowth(boldFont(), 5));
    }

    void pageSetupAfterTheReportIsGone()
    {
        // Created on the heap so that it can be deleted while its preview is still open.
        auto *report = new Report;
        bindList(*report, 3);
        ReportPreview *pv = report->ShowReport();
        QVERIFY(pv);
        delete report;
        // With the report gone there is nothing to lay out again, so the call has to refuse and
        // the button must be off. The preview still shows its page because it keeps the prepared
        // pages itself.
        QVERIFY(!pv->applyPageSetup(pv->report().page));
        QVERIFY(!pv->findChild<QAction *>("btnPageSetup")->isEnabled());
        QCOMPARE(pv->pageCount(), 1);
    }

    void printsThroughTheDialog()
    {
        Report report;
        bindList(report, 100);
        ReportPreview *pv = report.ShowReport();
        QVERIFY(pv);
        QString seen;
        rejectNextDialog(&seen);
        trigger(pv, "btnPrint");
        QCOMPARE(seen, QStringLiteral("QPrintDialog"));

        // What the dialog's OK leads to, on a printer that writes a file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = m_dir.filePath("printed.pdf");
        printer.setOutputFileName(path);
        printer.setPrintRange(QPrinter::PageRange);
        // Pages 2 and 3 of the report become pages 1 and 2 of the file. Row 40 is on the report's
        // second page and the total on its third.
        printer.setFromTo(2, 3);
        QVERIFY(pv->printTo(&printer));
        QVERIFY(pdfInfo(path).contains(QRegularExpression("Pages:\\s+2\\n")));
        QVERIFY(pdfText(path, 1).contains("Siswa 40 "));
        QVERIFY(pdfText(path, 2).contains("5.050.000"));
    }

    // The print button: an empty list shows no preview and no message.
    void emptyListShowsNothing()
    {
        Report report;
        bindList(report, 0);
        Dataset *list = report.dataset("frxDBDataset1");
        // The first call is refused because the dataset has no rows. The second, after setRows()
        // on the same dataset, opens one window without loading or binding the report again.
        QVERIFY(!report.ShowReportIfRows(list));
        QCOMPARE(openPreviews(), 0);
        QVERIFY(Messages::shown().isEmpty());
        list->setRows(payments(2, &report)->rows());
        QVERIFY(report.ShowReportIfRows(list));
        QCOMPARE(openPreviews(), 1);
    }

    // Each show lays the pages out again from the datasets' current rows.
    void eachShowIsFresh()
    {
        Report report;
        bindList(report, 3);
        ReportPreview *pv = report.ShowReport();
        // Three rows total 1.000 + 2.000 + 3.000 = 6.000; the four rows set below bring it to
        // 10.000.
        QVERIFY(pv->report().pages.first().findText("6.000"));
        Dataset *ident = report.dataset("frxidentitas");
        ident->setRows(identity(&report, QStringLiteral("YAYASAN BARU"))->rows());
        report.dataset("frxDBDataset1")->setRows(payments(4, &report)->rows());
        // Opens a second window next to the first, so both results can be compared.
        ReportPreview *again = report.ShowReport();
        QVERIFY(again->report().pages.first().findText("10.000"));
        QVERIFY(again->report().pages.first().findText("YAYASAN BARU"));
        QVERIFY(pv->report().pages.first().findText("6.000"));   // a shown preview keeps its pages
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReportPreview)
#include "test_reportpreview.moc"
