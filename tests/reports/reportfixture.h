#pragma once
// Datasets for report tests, built by hand (no database needed), and the
// paths of the test templates.
#include "data/dataset.h"
#include "kit/report/preparedreport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>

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

inline Dataset *student(QObject *parent)
{
    return dataset(QStringLiteral("frxDBsiswa"),
                   {{"noinduk", QMetaType::QString}, {"nama", QMetaType::QString}, {"skelas", QMetaType::QString}},
                   {{QStringLiteral("N0007"), QStringLiteral("Ayu Lestari"), QStringLiteral("X TKJ 1")}}, parent);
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

inline QString pdfInfo(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace ReportFixture
