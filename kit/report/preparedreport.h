#pragma once
// Laid-out pages: what a report looks like once its data is in. Positions are
// millimetres from the page's top-left corner. Painting, PDF export, printing
// and the preview all work from this, and it can be saved to a file and
// opened again in the preview.
#include "kit/report/reporttemplate.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

struct PreparedItem {
    enum Kind { Text, Line, Picture };
    Kind kind = Text;
    QRectF rect;          // text and picture box; a line runs from topLeft to bottomRight

    QString text;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;
    Qt::Edges frame;
    double frameWidth = 0.26;

    bool doubleLine = false;
    double lineWidth = 0.26;

    QImage image;         // null: an empty picture box
    bool stretch = false;

    QLineF line() const { return QLineF(rect.topLeft(), rect.bottomRight()); }
};

struct PreparedPage {
    QSizeF size;          // mm
    QVector<PreparedItem> items;

    // The non-empty texts in the order they were placed.
    QStringList texts() const;
    // The first text item whose text equals text, or nullptr.
    const PreparedItem *findText(const QString &text) const;
    QVector<const PreparedItem *> itemsOfKind(PreparedItem::Kind kind) const;
};

class PreparedReport {
public:
    QString name;
    ReportPageSetup page;           // the setup the pages were laid out with
    QVector<PreparedPage> pages;

    int pageCount() const { return pages.size(); }
    bool isEmpty() const { return pages.isEmpty(); }

    // A JSON file of the laid-out pages (pictures as PNG).
    bool saveToFile(const QString &path, QString *error = nullptr) const;
    static bool loadFromFile(const QString &path, PreparedReport *out, QString *error = nullptr);
};
