/*
 * Lays a template's bands out over the master rows and collects positioned items page by page.
 * Each band passes through layBand(), which renders its texts and settles growth relative to the
 * band's top, and then place(), which shifts the items to the current height m_y and advances it.
 * placeKept() sits between the two and breaks the page when needed. Expressions see the run
 * through Context, which reads m_row, m_line and the scope bounds, so these must be set before a
 * band is laid out.
 */
#include "kit/report/reportlayout.h"

#include "data/dataset.h"
#include "kit/report/reportpainter.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {
// Slack in millimetres for rounding in added heights, so that a band filling the page exactly
// still fits.
constexpr double kEpsilon = 1e-6;

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isIntegral(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt
           || t == QMetaType::ULongLong;
}
} // namespace

// Gives expressions a live view of the layout's state. It stores only a reference, so it can be
// created before the layout's remaining members are initialised.
class ReportLayout::Context : public ReportExpression::Context {
public:
    explicit Context(ReportLayout &layout) : m(layout) {}

    QVariant field(const QString &dataset, const QString &field) const override
    {
        const Dataset *d = m.m_datasets.value(dataset.toLower());
        if (!d || !d->hasField(field))
            return QVariant();   // check() has warned; it prints empty
        // The master is read at the row being laid out; other datasets, and a master without rows,
        // are read without naming a row.
        if (d == m.m_master && m.m_row >= 0)
            return d->valueAt(m.m_row, field);
        return d->value(field);
    }
    QVariant line() const override { return m.m_line; }
    QDate today() const override { return m.m_today; }
    QVariant sum(const ReportExpression &e) const override
    {
        // Evaluating the expression per row needs m_row, so the caller's row is saved and put
        // back; the rest of the band would otherwise read the scope's last row.
        const int saved = m.m_row;
        qint64 whole = 0;
        double total = 0;
        bool integral = true;
        for (int r = m.m_scopeBegin; r < m.m_scopeEnd; ++r) {
            m.m_row = r;
            const QVariant v = e.evaluate(*this);
            if (isNull(v))
                continue;
            if (isIntegral(v))
                whole += v.toLongLong();
            else
                integral = false;
            total += v.toDouble();
        }
        m.m_row = saved;
        // A sum of integers stays a qint64 and keeps its exact digits; one value of another type
        // turns the result into a double. Rows 2, null and 0.5 give 2.5, and an empty scope gives
        // integer 0.
        return integral ? QVariant(whole) : QVariant(total);
    }

private:
    ReportLayout &m;
};

// The template is held by reference and the datasets by pointer, so both must outlive this object.
// The row count is taken once here and used by every run.
ReportLayout::ReportLayout(const ReportTemplate &tmpl, const Datasets &datasets, const QDate &today,
                           const QLocale &locale)
    : m_tmpl(tmpl), m_datasets(datasets), m_today(today), m_locale(locale),
      m_context(new Context(*this))
{
    m_data = m_tmpl.band(ReportBand::Data);
    if (m_data)
        m_master = m_datasets.value(m_data->dataset.toLower());
    m_rowCount = m_master ? m_master->recordCount() : 0;
    check();
}

ReportLayout::~ReportLayout()
{
    delete m_context;
}

void ReportLayout::check()
{
    auto warn = [this](const QString &w) {
        if (!m_warnings.contains(w))
            m_warnings.append(w);
    };
    if (m_data && !m_master)
        warn(QStringLiteral("dataset %1 of the data band is not bound").arg(m_data->dataset));
    for (const auto &[dataset, field] : m_tmpl.fields()) {
        const Dataset *d = m_datasets.value(dataset.toLower());
        // Field names are checked only once the dataset has columns; without any, a missing field
        // cannot be told from one not loaded.
        if (!d)
            warn(QStringLiteral("dataset %1 is not bound").arg(dataset));
        else if (d->rows().columnCount() > 0 && !d->hasField(field))
            warn(QStringLiteral("dataset %1 has no field %2").arg(dataset, field));
    }
}

PreparedReport ReportLayout::run()
{
    return run(m_tmpl.page);
}

// Resets the position, row and scope so the same object can be run again with another page setup;
// decoded pictures stay cached. Title and headers are laid out with the first row current and the
// whole dataset as SUM scope.
PreparedReport ReportLayout::run(const ReportPageSetup &page)
{
    m_page = page;
    m_out = PreparedReport();
    m_out.name = m_tmpl.name;
    m_out.page = page;
    m_row = m_rowCount > 0 ? 0 : -1;
    m_line = 0;
    m_scopeBegin = 0;
    m_scopeEnd = m_rowCount;

    newPage();
    if (const ReportBand *b = m_tmpl.band(ReportBand::Title))
        placeKept(*b);
    if (const ReportBand *b = m_tmpl.band(ReportBand::Header))
        placeKept(*b);
    if (m_data) {
        if (const ReportBand *group = m_tmpl.band(ReportBand::GroupHeader)) {
            // A group is a run of neighbouring rows with equal keys, so the rows must arrive
            // ordered by key. Keys A, A, B, A make three groups: rows 0-1, row 2 and row 3.
            int begin = 0;
            while (begin < m_rowCount) {
                m_row = begin;
                const QVariant key = group->condition.evaluate(*m_context);
                int end = begin + 1;
                for (; end < m_rowCount; ++end) {
                    m_row = end;
                    if (group->condition.evaluate(*m_context) != key)
                        break;
                }
                placeGroup(begin, end, begin == 0);
                begin = end;
            }
        } else {
            placeRows(0, m_rowCount);
        }
    }
    // The footer reads the last row, or -1 when there are no rows, and its SUM covers all rows.
    m_row = m_rowCount - 1;
    m_scopeBegin = 0;
    m_scopeEnd = m_rowCount;
    if (const ReportBand *b = m_tmpl.band(ReportBand::Footer))
        placeKept(*b);
    if (m_page.endless)
        m_out.pages.last().size.setHeight(m_y + m_page.margins.bottom());
    return m_out;
}

void ReportLayout::newPage()
{
    // The page is appended first, because place() writes to the last page and the first-page test
    // counts the pages.
    PreparedPage p;
    p.size = QSizeF(m_page.width, m_page.height);
    m_out.pages.append(p);
    m_y = m_page.margins.top();
    // An infinite bottom makes fits() true for any finite height, so an endless page is never
    // broken.
    m_bottom = m_page.endless ? std::numeric_limits<double>::infinity()
                              : m_page.height - m_page.margins.bottom();
    const ReportBand *header = m_tmpl.band(ReportBand::PageHeader);
    // Placed without a fit check: placeKept() could call newPage() again from here, and
    // m_contentTop still belongs to the previous page.
    if (header && (!header->firstPageOnly || m_out.pages.size() == 1))
        place(*header);
    // Marks where content starts; while m_y has not passed it, the page counts as empty and a
    // break would gain nothing.
    m_contentTop = m_y;
}

bool ReportLayout::fits(double height) const
{
    return m_y + height <= m_bottom + kEpsilon;
}

// A band that does not fit goes to a new page, unless the page holds nothing
// yet (a band taller than a page is printed as it is rather than never).
void ReportLayout::placeKept(const ReportBand &band)
{
    // Laid out before the test because grown texts change the height. The result is relative to
    // the band's top, so it stays usable after a page break. With m_bottom at 287 and m_y at 280,
    // a band of height 8 moves on.
    const LaidBand laid = layBand(band);
    if (!fits(laid.height) && m_y > m_contentTop + kEpsilon)
        newPage();
    place(laid);
}

void ReportLayout::placeRows(int begin, int end)
{
    // Line numbers restart here, so each group counts its rows from 1.
    m_line = 0;
    for (int r = begin; r < end; ++r) {
        m_row = r;
        ++m_line;
        placeKept(*m_data);
    }
}

void ReportLayout::placeGroup(int begin, int end, bool first)
{
    const ReportBand *header = m_tmpl.band(ReportBand::GroupHeader);
    const ReportBand *footer = m_tmpl.band(ReportBand::GroupFooter);
    // The scope is set before anything is measured, since a SUM in the group's bands affects their
    // text and so possibly their height.
    m_scopeBegin = begin;
    m_scopeEnd = end;
    m_row = begin;
    if (header->startNewPage && !first && m_y > m_contentTop + kEpsilon)
        newPage();
    // A group taller than a whole page still starts on a fresh one, and then breaks between bands
    // as placeKept() needs.
    if (header->keepTogether && !fits(groupHeight(begin, end)) && m_y > m_contentTop + kEpsilon)
        newPage();
    // groupHeight() leaves m_row on the group's last row, while the header must read the first.
    m_row = begin;
    placeKept(*header);
    placeRows(begin, end);
    m_row = end - 1;
    if (footer)
        placeKept(*footer);
    m_scopeBegin = 0;
    m_scopeEnd = m_rowCount;
}

// The group's bands as they will be laid out, grown texts included.
double ReportLayout::groupHeight(int begin, int end)
{
    m_row = begin;
    double height = layBand(*m_tmpl.band(ReportBand::GroupHeader)).height;
    for (int r = begin; r < end; ++r) {
        m_row = r;
        height += layBand(*m_data).height;
    }
    m_row = end - 1;
    if (const ReportBand *footer = m_tmpl.band(ReportBand::GroupFooter))
        height += layBand(*footer).height;
    return height;
}

QImage ReportLayout::picture(const QString &dataset, const QString &field)
{
    const QVariant v = m_context->field(dataset, field);
    const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
    if (bytes.isEmpty())
        return QImage();
    auto it = m_images.constFind(bytes);
    // Keyed by the bytes themselves, so a picture repeated on many rows is decoded once. Bytes
    // that cannot be decoded are cached as a null image too.
    if (it == m_images.constEnd())
        it = m_images.insert(bytes, QImage::fromData(bytes));
    return *it;
}

// Works in stages: build the items at template positions and note each text's growth, share growth
// across a row, then push lower items down and extend the band. laid.items keeps the order of
// band.items, and the later stages rely on equal indexes.
ReportLayout::LaidBand ReportLayout::layBand(const ReportBand &band)
{
    LaidBand laid;
    const double bandWidth = m_page.printableWidth();
    const int count = band.items.size();
    QVector<double> growth(count, 0);
    for (const ReportItem &item : band.items) {
        PreparedItem out;
        // A negative width means up to the right margin: with a printable width of 190 and x at
        // 20, the item is 170 wide.
        const double width = item.width < 0 ? bandWidth - item.x : item.width;
        out.rect = QRectF(m_page.margins.left() + item.x, item.y, width, item.height);
        switch (item.type) {
        case ReportItem::Text:
            out.kind = PreparedItem::Text;
            out.text = item.text.render(*m_context, item.format, m_locale);
            out.font = item.font;
            out.align = item.align;
            out.wrap = item.wrap;
            out.frame = item.frame;
            out.frameWidth = item.frameWidth;
            // A box holds at least one whole line: a font whose lines are
            // taller than the template's (Nimbus Sans for Arial) gets the room.
            growth[laid.items.size()] = std::max(
                0.0, (item.grow ? ReportPainter::textHeight(out, width) : ReportPainter::lineHeight(out))
                         - item.height);
            break;
        case ReportItem::Line:
            out.kind = PreparedItem::Line;
            out.doubleLine = item.doubleLine;
            out.lineWidth = item.lineWidth;
            break;
        case ReportItem::Picture:
            out.kind = PreparedItem::Picture;
            out.image = picture(item.dataset, item.field);
            out.stretch = item.stretch;
            break;
        }
        laid.items.append(out);
    }

    // The cells of a row keep one height.
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
            if (band.items[i].row >= 0 && band.items[j].row == band.items[i].row)
                growth[i] = std::max(growth[i], growth[j]);

    // An item moves down by as much as the lowest grown item above it ends
    // lower than it did; items are taken top to bottom.
    QVector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return band.items[a].y < band.items[b].y; });
    // Going top to bottom makes shift[i] final before lower items use it. Take three items of
    // height 5 at y 0, 5 and 10, where the first grows by 3 and the second by 2. The second moves
    // down 3, the third 3 + 2 = 5, and the band becomes 5 taller. Only vertical position counts,
    // so a grown item also pushes items in other columns.
    QVector<double> shift(count, 0);
    double extra = 0;
    for (int k = 0; k < count; ++k) {
        const int j = order[k];
        const ReportItem &item = band.items[j];
        for (int m = 0; m < k; ++m) {
            const int i = order[m];
            const ReportItem &above = band.items[i];
            if (growth[i] > 0 && above.y + above.height <= item.y + kEpsilon)
                shift[j] = std::max(shift[j], shift[i] + growth[i]);
        }
        laid.items[j].rect.translate(0, shift[j]);
        laid.items[j].rect.setHeight(laid.items[j].rect.height() + growth[j]);
        extra = std::max(extra, shift[j] + growth[j]);
    }
    laid.height = band.height + extra;
    return laid;
}

void ReportLayout::place(const LaidBand &band)
{
    PreparedPage &page = m_out.pages.last();
    // Items are copied, so the laid band keeps its own coordinates; only the copies move to page
    // height.
    for (PreparedItem item : band.items) {
        item.rect.translate(0, m_y);
        page.items.append(item);
    }
    m_y += band.height;
}

void ReportLayout::place(const ReportBand &band)
{
    place(layBand(band));
}
