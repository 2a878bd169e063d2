#pragma once
// Draws laid-out pages on any paint device: the preview, a printer, a PDF.
// Fonts are given in points, so the device's logical DPI must match the
// dots per millimetre the page is drawn with (true for printers, PDF writers
// and the images renderPage makes).
#include "kit/report/preparedreport.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QPainter;

namespace ReportPainter {

void paintPage(QPainter &painter, const PreparedPage &page, double dotsPerMm);

// The device page for a report page: its size, no margins (items carry them).
QPageLayout pageLayout(const QSizeF &sizeMm);

// Pages first..last (1-based, inclusive; 0 means from the start / to the end),
// one device page each. False when the device cannot be painted on.
bool paint(QPagedPaintDevice *device, const PreparedReport &report, int first = 0, int last = 0);

// Height in mm a text item needs at the given width (mm) to show all its
// lines, its inner gaps included; 0 for an empty text.
double textHeight(const PreparedItem &item, double widthMm);

// Height in mm of one line of the item's text, its gaps included; 0 for an
// empty text.
double lineHeight(const PreparedItem &item);

// One page as an image at the given resolution, on white.
QImage renderPage(const PreparedPage &page, double dpi);

} // namespace ReportPainter
