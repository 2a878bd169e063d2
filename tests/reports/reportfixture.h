#pragma once
// Datasets for report tests, built by hand (no database needed), and the
// paths of the test templates.
#include "data/dataset.h"
#include "kit/report/preparedreport.h"
#include "kit/report/reportpainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace ReportFixture {

inline QString templatePath(const QString &name)
{
    return QStringLiteral(ZQV_TEST_DATA "/reports/templates/") + name;
}

struct Column {
    QString name;
    QMetaType::Type type;
};

inline Dataset *dataset(const QString &name, const QList<Column> &columns,
                        const QList<QVariantList> &rows, QObject *parent)
{
    RowSet set;
    for (const Column &c : columns)
        set.columns.append({c.name, c.type});
    for (const QVariantList &r : rows)
        set.rows.append(QVector<QVariant>(r.begin(), r.end()));
    auto *d = new Dataset(name, parent);
    d->setRows(set);
    return d;
}

inline QByteArray logoPng()
{
    QImage img(92, 84, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setBrush(QColor(20, 110, 60));
    p.drawEllipse(4, 4, 84, 76);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The school's row of qrsekolah; a null QVariant leaves a column empty.
inline Dataset *identity(QObject *parent, const QVariant &yayasan = QStringLiteral("YAYASAN PENDIDIKAN NUSANTARA"),
                         const QVariant &logo = logoPng(), const QVariant &telp = QStringLiteral("Telp. 0274-555123"),
                         const QString &alamat = QStringLiteral("Jl. Kenanga No. 12, Sleman"))
{
    const QList<Column> cols = {
        {"kode", QMetaType::LongLong},      {"sekolah", QMetaType::QString},
        {"alamat", QMetaType::QString},     {"telp", QMetaType::QString},
        {"kota", QMetaType::QString},       {"yayasan", QMetaType::QString},
        {"logo", QMetaType::QByteArray},    {"kepsekolah", QMetaType::QString},
        {"nip", QMetaType::QString},        {"bendahara", QMetaType::QString}};
    const QVariant nullText = QVariant(QMetaType(QMetaType::QString));
    return dataset(QStringLiteral("frxidentitas"), cols,
                   {{qint64(2), QStringLiteral("SMK BAKTI MULIA"),
                     alamat, telp.isValid() ? telp : nullText,
                     QStringLiteral("Yogyakarta"), yayasan.isValid() ? yayasan : nullText,
                     logo.isValid() ? logo : QVariant(QMetaType(QMetaType::QByteArray)),
                     QStringLiteral("Drs. Hartono"), QStringLiteral("1970"), QStringLiteral("Sri Wahyuni")}},
                   parent);
}

inline Dataset *user(QObject *parent, const QString &name = QStringLiteral("frxusr"))
{
    return dataset(name, {{"kode", QMetaType::LongLong}, {"usr", QMetaType::QString},
                          {"nama", QMetaType::QString}},
                   {{qint64(5), QStringLiteral("kasir1"), QStringLiteral("Budi Santoso")}}, parent);
}

// n payment lines; line i pays i * 1000.
inline Dataset *payments(int n, QObject *parent)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({QDate(2024, 7, 1).addDays(i % 28), QStringLiteral("2010724%1").arg(i, 4, 10, QLatin1Char('0')),
                     QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Siswa %1").arg(i),
                     QStringLiteral("X TKJ 1"), QStringLiteral("SPP Juli %1").arg(i), double(i * 1000),
                     QStringLiteral("Tunai")});
    return dataset(QStringLiteral("frxDBDataset1"),
                   {{"tgl", QMetaType::QDate}, {"nota", QMetaType::QString}, {"noinduk", QMetaType::QString},
                    {"nama", QMetaType::QString}, {"skelas", QMetaType::QString}, {"ket1", QMetaType::QString},
                    {"debet", QMetaType::Double}, {"melalui", QMetaType::QString}},
                   rows, parent);
}

// Lines of a receipt or a payment report: tgl, nota, noinduk, nama, skelas,
// ket, ket1, melalui, debet, kredit, besar, tunggakan.
inline Dataset *receiptLines(const QList<QVariantList> &rows, QObject *parent)
{
    return dataset(QStringLiteral("frxDBDataset1"),
                   {{"tgl", QMetaType::QDate}, {"nota", QMetaType::QString}, {"noinduk", QMetaType::QString},
                    {"nama", QMetaType::QString}, {"skelas", QMetaType::QString}, {"ket", QMetaType::QString},
                    {"ket1", QMetaType::QString}, {"melalui", QMetaType::QString}, {"debet", QMetaType::Double},
                    {"kredit", QMetaType::Double}, {"besar", QMetaType::Double}, {"tunggakan", QMetaType::Double}},
                   rows, parent);
}

inline Dataset *student(QObject *parent)
{
    return dataset(QStringLiteral("frxDBsiswa"),
                   {{"noinduk", QMetaType::QString}, {"nama", QMetaType::QString}, {"skelas", QMetaType::QString}},
                   {{QStringLiteral("N0007"), QStringLiteral("Ayu Lestari"), QStringLiteral("X TKJ 1")}}, parent);
}

// How much a box of boxHeight mm grows to hold one line of font on this
// machine: nothing where the font's lines fit (DejaVu Sans, Arial), the
// difference where they are taller (Nimbus Sans at 10 pt in a 5 mm box).
inline double lineGrowth(const ReportFont &font, double boxHeight)
{
    PreparedItem line;
    line.text = QStringLiteral("X");
    line.font = font;
    return std::max(0.0, ReportPainter::lineHeight(line) - boxHeight);
}

inline ReportFont boldFont()
{
    ReportFont f;
    f.bold = true;
    return f;
}

// Line numbers of a page: texts of the boxes in the first column.
inline QStringList lineNumbers(const PreparedPage &page, double left, double width)
{
    QStringList out;
    for (const PreparedItem &i : page.items)
        if (i.kind == PreparedItem::Text && qFuzzyCompare(i.rect.x(), left)
            && qFuzzyCompare(i.rect.width(), width) && !i.text.isEmpty() && i.text.at(0).isDigit())
            out.append(i.text);
    return out;
}

// Text of one PDF page as pdftotext reads it.
inline QString pdfText(const QString &pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A word of a PDF page as pdftotext -bbox reads it: its box in points from
// the page's top-left corner. The order of the words depends on the fonts:
// find them by their places.
struct PdfWord {
    QString text;
    QRectF box;
    // The middle of the box's height: the box runs from the font's ascent to
    // its descent, so the boxes of two lines of one text touch; text drawn
    // over other text overlaps in this band.
    QRectF core() const { return box.adjusted(0, box.height() / 4, 0, -box.height() / 4); }
};

inline QList<PdfWord> pdfWords(const QString &pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        out.append({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// Millimetres of a laid-out page in the points of its PDF.
inline QRectF toPoints(const QRectF &mm)
{
    const double k = 72 / 25.4;
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

// The words whose middle lies in rect (points), in reading order: lines top
// to bottom, each left to right.
inline QList<PdfWord> wordsIn(const QList<PdfWord> &words, const QRectF &rect)
{
    constexpr double sameLine = 0.5;   // points
    QList<PdfWord> out;
    for (const PdfWord &w : words)
        if (rect.contains(w.box.center()))
            out.append(w);
    std::sort(out.begin(), out.end(), [](const PdfWord &a, const PdfWord &b) { return a.box.top() < b.box.top(); });
    for (int i = 0; i < out.size();) {
        int end = i + 1;
        while (end < out.size() && out[end].box.top() - out[i].box.top() < sameLine)
            ++end;
        std::sort(out.begin() + i, out.begin() + end,
                  [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
        i = end;
    }
    return out;
}

inline QString joined(const QList<PdfWord> &words)
{
    QStringList out;
    for (const PdfWord &w : words)
        out.append(w.text);
    return out.join(QLatin1Char(' '));
}

// What is wrong with text as printed in the box laid out for it (mm): a
// word missing or out of order, another word inside the box, or a word of
// the page printed on one of its words. Empty when it reads whole.
inline QString printedFault(const QList<PdfWord> &words, const QString &text, const QRectF &boxMm)
{
    const QList<PdfWord> inBox = wordsIn(words, toPoints(boxMm));
    if (joined(inBox) != text)
        return QStringLiteral("the box reads \"%1\"").arg(joined(inBox));
    for (const PdfWord &w : words)
        for (const PdfWord &c : inBox) {
            const QRectF both = w.core().intersected(c.core());
            if (w.box != c.box && both.width() > 0.1 && both.height() > 0.1)
                return QStringLiteral("\"%1\" is printed on \"%2\"").arg(w.text, c.text);
        }
    return QString();
}

inline QString pdfInfo(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace ReportFixture
