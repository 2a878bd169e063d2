#pragma once
// The preview window (`frxPreview`): the laid-out pages with page navigation,
// zoom, print (the system's print dialog on the default printer), page setup,
// PDF export and saving or opening laid-out pages. It is an ordinary window,
// not modal, and deletes itself when closed.
#include "kit/report/preparedreport.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    // Lays the report out again on another page setup (page setup); false
    // when that is no longer possible.
    using Relayout = std::function<bool(const ReportPageSetup &, PreparedReport *)>;

    explicit ReportPreview(const PreparedReport &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    void setRelayout(Relayout relayout);
    const PreparedReport &report() const { return m_report; }

    int pageCount() const;
    int currentPage() const;    // 1-based
    double zoomFactor() const;
    QPrinter *printer() const { return m_printer.get(); }
    QPrintPreviewWidget *view() const { return m_view; }

    // Prints without a dialog on the given printer (the print action's last step).
    bool printTo(QPrinter *printer) const;
    // Lays the report out again on another page (the page setup's last step).
    bool applyPageSetup(const ReportPageSetup &page);

public slots:
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void goToPage(int page);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void print();
    void pageSetup();
    void exportPdf();
    void saveReport();
    void openReport();

private:
    QAction *makeAction(const QString &name, const QString &text, const QKeySequence &key,
                       void (ReportPreview::*slot)());
    void setReport(const PreparedReport &report);
    void applyZoomChoice(int index);
    void updateControls();

    PreparedReport m_report;
    Relayout m_relayout;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pages = nullptr;
    QComboBox *m_zoom = nullptr;
    QAction *m_pageSetup = nullptr;
};
