/*
 * Reads a report template from JSON into a ReportTemplate and answers simple questions about it.
 * ReportTemplate::load runs a Reader, which goes down from the template to its page, font and
 * bands, and from each band to its items. An item entry can be a single item, a row of cells or an
 * included fragment with items of its own, and all of them end up in one flat list per band,
 * placed relative to the band. Fonts are inherited on the way down. The first failure stops the
 * reading: its message stays in Reader::error and false is passed up to load.
 */
#include "kit/report/reporttemplate.h"

#include "kit/report/reportformat.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

QFont ReportFont::toQFont() const
{
    QFont f;
    // The families after the first are fallbacks, tried in this order when the template's own
    // family is not installed.
    f.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                   QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Hinting would round glyph widths to the pixels of one resolution. Without it, text keeps
    // nearly the same proportions on screen, printer and PDF, and so breaks its lines alike.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

using Vars = QHash<QString, QString>;

// The keys allowed in each kind of object; checkKeys refuses others, so a misspelt key is reported
// instead of ignored. A new key must be added here as well as read below. "comment" is accepted
// everywhere but in a font and is never read.
const QSet<QString> kTemplateKeys = {"name", "page", "font", "bands", "comment"};
const QSet<QString> kPageKeys = {"width", "height", "orientation", "margins", "endless", "comment"};
const QSet<QString> kBandKeys = {"type", "name", "height", "font", "items", "firstPageOnly",
                                 "dataset", "condition", "keepTogether", "startNewPage", "comment"};
// Shared by texts, pictures, lines and rows of cells, so a key of another type passes the check
// and is then not used, such as "fit" on a text.
const QSet<QString> kItemKeys = {"type", "name", "x", "y", "width", "height", "text", "field",
                                 "format", "font", "align", "valign", "wrap", "grow", "frame",
                                 "frameWidth", "style", "lineWidth", "fit", "cells", "comment"};
const QSet<QString> kIncludeKeys = {"include", "x", "y", "vars", "comment"};
const QSet<QString> kFragmentKeys = {"fragment", "height", "vars", "items", "comment"};
const QSet<QString> kFontKeys = {"family", "size", "bold", "italic", "underline"};

// Also searched backwards, from type to name, for the message in checkBands, so each type should
// have one name only.
const QHash<QString, ReportBand::Type> kBandTypes = {
    {"pageHeader", ReportBand::PageHeader}, {"title", ReportBand::Title},
    {"header", ReportBand::Header},         {"groupHeader", ReportBand::GroupHeader},
    {"data", ReportBand::Data},             {"groupFooter", ReportBand::GroupFooter},
    {"footer", ReportBand::Footer}};

// Made for a single read: error, m_files and m_rows are never reset, and after a failure m_files
// may still hold the fragments that were open.
class Reader {
public:
    QString error;

    bool readTemplate(const QString &path, ReportTemplate *t)
    {
        QJsonObject root;
        // Comes before anything is read, because fail names the last file in this list and
        // resolveFragment looks beside the first.
        m_files.append(path);
        if (!readJson(path, &root) || !checkKeys(root, kTemplateKeys, "template"))
            return false;
        t->path = path;
        t->name = root.value("name").toString();
        if (!readPage(root.value("page").toObject(), &t->page))
            return false;
        ReportFont font;
        // Parent and result are the same object here. That works because readFont takes each
        // default from the same field it is about to set.
        if (!readFont(root.value("font"), font, &font, "template"))
            return false;
        const QJsonArray bands = root.value("bands").toArray();
        for (int i = 0; i < bands.size(); ++i) {
            ReportBand band;
            if (!readBand(bands[i].toObject(), font, &band, QStringLiteral("band %1").arg(i + 1)))
                return false;
            t->bands.append(band);
        }
        return checkBands(*t);
    }

private:
    QStringList m_files;   // the include chain, innermost last
    int m_rows = 0;        // cells rows read so far

    // Keeps only the first message, which is the most exact one, as callers further up may fail
    // again with a broader one. It always returns false, so a caller can report and leave in one
    // statement. The text reads like "file: band 2 item 3: reason".
    bool fail(const QString &where, const QString &why)
    {
        if (error.isEmpty())
            error = QStringLiteral("%1: %2: %3").arg(m_files.isEmpty() ? QString() : m_files.last(),
                                                     where, why);
        return false;
    }

    bool readJson(const QString &path, QJsonObject *out)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(path, QStringLiteral("cannot read"));
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
        if (pe.error != QJsonParseError::NoError || !doc.isObject())
            return fail(path, QStringLiteral("not a JSON object (%1 at %2)")
                                  .arg(pe.errorString()).arg(pe.offset));
        *out = doc.object();
        return true;
    }

    bool checkKeys(const QJsonObject &o, const QSet<QString> &allowed, const QString &where)
    {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.contains(it.key()))
                return fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
        return true;
    }

    // A fragment in the program's resources wins over a file of the same name. Files are looked
    // for beside the outermost template, even when a fragment in another place does the including.
    // An empty result means that neither exists.
    QString resolveFragment(const QString &name) const
    {
        const QString res = QStringLiteral(":/reports/%1.json").arg(name);
        if (QFile::exists(res))
            return res;
        const QString local = QFileInfo(m_files.first()).absolutePath() + QLatin1Char('/') + name
                              + QStringLiteral(".json");
        return QFile::exists(local) ? local : QString();
    }

    // Replaces each ${name} by its value. With x = 7, "a ${x} b" matches from 2 to 6, so out
    // becomes "a 7" and the rest " b" is added at the end. Inserted values are not searched again
    // in the same pass. An unknown name fails and leaves *s as it was.
    bool substitute(QString *s, const Vars &vars, const QString &where)
    {
        static const QRegularExpression re(QStringLiteral("\\$\\{(\\w+)\\}"));
        QString out;
        int last = 0;
        for (auto it = re.globalMatch(*s); it.hasNext();) {
            const auto m = it.next();
            if (!vars.contains(m.captured(1)))
                return fail(where, QStringLiteral("no value for ${%1}").arg(m.captured(1)));
            out += s->mid(last, m.capturedStart() - last) + vars.value(m.captured(1));
            last = m.capturedEnd();
        }
        *s = out + s->mid(last);
        return true;
    }

    bool readPage(const QJsonObject &o, ReportPageSetup *p)
    {
        if (!checkKeys(o, kPageKeys, "page"))
            return false;
        // The page's present value serves as the default, so a missing key keeps what
        // ReportPageSetup starts with.
        p->width = o.value("width").toDouble(p->width);
        p->height = o.value("height").toDouble(p->height);
        const QString orientation = o.value("orientation").toString();
        if (!orientation.isEmpty() && orientation != "portrait" && orientation != "landscape")
            return fail("page", QStringLiteral("orientation is portrait or landscape"));
        // Swaps only when the sizes contradict the orientation: 210 x 297 as landscape becomes 297
        // x 210, while 297 x 210 stays. Margins are not turned with it; they apply to the page as
        // it ends up.
        if ((orientation == "landscape" && p->width < p->height)
            || (orientation == "portrait" && p->width > p->height))
            std::swap(p->width, p->height);
        const QJsonValue m = o.value("margins");
        if (m.isDouble()) {
            const double v = m.toDouble();
            p->margins = QMarginsF(v, v, v, v);
        } else if (m.isArray()) {
            const QJsonArray a = m.toArray();
            if (a.size() != 4)
                return fail("page", QStringLiteral("margins are [left, top, right, bottom]"));
            p->margins = QMarginsF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
        } else if (!m.isUndefined()) {
            // Missing margins keep the defaults, but any other kind of value, null included, is an
            // error.
            return fail("page", QStringLiteral("margins are a number or [left, top, right, bottom]"));
        }
        p->endless = o.value("endless").toBool();
        if (p->width <= 0 || p->height <= 0 || p->printableWidth() <= 0)
            return fail("page", QStringLiteral("no room between the margins"));
        return true;
    }

    // Starts from the parent's font and changes only the keys given, so {"bold": true} keeps the
    // parent's family and size. The chain runs from template to band to item, with the row in
    // between for cells.
    bool readFont(const QJsonValue &v, const ReportFont &parent, ReportFont *out, const QString &where)
    {
        *out = parent;
        if (v.isUndefined())
            return true;
        const QJsonObject o = v.toObject();
        // If checkKeys has already reported an unknown key, fail keeps that message and the one
        // here is dropped.
        if (!v.isObject() || !checkKeys(o, kFontKeys, where + " font"))
            return fail(where, QStringLiteral("font is an object"));
        out->family = o.value("family").toString(parent.family);
        out->size = o.value("size").toDouble(parent.size);
        out->bold = o.value("bold").toBool(parent.bold);
        out->italic = o.value("italic").toBool(parent.italic);
        out->underline = o.value("underline").toBool(parent.underline);
        return true;
    }

    bool readBand(const QJsonObject &o, const ReportFont &parentFont, ReportBand *b,
                  const QString &where)
    {
        if (!checkKeys(o, kBandKeys, where))
            return false;
        const QString type = o.value("type").toString();
        if (!kBandTypes.contains(type))
            return fail(where, QStringLiteral("type is one of %1")
                                   .arg(QStringList(kBandTypes.keys()).join(", ")));
        b->type = kBandTypes.value(type);
        b->name = o.value("name").toString();
        ReportFont font;
        if (!readFont(o.value("font"), parentFont, &font, where))
            return false;
        double bottom = 0;
        // A band has no vars, so a ${name} written directly in the template, outside a fragment,
        // is an error.
        if (!readItems(o.value("items").toArray(), font, QPointF(), Vars(), &b->items, &bottom, where))
            return false;
        // Without a height the band ends at its lowest item: items ending at 5 and 12 give 12, and
        // no items give 0. A given height is taken as it is, even when items reach below it.
        b->height = o.contains("height") ? o.value("height").toDouble() : bottom;
        b->firstPageOnly = o.value("firstPageOnly").toBool();
        b->dataset = o.value("dataset").toString();
        b->keepTogether = o.value("keepTogether").toBool();
        b->startNewPage = o.value("startNewPage").toBool();
        if (b->type == ReportBand::Data && b->dataset.isEmpty())
            return fail(where, QStringLiteral("a data band names its dataset"));
        // The condition is parsed for group headers only; on other bands the key is accepted and
        // not used.
        if (b->type == ReportBand::GroupHeader) {
            QString err;
            b->condition = ReportExpression::parse(o.value("condition").toString(), &err);
            if (b->condition.isNull())
                return fail(where, QStringLiteral("group condition: %1").arg(err));
        }
        return true;
    }

    // Appends to *out in the order of the template and raises *bottom to the lowest edge seen;
    // neither is reset here, so the caller sets the starting values. The offset is where the
    // enclosing fragment starts, and zero for a band's own items.
    bool readItems(const QJsonArray &items, const ReportFont &font, QPointF offset, const Vars &vars,
                   QVector<ReportItem> *out, double *bottom, const QString &where)
    {
        for (int i = 0; i < items.size(); ++i) {
            const QJsonObject o = items[i].toObject();
            const QString w = QStringLiteral("%1 item %2").arg(where).arg(i + 1);
            if (o.contains("include")) {
                if (!readInclude(o, font, offset, vars, out, bottom, w))
                    return false;
            } else if (o.value("type").toString() == "cells") {
                if (!readCells(o, font, offset, vars, out, bottom, w))
                    return false;
            } else {
                ReportItem item;
                if (!readItem(o, font, vars, &item, w))
                    return false;
                item.x += offset.x();
                item.y += offset.y();
                *bottom = std::max(*bottom, item.y + item.height);
                out->append(item);
            }
        }
        return true;
    }

    bool readInclude(const QJsonObject &o, const ReportFont &font, QPointF offset, const Vars &vars,
                     QVector<ReportItem> *out, double *bottom, const QString &where)
    {
        if (!checkKeys(o, kIncludeKeys, where))
            return false;
        const QString name = o.value("include").toString();
        const QString path = resolveFragment(name);
        if (path.isEmpty())
            return fail(where, QStringLiteral("no fragment \"%1\"").arg(name));
        // m_files holds only the files being read at the moment, so a fragment cannot include
        // itself, directly or through others, but may be used many times one after another.
        if (m_files.contains(path))
            return fail(where, QStringLiteral("\"%1\" includes itself").arg(name));
        QJsonObject fragment;
        if (!readJson(path, &fragment))
            return false;
        m_files.append(path);
        if (!checkKeys(fragment, kFragmentKeys, "fragment"))
            return false;
        // The fragment's defaults, then the includer's values (which may use its own vars).
        Vars inner;
        const QJsonObject defaults = fragment.value("vars").toObject();
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            inner.insert(it.key(), it.value().toString());
        const QJsonObject given = o.value("vars").toObject();
        for (auto it = given.begin(); it != given.end(); ++it) {
            // The fragment's "vars" also declare which names an includer may set, so a var without
            // a useful default still has to be listed there.
            if (!defaults.contains(it.key()))
                return fail(where, QStringLiteral("fragment \"%1\" has no var \"%2\"").arg(name, it.key()));
            // Values have to be JSON strings; a number would arrive here as an empty text.
            QString value = it.value().toString();
            if (!substitute(&value, vars, where))
                return false;
            inner.insert(it.key(), value);
        }
        // With an offset of (10, 5) and an include at x 20, y 3, the fragment starts at (30, 8),
        // and its item at (2, 1) lands on (32, 9). A fragment height of 15 then takes the bottom
        // to at least 23, even if its items end higher.
        const QPointF at = offset + QPointF(o.value("x").toDouble(), o.value("y").toDouble());
        double fragmentBottom = 0;
        if (!readItems(fragment.value("items").toArray(), font, at, inner, out, &fragmentBottom, "fragment"))
            return false;
        *bottom = std::max({*bottom, fragmentBottom, at.y() + fragment.value("height").toDouble()});
        // Takes the fragment off the chain again, so that it can be included once more and later
        // errors name the including file.
        m_files.removeLast();
        return true;
    }

    // A row of boxes left to right; each cell takes the row's settings unless it
    // sets its own.
    bool readCells(const QJsonObject &o, const ReportFont &font, QPointF offset, const Vars &vars,
                   QVector<ReportItem> *out, double *bottom, const QString &where)
    {
        if (!checkKeys(o, kItemKeys, where))
            return false;
        ReportFont rowFont;
        if (!readFont(o.value("font"), font, &rowFont, where))
            return false;
        // What the cells inherit. The removed keys describe the row itself or belong to one cell;
        // without "type" a cell becomes a text unless it names another type. The row's font is
        // already in rowFont, which readItem gets as the parent font.
        QJsonObject shared = o;
        for (const char *k : {"type", "cells", "font", "width", "name", "text", "field"})
            shared.remove(QLatin1String(k));
        double x = o.value("x").toDouble();
        // Counted over the whole template, fragments included, so two rows never share a number,
        // even in different bands.
        const int row = m_rows++;
        const QJsonArray cells = o.value("cells").toArray();
        if (cells.isEmpty())
            return fail(where, QStringLiteral("cells without a cell"));
        for (int i = 0; i < cells.size(); ++i) {
            const QJsonObject c = cells[i].toObject();
            const QString w = QStringLiteral("%1 cell %2").arg(where).arg(i + 1);
            if (!c.contains("width"))
                return fail(w, QStringLiteral("a cell needs its width"));
            // Cells stand side by side at one height, so a cell may not move itself or change its
            // height.
            for (const char *k : {"x", "y", "height", "type", "cells"})
                if (c.contains(QLatin1String(k)))
                    return fail(w, QStringLiteral("a cell takes \"%1\" from its row").arg(k));
            QJsonObject merged = shared;
            // insert replaces an existing key, so the cell's own setting wins over the row's.
            for (auto it = c.begin(); it != c.end(); ++it)
                merged.insert(it.key(), it.value());
            merged.insert("x", x);
            ReportItem item;
            if (!readItem(merged, rowFont, vars, &item, w))
                return false;
            // A negative width stands for "up to the band's edge", so the start of a following
            // cell could not be worked out.
            if (item.width < 0 && i + 1 < cells.size())
                return fail(w, QStringLiteral("only the last cell may reach the band's edge"));
            item.x += offset.x();
            item.y += offset.y();
            item.row = row;
            // A row at x 10 with widths 30 and 20 puts its cells at 10 and 40. x stays without the
            // offset, which is added to each item separately; otherwise it would count again for
            // every later cell.
            x += item.width;
            *bottom = std::max(*bottom, item.y + item.height);
            out->append(item);
        }
        return true;
    }

    // Reads one text, picture or line. The position is left as written, and the callers add the
    // offset. Pictures and lines return early, so the text settings further down are not read for
    // them.
    bool readItem(const QJsonObject &o, const ReportFont &parentFont, const Vars &vars,
                  ReportItem *item, const QString &where)
    {
        if (!checkKeys(o, kItemKeys, where))
            return false;
        const QString type = o.value("type").toString("text");
        if (type == "text")
            item->type = ReportItem::Text;
        else if (type == "picture")
            item->type = ReportItem::Picture;
        else if (type == "line")
            item->type = ReportItem::Line;
        else
            return fail(where, QStringLiteral("type is text, picture, line or cells"));
        item->name = o.value("name").toString();
        item->x = o.value("x").toDouble();
        item->y = o.value("y").toDouble();
        // Without a width the item gets -1, which means up to the band's edge. The height defaults
        // to 5, or to 0 for a line, so a line with neither key is horizontal over the rest of the
        // band.
        item->width = o.value("width").toDouble(-1);
        item->height = o.value("height").toDouble(item->type == ReportItem::Line ? 0 : 5);
        if (!readFont(o.value("font"), parentFont, &item->font, where))
            return false;

        QString field = o.value("field").toString();
        if (!substitute(&field, vars, where))
            return false;
        if (item->type == ReportItem::Picture) {
            // Splits at the first dot: "a.b.c" is dataset "a" and field "b.c". No dot gives -1 and
            // a leading dot gives 0; both are refused.
            const int dot = field.indexOf(QLatin1Char('.'));
            if (dot <= 0)
                return fail(where, QStringLiteral("a picture names its field as dataset.field"));
            item->dataset = field.left(dot);
            item->field = field.mid(dot + 1);
            const QString fit = o.value("fit").toString("keepAspect");
            if (fit != "keepAspect" && fit != "stretch")
                return fail(where, QStringLiteral("fit is keepAspect or stretch"));
            item->stretch = fit == "stretch";
            return true;
        }
        if (item->type == ReportItem::Line) {
            const QString style = o.value("style").toString("single");
            if (style != "single" && style != "double")
                return fail(where, QStringLiteral("style is single or double"));
            item->doubleLine = style == "double";
            item->lineWidth = o.value("lineWidth").toDouble(item->lineWidth);
            // One of the two must be exactly 0. The default width of -1 does not count as 0, so a
            // vertical line has to state "width": 0.
            if (item->width != 0 && item->height != 0)
                return fail(where, QStringLiteral("a line is horizontal (height 0) or vertical (width 0)"));
            return true;
        }

        if (o.contains("text") && o.contains("field"))
            return fail(where, QStringLiteral("text or field, not both"));
        // A field is short for a text with just that field in brackets, so both forms share the
        // parsing below.
        item->source = o.contains("field") ? QStringLiteral("[%1]").arg(field) : o.value("text").toString();
        // Done before parsing, so a var can supply a whole expression as well as plain words.
        if (!substitute(&item->source, vars, where))
            return false;
        QString err;
        item->text = ReportText::parse(item->source, &err);
        if (!err.isEmpty())
            return fail(where, err);
        item->format = o.value("format").toString();
        if (!ReportFormat::isValid(item->format))
            return fail(where, QStringLiteral("unknown format \"%1\"").arg(item->format));
        item->wrap = o.value("wrap").toBool(true);
        item->grow = o.value("grow").toBool(false);
        item->frameWidth = o.value("frameWidth").toDouble(item->frameWidth);

        static const QHash<QString, Qt::Alignment> hAlign = {
            {"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter},
            {"right", Qt::AlignRight}, {"justify", Qt::AlignJustify}};
        static const QHash<QString, Qt::Alignment> vAlign = {
            {"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}};
        const QString h = o.value("align").toString("left"), v = o.value("valign").toString("top");
        if (!hAlign.contains(h) || !vAlign.contains(v))
            return fail(where, QStringLiteral("align is left, center, right or justify; "
                                              "valign is top, center or bottom"));
        item->align = hAlign.value(h) | vAlign.value(v);

        static const QHash<QString, Qt::Edges> edges = {
            {"left", Qt::LeftEdge}, {"top", Qt::TopEdge}, {"right", Qt::RightEdge},
            {"bottom", Qt::BottomEdge}, {"none", Qt::Edges()},
            {"all", Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge}};
        const QJsonValue frame = o.value("frame");
        // A single word is wrapped in a list, so that both forms go through the same loop.
        // ["left", "bottom"] sets those two edges, and a missing frame counts as "none", which
        // adds no edge.
        const QJsonArray sides = frame.isArray() ? frame.toArray() : QJsonArray{frame.toString("none")};
        for (const QJsonValue &s : sides) {
            if (!edges.contains(s.toString()))
                return fail(where, QStringLiteral("frame is all, none, or a list of left, top, right, bottom"));
            item->frame |= edges.value(s.toString());
        }
        return true;
    }

    // Checks what no band can check alone: each type at most once, which lets band() return the
    // first match; groups only with a data band; and a group footer only with a header. A group
    // header without a footer is fine, and the order of the bands is not checked.
    bool checkBands(const ReportTemplate &t)
    {
        auto count = [&](ReportBand::Type type) {
            return std::count_if(t.bands.begin(), t.bands.end(),
                                 [type](const ReportBand &b) { return b.type == type; });
        };
        for (auto type : kBandTypes)
            if (count(type) > 1)
                return fail("bands", QStringLiteral("band type \"%1\" appears twice").arg(kBandTypes.key(type)));
        if ((count(ReportBand::GroupHeader) || count(ReportBand::GroupFooter)) && !count(ReportBand::Data))
            return fail("bands", QStringLiteral("a group needs a data band"));
        if (count(ReportBand::GroupFooter) && !count(ReportBand::GroupHeader))
            return fail("bands", QStringLiteral("a group footer needs a group header"));
        return true;
    }
};

} // namespace

// Fills *out only when the whole template was read, so after a failure the caller still has its
// old contents. error may be null.
bool ReportTemplate::load(const QString &path, ReportTemplate *out, QString *error)
{
    Reader reader;
    ReportTemplate t;
    if (!reader.readTemplate(path, &t)) {
        if (error)
            *error = reader.error;
        return false;
    }
    *out = t;
    return true;
}

// Null when the template has no such band. The pointer goes into bands, so it is valid only as
// long as that list is neither changed nor destroyed.
const ReportBand *ReportTemplate::band(ReportBand::Type type) const
{
    for (const ReportBand &b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

// Lists the dataset and field pairs used by group conditions, pictures and texts, band by band.
// Pairs are not merged, so a field used by two items appears twice.
QList<QPair<QString, QString>> ReportTemplate::fields() const
{
    QList<QPair<QString, QString>> out;
    for (const ReportBand &b : bands) {
        out += b.condition.fields();
        for (const ReportItem &i : b.items) {
            if (i.type == ReportItem::Picture)
                out.append({i.dataset, i.field});
            else
                out += i.text.fields();
        }
    }
    return out;
}
