/*
 * Shows a prepared report in a window and lets the user page, zoom, print, save or replace it. The
 * window keeps its own copy in m_report, and the view asks for pages through paintRequested, which
 * paints that copy. Page and zoom live in the view: the actions change them there, and
 * updateControls then copies them back to the boxes in the toolbar. A new report goes through
 * setReport, which repaints, and m_relayout decides whether page setup is offered.
 */
#include "kit/report/reportpreview.h"

#include "kit/messages.h"
#include "kit/report/pagesetupdialog.h"
#include "kit/report/pdfexport.h"
#include "kit/report/reportpainter.h"
#include "kit/teardown.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char kPreparedFilter[] = "Laporan (*.zqvr)";
const char kPreparedSuffix[] = "zqvr";
constexpr double kZoomStep = 1.25;
const QList<int> kZoomPercents = {50, 75, 100, 150, 200};
// Rows of the zoom box: two fit modes, then kZoomPercents from row 2 on. The order must match the
// addItems calls in the constructor.
enum { ZoomFitWidth, ZoomFitPage, ZoomFirstPercent };
} // namespace

ReportPreview::ReportPreview(const PreparedReport &report, QWidget *parent)
    : QWidget(parent, Qt::Window), m_report(report),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frxPreview"));
    // Closing the window deletes it, so it has to be created with new and no plain pointer to it
    // may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_report.name.isEmpty() ? QStringLiteral("Pratinjau")
                                           : QStringLiteral("Pratinjau - %1").arg(m_report.name));
    resize(1000, 760);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(makeAction("btnPrint", "Cetak", QKeySequence::Print, &ReportPreview::print));
    m_pageSetup = makeAction("btnPageSetup", "Atur Halaman", {}, &ReportPreview::pageSetup);
    bar->addAction(m_pageSetup);
    bar->addAction(makeAction("btnExportPdf", "Ekspor PDF", {}, &ReportPreview::exportPdf));
    bar->addAction(makeAction("btnSave", "Simpan", QKeySequence::Save, &ReportPreview::saveReport));
    bar->addAction(makeAction("btnOpen", "Buka", QKeySequence::Open, &ReportPreview::openReport));
    bar->addSeparator();

    QAction *first = makeAction("btnFirst", "Halaman Pertama", Qt::CTRL | Qt::Key_Home, &ReportPreview::firstPage);
    QAction *prior = makeAction("btnPrior", "Sebelumnya", Qt::Key_PageUp, &ReportPreview::priorPage);
    QAction *next = makeAction("btnNext", "Berikutnya", Qt::Key_PageDown, &ReportPreview::nextPage);
    QAction *last = makeAction("btnLast", "Halaman Terakhir", Qt::CTRL | Qt::Key_End, &ReportPreview::lastPage);
    first->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    prior->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    next->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    last->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    for (QAction *a : {first, prior})
        bar->addAction(a);
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("edPage"));
    m_page->setMinimum(1);
    // Without this, typing 12 would report 1 first and jump to page 1 before the second digit.
    m_page->setKeyboardTracking(false);
    bar->addWidget(m_page);
    m_pages = new QLabel(this);
    m_pages->setObjectName(QStringLiteral("lblPages"));
    bar->addWidget(m_pages);
    for (QAction *a : {next, last})
        bar->addAction(a);
    // widgetForAction finds a button only once its action is in the bar, so this comes after the
    // addAction calls.
    for (QAction *a : {first, prior, next, last})
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addSeparator();

    bar->addAction(makeAction("btnZoomOut", "Perkecil", QKeySequence::ZoomOut, &ReportPreview::zoomOut));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->setEditable(true);
    // A typed percentage must not become a row of its own, because applyZoomChoice finds the
    // percentage by row number.
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->addItems({QStringLiteral("Lebar Halaman"), QStringLiteral("Satu Halaman")});
    for (int p : kZoomPercents)
        m_zoom->addItem(QStringLiteral("%1%").arg(p));
    bar->addWidget(m_zoom);
    bar->addAction(makeAction("btnZoomIn", "Perbesar", QKeySequence::ZoomIn, &ReportPreview::zoomIn));
    bar->addSeparator();
    // QWidget::close does not fit makeAction's slot type, so no slot is passed and the action is
    // connected by hand.
    QAction *close = makeAction("btnClose", "Tutup", Qt::Key_Escape, nullptr);
    connect(close, &QAction::triggered, this, &QWidget::close);
    bar->addAction(close);

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("pvPages"));
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    // Reads m_report at the time of the call, so a changed report needs only updatePreview. No
    // range is given, so all pages are painted.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { ReportPainter::paint(printer, m_report); });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updateControls);
    connect(m_page, &QSpinBox::valueChanged, this, &ReportPreview::goToPage);
    // activated comes only from the user's choice, and also when the current row is picked again,
    // for example to fit the width once more after zooming.
    connect(m_zoom, &QComboBox::activated, this, &ReportPreview::applyZoomChoice);
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        // "150%" and " 150 " both give 150, a factor of 1.5. Text that is no number, such as a fit
        // mode's name, leaves the zoom as it is.
        const double percent = m_zoom->currentText().remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        if (ok && percent > 0)
            m_view->setZoomFactor(percent / 100.0);
        updateControls();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    m_pageSetup->setEnabled(false);
    if (m_report.page.endless)
        m_view->setZoomFactor(1.0);
    else
        m_view->fitToWidth();
    // The pages must be painted before updateControls, which reads their count from the view.
    m_view->updatePreview();
    updateControls();
}

ReportPreview::~ReportPreview()
{
    // The zoom box and the page box send their editing signals when they lose
    // the focus, which can be while the window is destroyed.
    disconnectFromChildren(this);
}

// The action belongs to the window. An empty key leaves it without a shortcut, and a null slot
// leaves the connection to the caller. The shortcut works only after the action has been added to
// a widget, here the toolbar.
QAction *ReportPreview::makeAction(const QString &name, const QString &text, const QKeySequence &key,
                                   void (ReportPreview::*slot)())
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setToolTip(text);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

// An empty function is allowed and turns page setup off, as openReport does.
void ReportPreview::setRelayout(Relayout relayout)
{
    m_relayout = std::move(relayout);
    m_pageSetup->setEnabled(bool(m_relayout));
}

// Counts the pages of the view's last painting, not those in m_report, so it is current only after
// updatePreview.
int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

double ReportPreview::zoomFactor() const
{
    return m_view->zoomFactor();
}

// A range of pages 2 to 4 gives first 2 and last 4, and the current page 3 gives 3 and 3. Any
// other range leaves both at 0, which paints the whole report.
bool ReportPreview::printTo(QPrinter *printer) const
{
    int first = 0, last = 0;
    if (printer->printRange() == QPrinter::PageRange) {
        first = printer->fromPage();
        last = printer->toPage();
    } else if (printer->printRange() == QPrinter::CurrentPage) {
        first = last = currentPage();
    }
    return ReportPainter::paint(printer, m_report, first, last);
}

// These four need no bounds of their own: from page 1, priorPage asks for page 0, which goToPage
// ignores.
void ReportPreview::firstPage() { goToPage(1); }
void ReportPreview::priorPage() { goToPage(currentPage() - 1); }
void ReportPreview::nextPage() { goToPage(currentPage() + 1); }
void ReportPreview::lastPage() { goToPage(pageCount()); }

// Ignores a page outside the preview, so an empty preview accepts none, and also the page already
// shown.
void ReportPreview::goToPage(int page)
{
    if (page < 1 || page > pageCount() || page == currentPage())
        return;
    m_view->setCurrentPage(page);
    updateControls();
}

// Multiplies the present zoom, so 100% becomes 125% and then about 156%; zoomOut divides by the
// same step and takes 125% back to 100%.
void ReportPreview::zoomIn()
{
    m_view->zoomIn(kZoomStep);
    updateControls();
}

void ReportPreview::zoomOut()
{
    m_view->zoomOut(kZoomStep);
    updateControls();
}

void ReportPreview::fitWidth()
{
    m_view->fitToWidth();
    updateControls();
}

void ReportPreview::fitPage()
{
    m_view->fitInView();
    updateControls();
}

// Row 5 is kZoomPercents[5 - 2], 150, so the factor is 1.5. An index outside the rows changes no
// zoom.
void ReportPreview::applyZoomChoice(int index)
{
    if (index == ZoomFitWidth)
        fitWidth();
    else if (index == ZoomFitPage)
        fitPage();
    else if (index >= ZoomFirstPercent && index - ZoomFirstPercent < kZoomPercents.size())
        m_view->setZoomFactor(kZoomPercents[index - ZoomFirstPercent] / 100.0);
    updateControls();
}

void ReportPreview::print()
{
    if (m_report.isEmpty())
        return;
    // Needs a first page, hence the check above. It is set before the dialog is made, so that the
    // dialog starts with the report's paper size.
    m_printer->setPageLayout(ReportPainter::pageLayout(m_report.pages.first().size));
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setMinMax(1, m_report.pageCount());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage
                      | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printTo(m_printer.get()))
        Messages::error(QStringLiteral("Laporan tidak dapat dicetak."));
}

void ReportPreview::pageSetup()
{
    if (!m_relayout)
        return;
    ReportPageSetupDialog dialog(m_report.page, this);
    if (dialog.exec() == QDialog::Accepted)
        applyPageSetup(dialog.pageSetup());
}

// A page without printable width or height is refused and page setup stays available. When the
// relayout itself fails, it is dropped and the button goes off. The new pages are built in a
// local, so m_report changes only on success.
bool ReportPreview::applyPageSetup(const ReportPageSetup &page)
{
    if (!m_relayout || page.printableWidth() <= 0 || page.height <= 0)
        return false;
    PreparedReport again;
    if (!m_relayout(page, &again)) {
        setRelayout(nullptr);
        return false;
    }
    setReport(again);
    return true;
}

void ReportPreview::exportPdf()
{
    frxPDFExport1().execute(m_report);
}

void ReportPreview::saveReport()
{
    const QString suggested = (m_report.name.isEmpty() ? QStringLiteral("laporan") : m_report.name)
                              + QLatin1Char('.') + QLatin1String(kPreparedSuffix);
    const QString path = ReportFiles::askSaveFileName(QStringLiteral("Simpan Laporan"),
                                                      QLatin1String(kPreparedFilter),
                                                      QLatin1String(kPreparedSuffix), suggested);
    if (path.isEmpty())
        return;
    QString error;
    if (!m_report.saveToFile(path, &error))
        Messages::error(QStringLiteral("Gagal menyimpan %1:\n%2").arg(path, error));
}

void ReportPreview::openReport()
{
    const QString path = Messages::openFile(QStringLiteral("Buka Laporan"), QLatin1String(kPreparedFilter));
    if (path.isEmpty())
        return;
    // Read into a local, so a file that cannot be loaded leaves the shown report and its page
    // setup untouched.
    PreparedReport loaded;
    QString error;
    if (!PreparedReport::loadFromFile(path, &loaded, &error)) {
        Messages::error(QStringLiteral("Gagal membuka %1:\n%2").arg(path, error));
        return;
    }
    // Pages read from a file have no data to be laid out again.
    setRelayout(nullptr);
    setReport(loaded);
}

// m_report has to be replaced before updatePreview, because the painting reads it, and the
// controls come last, because they read the new page count.
void ReportPreview::setReport(const PreparedReport &report)
{
    m_report = report;
    setWindowTitle(m_report.name.isEmpty() ? QStringLiteral("Pratinjau")
                                           : QStringLiteral("Pratinjau - %1").arg(m_report.name));
    m_view->updatePreview();
    updateControls();
}

// Brings the boxes in line with the view; call it after any change of page, zoom or report.
void ReportPreview::updateControls()
{
    const int count = pageCount();
    {
        // Keeps setMaximum and setValue from calling goToPage. The maximum goes first because the
        // spin box clamps its value to it: going from 3 pages to 10, page 8 would otherwise end as
        // 3. An empty preview shows page 1 of 0.
        const QSignalBlocker block(m_page);
        m_page->setMaximum(qMax(1, count));
        m_page->setValue(qMax(1, currentPage()));
    }
    m_pages->setText(QStringLiteral(" dari %1 ").arg(count));
    // While the user is typing in the zoom box, its text is left alone.
    if (!m_zoom->lineEdit()->hasFocus())
        m_zoom->setEditText(QStringLiteral("%1%").arg(qRound(zoomFactor() * 100)));
}
