/*
 * Joins a template with named datasets, lays them out into pages and passes those to the preview
 * or the PDF export. load() must succeed first; prepare(), ShowReport() and exportPdf() then each
 * lay out afresh through layOut(), so the pages reflect the datasets at that moment.
 */
#include "kit/report/report.h"

#include "kit/printbutton.h"

#include "data/dataset.h"
#include "kit/report/pdfexport.h"
#include "kit/report/reportlayout.h"
#include "kit/report/reportpreview.h"
#include "kit/windowcontext.h"

#include <QDebug>

Report::Report(QObject *parent) : QObject(parent) {}

Report::~Report() = default;

bool Report::load(const QString &path)
{
    m_error.clear();
    // The pages of the previous template go first, so a failed load cannot leave them behind.
    m_prepared = PreparedReport();
    m_loaded = ReportTemplate::load(path, &m_template, &m_error);
    if (!m_loaded) {
        m_template = ReportTemplate();
        qWarning().noquote() << "report template:" << m_error;
    }
    return m_loaded;
}

void Report::useContext(const WindowContext &context)
{
    // A name bound through setDataset() wins whichever call comes first: it is kept here, and a
    // later setDataset() replaces the context's row.
    if (context.letterhead && !m_datasets.contains(QStringLiteral("frxidentitas")))
        setDataset(QStringLiteral("frxidentitas"), context.letterhead);
    if (context.operatorRow && !m_datasets.contains(QStringLiteral("frxusr")))
        setDataset(QStringLiteral("frxusr"), context.operatorRow);
}

void Report::setDataset(const QString &name, Dataset *dataset)
{
    m_datasets.insert(name.toLower(), dataset);
}

Dataset *Report::dataset(const QString &name) const
{
    return m_datasets.value(name.toLower());
}

QHash<QString, const Dataset *> Report::boundDatasets() const
{
    QHash<QString, const Dataset *> out;
    // A QPointer turns null once its dataset is deleted, so such a binding is skipped instead of
    // dangling.
    for (auto it = m_datasets.begin(); it != m_datasets.end(); ++it)
        if (it.value())
            out.insert(it.key(), it.value().data());
    return out;
}

// Also serves the preview's relayout, which supplies its own page and target. m_warnings is
// replaced on each layout, m_prepared only when it is the target.
bool Report::layOut(const ReportPageSetup &page, PreparedReport *out)
{
    if (!m_loaded)
        return false;
    ReportLayout layout(m_template, boundDatasets(),
                        m_today.isValid() ? m_today : QDate::currentDate());
    *out = layout.run(page);
    m_warnings = layout.warnings();
    for (const QString &w : m_warnings)
        qWarning().noquote() << "report" << m_template.name << ":" << w;
    return !out->isEmpty();
}

bool Report::prepare()
{
    return layOut(m_template.page, &m_prepared);
}

ReportPreview *Report::ShowReport(QWidget *parent)
{
    if (!prepare())
        return nullptr;
    auto *preview = new ReportPreview(m_prepared, parent);
    // The preview may outlive this report; the callback then finds self null and returns false.
    const QPointer<Report> self(this);
    preview->setRelayout([self](const ReportPageSetup &page, PreparedReport *out) {
        return self && self->layOut(page, out);
    });
    preview->showMaximized();
    preview->raise();
    preview->activateWindow();
    return preview;
}

ReportPreview *Report::ShowReportIfRows(const Dataset *list, QWidget *parent)
{
    ReportPreview *preview = nullptr;
    printList(list, [&] { preview = ShowReport(parent); });
    return preview;
}

bool Report::exportPdf(const QString &path, QString *error)
{
    if (!prepare()) {
        // prepare() fails either without a loaded template, where m_error holds any load error, or
        // when the layout gives no pages.
        if (error)
            *error = m_loaded ? QStringLiteral("Laporan kosong") : m_error;
        return false;
    }
    return frxPDFExport1().exportToFile(m_prepared, path, error);
}
