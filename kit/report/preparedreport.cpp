/*
 * Looks up items on laid-out pages and turns a whole report into JSON and back. Saving walks the
 * pages and their items through itemToJson(); loading walks the same structure through
 * itemFromJson(), so a key added on one side needs its counterpart on the other. Absent keys fall
 * back to defaults, while the format name, the version and the presence of pages decide whether a
 * file is accepted.
 */
#include "kit/report/preparedreport.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

QStringList PreparedPage::texts() const
{
    QStringList out;
    for (const PreparedItem &i : items)
        if (i.kind == PreparedItem::Text && !i.text.isEmpty())
            out.append(i.text);
    return out;
}

// Matches the whole text, case included. The pointer leads into items, so it holds only until that
// vector is changed or destroyed.
const PreparedItem *PreparedPage::findText(const QString &text) const
{
    for (const PreparedItem &i : items)
        if (i.kind == PreparedItem::Text && i.text == text)
            return &i;
    return nullptr;
}

// As with findText(), the pointers lead into items and must not be used after it changes.
QVector<const PreparedItem *> PreparedPage::itemsOfKind(PreparedItem::Kind kind) const
{
    QVector<const PreparedItem *> out;
    for (const PreparedItem &i : items)
        if (i.kind == kind)
            out.append(&i);
    return out;
}

namespace {

const char kFormat[] = "zqv-prepared-report";
// loadFromFile() refuses a higher number, so raise it when older readers could no longer
// understand the file.
constexpr int kVersion = 1;

QJsonArray rectToJson(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

QRectF rectFromJson(const QJsonValue &v)
{
    // QJsonArray::at() past the end gives an undefined value, which reads as 0, so a missing or
    // short array yields zeros rather than a failure.
    const QJsonArray a = v.toArray();
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}

QJsonObject itemToJson(const PreparedItem &i)
{
    QJsonObject o;
    // Kinds and flags are stored as their numbers, so reordering PreparedItem::Kind would change
    // the meaning of saved files.
    o["kind"] = int(i.kind);
    o["rect"] = rectToJson(i.rect);
    switch (i.kind) {
    case PreparedItem::Text:
        o["text"] = i.text;
        o["font"] = QJsonObject{{"family", i.font.family}, {"size", i.font.size},
                                {"bold", i.font.bold}, {"italic", i.font.italic},
                                {"underline", i.font.underline}};
        o["align"] = int(i.align);
        o["wrap"] = i.wrap;
        o["frame"] = int(i.frame);
        o["frameWidth"] = i.frameWidth;
        break;
    case PreparedItem::Line:
        o["double"] = i.doubleLine;
        o["lineWidth"] = i.lineWidth;
        break;
    case PreparedItem::Picture:
        o["stretch"] = i.stretch;
        // A null image writes no "png" key and the loader then leaves the image null, so an empty
        // picture box survives the round trip.
        if (!i.image.isNull()) {
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            i.image.save(&buf, "PNG");
            o["png"] = QString::fromLatin1(png.toBase64());
        }
        break;
    }
    return o;
}

PreparedItem itemFromJson(const QJsonObject &o)
{
    // The fresh item's own values serve as fallbacks: without "frameWidth" the width stays 0.26.
    // The keys are read whatever the kind, since itemToJson() writes only those of the item's own
    // kind.
    PreparedItem i;
    i.kind = PreparedItem::Kind(o["kind"].toInt());
    i.rect = rectFromJson(o["rect"]);
    const QJsonObject f = o["font"].toObject();
    i.text = o["text"].toString();
    i.font.family = f["family"].toString(i.font.family);
    i.font.size = f["size"].toDouble(i.font.size);
    i.font.bold = f["bold"].toBool();
    i.font.italic = f["italic"].toBool();
    i.font.underline = f["underline"].toBool();
    i.align = Qt::Alignment(o["align"].toInt(int(i.align)));
    i.wrap = o["wrap"].toBool(true);
    i.frame = Qt::Edges(o["frame"].toInt());
    i.frameWidth = o["frameWidth"].toDouble(i.frameWidth);
    i.doubleLine = o["double"].toBool();
    i.lineWidth = o["lineWidth"].toDouble(i.lineWidth);
    i.stretch = o["stretch"].toBool();
    if (o.contains("png"))
        i.image = QImage::fromData(QByteArray::fromBase64(o["png"].toString().toLatin1()), "PNG");
    return i;
}

} // namespace

bool PreparedReport::saveToFile(const QString &path, QString *error) const
{
    QJsonArray pageArray;
    for (const PreparedPage &p : pages) {
        QJsonArray items;
        for (const PreparedItem &i : p.items)
            items.append(itemToJson(i));
        pageArray.append(QJsonObject{{"width", p.size.width()}, {"height", p.size.height()},
                                     {"items", items}});
    }
    const QJsonObject root{
        {"format", kFormat}, {"version", kVersion}, {"name", name},
        {"page", QJsonObject{{"width", page.width}, {"height", page.height},
                             {"margins", QJsonArray{page.margins.left(), page.margins.top(),
                                                    page.margins.right(), page.margins.bottom()}},
                             {"endless", page.endless}}},
        {"pages", pageArray}};
    QSaveFile f(path);
    // The chain stops at the first failure. Without a successful commit() the QSaveFile leaves an
    // existing file at path as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0
        || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool PreparedReport::loadFromFile(const QString &path, PreparedReport *out, QString *error)
{
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failed(f.errorString());
    // Content that is not JSON gives an empty object, whose empty format name fails the next test.
    // A missing version reads as 0 and passes.
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    if (root["format"].toString() != QLatin1String(kFormat) || root["version"].toInt() > kVersion)
        return failed(QStringLiteral("Bukan file laporan"));
    // Filled locally and copied to out only at the end, so a failed load leaves the caller's
    // report untouched.
    PreparedReport r;
    r.name = root["name"].toString();
    const QJsonObject pg = root["page"].toObject();
    r.page.width = pg["width"].toDouble(r.page.width);
    r.page.height = pg["height"].toDouble(r.page.height);
    const QJsonArray m = pg["margins"].toArray();
    r.page.margins = QMarginsF(m.at(0).toDouble(), m.at(1).toDouble(), m.at(2).toDouble(),
                               m.at(3).toDouble());
    r.page.endless = pg["endless"].toBool();
    for (const QJsonValue &pv : root["pages"].toArray()) {
        const QJsonObject po = pv.toObject();
        PreparedPage p;
        p.size = QSizeF(po["width"].toDouble(), po["height"].toDouble());
        for (const QJsonValue &iv : po["items"].toArray())
            p.items.append(itemFromJson(iv.toObject()));
        r.pages.append(p);
    }
    // A file with no pages counts as no report, so after a success out holds at least one page.
    if (r.pages.isEmpty())
        return failed(QStringLiteral("Bukan file laporan"));
    *out = r;
    return true;
}
