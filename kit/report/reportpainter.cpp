#include "kit/report/reportpainter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace ReportPainter {
namespace {

// Inner spacing of a text box, as the old designer's default gaps.
constexpr double kGapX = 0.5, kGapY = 0.25;
// Centre-to-centre distance of the two strokes of a double rule.
constexpr double kDoubleGap = 0.7;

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
    painter.setFont(item.font.toQFont());
    const QRectF inner = r.adjusted(kGapX * dpmm, kGapY * dpmm, -kGapX * dpmm, -kGapY * dpmm);
    int flags = int(item.align);
    flags |= item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    painter.drawText(inner, flags, item.text);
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
