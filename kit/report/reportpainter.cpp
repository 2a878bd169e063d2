#include "kit/report/reportpainter.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>

namespace ReportPainter {
namespace {

// Inner spacing of a text box, as the old designer's default gaps.
constexpr double kGapX = 0.5, kGapY = 0.25;
// Centre-to-centre distance of the two strokes of a double rule.
constexpr double kDoubleGap = 0.7;

// Advances of ' ' to '~' in Arial (and the fonts made to its metrics), in
// thousandths of the font size.
constexpr short kArial[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
constexpr short kArialBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};

bool arialMetrics(QString family)
{
    family = family.section(QLatin1String(" ["), 0, 0);   // "Nimbus Sans [urw]"
    for (const char *name : {"Arial", "Helvetica", "Liberation Sans", "Arimo", "Nimbus Sans"})
        if (family.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The templates are drawn for Arial. Where no font with its metrics is
// installed (a bare Debian has only DejaVu Sans, a wider font), a text is
// narrowed to the width Arial would give it, so that it stays on the lines
// and in the boxes the template gives it. 1 when nothing needs narrowing.
double arialSqueeze(const ReportFont &wanted, const QFont &font, const QString &text)
{
    if (!arialMetrics(wanted.family) || arialMetrics(QFontInfo(font).family()))
        return 1;
    QFont em(font);
    em.setPixelSize(1000);
    const QFontMetricsF shown(em);
    const short *arial = wanted.bold ? kArialBold : kArial;
    double want = 0, have = 0;
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126)
            continue;
        want += arial[c.unicode() - 32];
        have += shown.horizontalAdvance(c);
    }
    return have > want ? want / have : 1;
}

// The horizontal scale a text is drawn with: Arial's widths (above), and
// narrower still where a word (a figure) would not fit its box whole; a text
// that does not wrap is one word.
double fitSqueeze(const PreparedItem &item, const QFont &font, const QFontMetricsF &metrics,
                  double innerWidth)
{
    double squeeze = arialSqueeze(item.font, font, item.text);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = item.wrap ? item.text.split(space, Qt::SkipEmptyParts)
                                        : item.text.split(QLatin1Char('\n'));
    double widest = 0;
    for (const QString &w : words)
        widest = std::max(widest, metrics.horizontalAdvance(w));
    if (widest * squeeze > innerWidth && widest > 0 && innerWidth > 0)
        squeeze = innerWidth / widest;
    return squeeze;
}

int textFlags(const PreparedItem &item)
{
    return int(item.align) | (item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QPen pen(double widthMm, double dotsPerMm)
{
    QPen p(Qt::black);
    p.setWidthF(std::max(1.0, widthMm * dotsPerMm));
    p.setCapStyle(Qt::FlatCap);
    return p;
}

void paintText(QPainter &painter, const PreparedItem &item, const QRectF &r, double dpmm)
{
    if (item.frame) {
        painter.setPen(pen(item.frameWidth, dpmm));
        if (item.frame & Qt::TopEdge)
            painter.drawLine(r.topLeft(), r.topRight());
        if (item.frame & Qt::BottomEdge)
            painter.drawLine(r.bottomLeft(), r.bottomRight());
        if (item.frame & Qt::LeftEdge)
            painter.drawLine(r.topLeft(), r.bottomLeft());
        if (item.frame & Qt::RightEdge)
            painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (item.text.isEmpty())
        return;
    painter.setPen(Qt::black);
    const QFont font = item.font.toQFont();
    painter.setFont(font);
    const QRectF inner = r.adjusted(kGapX * dpmm, kGapY * dpmm, -kGapX * dpmm, -kGapY * dpmm);
    const int flags = textFlags(item);
    const double squeeze = fitSqueeze(item, font, QFontMetricsF(font, painter.device()), inner.width());
    if (squeeze == 1) {
        painter.drawText(inner, flags, item.text);
        return;
    }
    painter.save();
    painter.translate(inner.topLeft());
    painter.scale(squeeze, 1);
    painter.drawText(QRectF(0, 0, inner.width() / squeeze, inner.height()), flags, item.text);
    painter.restore();
}

void paintLine(QPainter &painter, const PreparedItem &item, const QLineF &l, double dpmm)
{
    painter.setPen(pen(item.lineWidth, dpmm));
    if (!item.doubleLine) {
        painter.drawLine(l);
        return;
    }
    const QLineF normal = l.normalVector().unitVector();
    const QPointF shift = (normal.p2() - normal.p1()) * (kDoubleGap * dpmm / 2);
    painter.drawLine(l.translated(-shift));
    painter.drawLine(l.translated(shift));
}

void paintPicture(QPainter &painter, const PreparedItem &item, const QRectF &r)
{
    if (item.image.isNull() || r.isEmpty())
        return;
    QRectF target = r;
    if (!item.stretch) {
        QSizeF s = item.image.size();
        s.scale(r.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), s);
        target.moveCenter(r.center());
    }
    painter.drawImage(target, item.image);
}

} // namespace

void paintPage(QPainter &painter, const PreparedPage &page, double dpmm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PreparedItem &item : page.items) {
        const QRectF r(item.rect.x() * dpmm, item.rect.y() * dpmm, item.rect.width() * dpmm,
                       item.rect.height() * dpmm);
        switch (item.kind) {
        case PreparedItem::Text: paintText(painter, item, r, dpmm); break;
        case PreparedItem::Line: paintLine(painter, item, QLineF(r.topLeft(), r.bottomRight()), dpmm); break;
        case PreparedItem::Picture: paintPicture(painter, item, r); break;
        }
    }
    painter.restore();
}

QPageLayout pageLayout(const QSizeF &mm)
{
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // A printer refuses margins below its minimum in standard mode and would
    // keep its previous paper; the items carry the report's own margins.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

bool paint(QPagedPaintDevice *device, const PreparedReport &report, int first, int last)
{
    const int count = report.pageCount();
    first = first <= 0 ? 1 : first;
    last = last <= 0 || last > count ? count : last;
    if (first > last)
        return false;
    if (auto *printer = dynamic_cast<QPrinter *>(device))
        printer->setFullPage(true);
    QSizeF current = report.pages[first - 1].size;
    device->setPageLayout(pageLayout(current));
    QPainter painter;
    if (!painter.begin(device))
        return false;
    for (int i = first; i <= last; ++i) {
        const PreparedPage &page = report.pages[i - 1];
        if (i > first) {
            // Changing the size only when it differs: some engines refuse
            // changes while printing.
            if (page.size != current) {
                device->setPageLayout(pageLayout(page.size));
                current = page.size;
            }
            device->newPage();
        }
        paintPage(painter, page, device->logicalDpiX() / 25.4);
    }
    return painter.end();
}

namespace {
// Texts are measured at a printer's resolution, where fonts scale as on paper.
constexpr double kMeasureDpi = 600;
constexpr double kMeasureDpmm = kMeasureDpi / 25.4;

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return image;
    }();
    return device;
}
} // namespace

double lineHeight(const PreparedItem &item)
{
    if (item.text.isEmpty())
        return 0;
    // Asked for every text of every row: measured once per font.
    const ReportFont &f = item.font;
    const QString key =
        QStringLiteral("%1|%2|%3%4%5").arg(f.family).arg(f.size).arg(f.bold).arg(f.italic).arg(f.underline);
    thread_local QHash<QString, double> measured;
    auto it = measured.constFind(key);
    if (it == measured.constEnd()) {
        const QImage &device = measureDevice();
        const QFontMetricsF metrics(QFont(f.toQFont(), &device), &device);
        it = measured.insert(key, metrics.height() / kMeasureDpmm + 2 * kGapY);
    }
    return *it;
}

double textHeight(const PreparedItem &item, double widthMm)
{
    if (item.text.isEmpty())
        return 0;
    const QImage &device = measureDevice();
    constexpr double dpmm = kMeasureDpmm;
    const QFont font(item.font.toQFont(), &device);
    const QFontMetricsF metrics(font, &device);
    const double inner = std::max(0.0, (widthMm - 2 * kGapX) * dpmm);
    const double squeeze = fitSqueeze(item, font, metrics, inner);
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, inner / squeeze, 1e7), textFlags(item),
                                               item.text);
    return needed.height() / dpmm + 2 * kGapY;
}

QImage renderPage(const PreparedPage &page, double dpi)
{
    const double dpmm = dpi / 25.4;
    QImage image(qMax(1, qRound(page.size.width() * dpmm)), qMax(1, qRound(page.size.height() * dpmm)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, dpmm);
    return image;
}

} // namespace ReportPainter
