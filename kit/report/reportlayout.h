#pragma once
// Lays a template out over its datasets: page header on every page (or the
// first only), title and column header once, one data band per row with a
// running line number, groups, a footer once after the rows. A band never
// splits: one that does not fit starts a new page. An endless page (roll
// paper) never breaks and ends where its content ends.
#include "kit/report/preparedreport.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QStringList>

class Dataset;

class ReportLayout {
public:
    // Keys are dataset names in lower case.
    using Datasets = QHash<QString, const Dataset *>;

    ReportLayout(const ReportTemplate &tmpl, const Datasets &datasets, const QDate &today,
                 const QLocale &locale = QLocale());
    ~ReportLayout();
    ReportLayout(const ReportLayout &) = delete;
    ReportLayout &operator=(const ReportLayout &) = delete;

    // The page setup defaults to the template's (page setup in the preview
    // lays the same report out again on another page).
    PreparedReport run();
    PreparedReport run(const ReportPageSetup &page);
    // Fields and datasets the template names but the bound datasets lack.
    QStringList warnings() const { return m_warnings; }

private:
    class Context;
    friend class Context;

    // A band's items as they print at the band's top (y 0), grown texts and
    // what they push down included, and the band's height.
    struct LaidBand {
        QVector<PreparedItem> items;
        double height = 0;
    };

    void check();
    void newPage();
    bool fits(double height) const;
    LaidBand layBand(const ReportBand &band);
    void place(const LaidBand &band);
    void place(const ReportBand &band);
    void placeKept(const ReportBand &band);
    void placeRows(int begin, int end);
    void placeGroup(int begin, int end, bool first);
    double groupHeight(int begin, int end);
    QImage picture(const QString &dataset, const QString &field);

    const ReportTemplate &m_tmpl;
    Datasets m_datasets;
    QDate m_today;
    QLocale m_locale;
    QStringList m_warnings;
    Context *m_context;

    ReportPageSetup m_page;
    PreparedReport m_out;
    const ReportBand *m_data = nullptr;
    const Dataset *m_master = nullptr;
    int m_rowCount = 0;
    int m_row = -1;              // the master row fields read
    int m_line = 0;
    int m_scopeBegin = 0, m_scopeEnd = 0;   // rows that SUM adds up
    double m_y = 0, m_bottom = 0, m_contentTop = 0;
    QHash<QByteArray, QImage> m_images;
};
