#pragma once
// A window's report (`frxReport1`): a template, the datasets it prints by
// name, and ShowReport. Typical use in a window:
//
//     frxReport1 = new Report(this);
//     frxReport1->load(QStringLiteral(":/reports/cashbook/kasmasuk.json"));
//     frxReport1->setDataset(QStringLiteral("frxDBDataset1"), UniQuery1);
//     ...
//     void RzBitBtn1Click() { frxReport1->ShowReportIfRows(UniQuery1, this); }
//
// `frxidentitas` and `frxusr` come from the window's context (useContext:
// the school's letterhead row and the logged-in user) unless they are bound
// by name.
#include "kit/report/preparedreport.h"
#include "kit/report/reporttemplate.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>

class Dataset;
struct WindowContext;
class QWidget;
class ReportPreview;

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // A template from the resources (":/reports/...") or a file path. A
    // template that fails to load is a fault of the program: the error is
    // logged and kept in errorString(), and the report stays empty.
    bool load(const QString &path);
    QString errorString() const { return m_error; }
    bool isLoaded() const { return m_loaded; }
    const ReportTemplate &reportTemplate() const { return m_template; }

    // The letterhead (`frxidentitas`) and operator (`frxusr`) of the context.
    void useContext(const WindowContext &context);

    // Binds a dataset to the name the template uses (case does not matter).
    void setDataset(const QString &name, Dataset *dataset);
    Dataset *dataset(const QString &name) const;

    // Lays the pages out from the datasets' current contents.
    bool prepare();
    const PreparedReport &prepared() const { return m_prepared; }
    // Names the template uses that the bound datasets lack, from the last prepare.
    QStringList warnings() const { return m_warnings; }

    // Prepares anew and opens the preview window (not modal; it deletes
    // itself when closed). Returns it, or nullptr when nothing could be laid out.
    ReportPreview *ShowReport(QWidget *parent = nullptr);
    // The print button: the preview only when the list holds a row; an
    // empty list shows nothing.
    ReportPreview *ShowReportIfRows(const Dataset *list, QWidget *parent = nullptr);

    // Prepares and writes a PDF through frxPDFExport1.
    bool exportPdf(const QString &path, QString *error = nullptr);

    // Today's date as [Date] prints it; tests may fix it.
    void setToday(const QDate &today) { m_today = today; }

private:
    QHash<QString, const Dataset *> boundDatasets() const;
    bool layOut(const ReportPageSetup &page, PreparedReport *out);

    ReportTemplate m_template;
    bool m_loaded = false;
    QString m_error;
    QHash<QString, QPointer<Dataset>> m_datasets;
    PreparedReport m_prepared;
    QStringList m_warnings;
    QDate m_today;
};
