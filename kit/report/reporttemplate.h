#pragma once
// A report template: the page, the bands and the items placed on them in
// millimetres. Templates are JSON files (see kit/report/README.md), read
// from the program's resources (":/reports/payments/bukti.json") or a path.
#include "kit/report/reportexpression.h"

#include <QFont>
#include <QMarginsF>
#include <QString>
#include <QVector>

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // The family with sans fallbacks for machines without it (Arial, Tahoma).
    QFont toQFont() const;
    bool operator==(const ReportFont &o) const = default;
};

struct ReportItem {
    enum Type { Text, Picture, Line };
    Type type = Text;
    QString name;
    // Relative to the band's top-left corner; a negative width reaches the
    // band's right edge.
    double x = 0, y = 0, width = -1, height = 0;

    // Text
    QString source;
    ReportText text;
    QString format;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;
    // Taller than its height when its text needs it; what lies below in the
    // band moves down, and the band grows.
    bool grow = false;
    int row = -1;   // cells of one row (same row number) grow together
    Qt::Edges frame;
    double frameWidth = 0.26;

    // Line: horizontal when height is 0, vertical when width is 0.
    bool doubleLine = false;
    double lineWidth = 0.26;

    // Picture from a bytea field; kept in proportion and centred unless stretched.
    QString dataset, field;
    bool stretch = false;
};

struct ReportBand {
    enum Type { PageHeader, Title, Header, GroupHeader, Data, GroupFooter, Footer };
    Type type = Data;
    QString name;
    double height = 0;
    QVector<ReportItem> items;

    bool firstPageOnly = false;     // page header
    QString dataset;                // data band
    ReportExpression condition;     // group header: a new group when it changes
    bool keepTogether = false;      // group header: header, rows and footer on one page
    bool startNewPage = false;      // group header: each group after the first on a new page
};

struct ReportPageSetup {
    double width = 210, height = 297;   // as laid out (landscape: width > height)
    QMarginsF margins{10, 10, 10, 10};
    bool endless = false;               // roll paper: one page as tall as its content

    bool landscape() const { return width > height; }
    double printableWidth() const { return width - margins.left() - margins.right(); }
};

class ReportTemplate {
public:
    QString name;
    QString path;
    ReportPageSetup page;
    QVector<ReportBand> bands;

    // Reads a template; fragments named by "include" come from ":/reports/<name>.json"
    // or, failing that, from <name>.json beside the template.
    static bool load(const QString &path, ReportTemplate *out, QString *error);

    const ReportBand *band(ReportBand::Type type) const;
    // Every dataset.field that texts, pictures and group conditions read.
    QList<QPair<QString, QString>> fields() const;
};
