#include "kit/dbgrideh.h"

#include "data/dataset.h"
#include "kit/gridfinddialog.h"
#include "kit/gridmodel.h"
#include "kit/teardown.h"

#include <QDate>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <climits>

// The footer row with the column sums, below the grid, kept aligned with the
// columns as they are resized, moved and scrolled.
class GridFooter : public QWidget {
public:
    GridFooter(DBGridEh *grid, GridModel *model) : QWidget(grid), m_grid(grid), m_model(model)
    {
        setObjectName(QStringLiteral("footer"));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        const auto *help = static_cast<QHelpEvent *>(event);
        const int x = help->pos().x() - (m_grid->viewport()->x() - this->x());
        const int column = x >= 0 && x < m_grid->viewport()->width() ? m_grid->columnAt(x) : -1;
        if (column >= 0 && m_grid->footerCut(column))
            QToolTip::showText(help->globalPos(), m_model->footerText(column), this);
        else
            QToolTip::hideText();
        return true;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().color(QPalette::Mid));
        // Columns start where the viewport does, right of the record numbers.
        const int origin = m_grid->viewport()->x() - x();
        p.drawLine(0, 0, width(), 0);
        p.setClipRect(QRect(origin, 0, m_grid->viewport()->width(), height()));
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (m_grid->isColumnHidden(c))
                continue;
            const QRect cell(origin + m_grid->columnViewportPosition(c), 0,
                             m_grid->columnWidth(c), height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(cell.topRight(), cell.bottomRight());
            const QString text = m_model->footerText(c);
            if (text.isEmpty())
                continue;
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(cell.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    DBGridEh *m_grid;
    GridModel *m_model;
};

DBGridEh::DBGridEh(QWidget *parent) : QTableView(parent)
{
    m_model = new GridModel(this);
    m_footer = new GridFooter(this, m_model);
    m_footer->hide();
    m_header = new GridHeader(this);
    setHorizontalHeader(m_header);
    setModel(m_model);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAlternatingRowColors(true);
    QPalette pal = palette();
    pal.setColor(QPalette::AlternateBase, QColor(174, 240, 186));
    setPalette(pal);

    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(true);
    verticalHeader()->setMinimumWidth(36);
    verticalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // fitColumns() gives the width left over to the name column.
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);

    setFontPixelSize(13);

    connect(m_model, &GridModel::tickToggled, this, &DBGridEh::tickToggled);
    connect(m_model, &GridModel::currentRowChanged, this, &DBGridEh::selectDatasetRow);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A detached source (a load running) keeps the widths it had.
        if (m_model->dataset()) {
            measureContent();
            fitColumns();
        }
        selectDatasetRow();
        m_footer->update();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        measureContent();
        fitColumns();
        m_footer->update();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                Dataset *ds = m_model->dataset();
                if (!m_syncing && ds && current.isValid())
                    ds->setCurrentRow(current.row());
            });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
            qOverload<>(&QWidget::update));
    // A group title follows the part of its group in view: repaint it whole.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_header->viewport(),
            qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer,
            qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer,
            qOverload<>(&QWidget::update));
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (m_fitting)
            return;
        if (m_header->isPressed())
            m_userSized.insert(column);
        const int least = minimumColumnWidth(column);
        if (width < least) {
            m_fitting = true;
            m_header->resizeSection(column, least);
            m_fitting = false;
        }
        // The other columns take up what the user gave or took.
        fitColumns();
    });
}

DBGridEh::~DBGridEh()
{
    // A grid going away must not move its dataset's current row (which other
    // windows may share) nor paint its footer.
    disconnectFromChildren(this);
}

void DBGridEh::setDataSource(DataSource *source)
{
    m_model->setDataSource(source);
}

DataSource *DBGridEh::dataSource() const
{
    return m_model->dataSource();
}

Dataset *DBGridEh::dataset() const
{
    return m_model->dataset();
}

void DBGridEh::addColumn(const GridColumn &column)
{
    m_model->addColumn(column);
    measureContent();
    fitColumns();
    updateGeometries();
}

void DBGridEh::setColumns(const QList<GridColumn> &columns)
{
    m_userSized.clear();
    m_model->setColumns(columns);
    measureContent();
    fitColumns();
    updateGeometries();
}

int DBGridEh::cellWidthFor(const QString &text) const
{
    // The item delegate's text margins on both sides, the grid line, and a
    // little for the text layout's fractional widths, which would wrap a
    // text measured exactly.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fontMetrics().horizontalAdvance(line));
    return widest + 2 * margin + 5;
}

int DBGridEh::footerWidthFor(const QString &text) const
{
    return QFontMetrics(m_footer->font()).horizontalAdvance(text) + 3 + 4 + 2;
}

namespace {

bool isAmount(const GridColumn &column)
{
    return column.format == GridFormat::Currency || column.format == GridFormat::Number;
}

bool isText(const GridColumn &column)
{
    return column.format == GridFormat::Text || column.format == GridFormat::Memo;
}

// The largest level such that the parts, each at most its cap and at most
// the level, add up to no more than the budget.
int fillLevel(const QList<int> &caps, int budget)
{
    int low = 0, high = 0;
    for (int cap : caps)
        high = qMax(high, cap);
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        int used = 0;
        for (int cap : caps)
            used += qMin(cap, mid);
        if (used <= budget)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// Takes up to amount from the columns' widths above their floors, the widest
// first: each keeps at most one level above its floor. Returns what it took.
int giveWay(QList<int> &width, const QList<int> &columns, const QList<int> &floor, int amount)
{
    QList<int> spare;
    int total = 0;
    for (int c : columns) {
        spare.append(qMax(0, width[c] - floor[c]));
        total += spare.last();
    }
    const int taken = qBound(0, amount, total);
    const int level = fillLevel(spare, total - taken);
    int left = total - taken;
    for (int i = 0; i < columns.size(); ++i)
        left -= qMin(spare[i], level);
    for (int i = 0; i < columns.size(); ++i) {
        int keep = qMin(spare[i], level);
        if (left > 0 && spare[i] > level) {
            ++keep;
            --left;
        }
        width[columns[i]] = width[columns[i]] - spare[i] + keep;
    }
    return taken;
}

} // namespace

int DBGridEh::wholeWidth(int column) const
{
    const GridColumn &col = m_model->columns().at(column);
    int width = m_header->titleWidth(column);
    if (col.format == GridFormat::Date)
        width = qMax(width, cellWidthFor(formatGridValue(QDate(2000, 12, 28), GridFormat::Date)));
    if (col.footerSum)
        width = qMax(width, m_footerWidths.value(column));
    if (isAmount(col))
        width = qMax(width, contentWidth(column));
    return width;
}

int DBGridEh::baseColumnWidth(int column) const
{
    return qMax(m_model->columns().at(column).width, wholeWidth(column));
}

void DBGridEh::measureContent()
{
    const Dataset *ds = m_model->dataset();
    m_contentWidths.clear();
    m_footerWidths.clear();
    m_capped.clear();
    m_freeText.clear();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn &col = m_model->columns().at(c);
        int widest = 0;
        bool words = false;
        if (ds && col.format != GridFormat::Bool && ds->hasField(col.field)) {
            for (int r = 0; r < ds->recordCount(); ++r) {
                const QString text = formatGridValue(ds->valueAt(r, col.field), col.format);
                if (text.isEmpty())
                    continue;
                widest = qMax(widest, cellWidthFor(text));
                words = words || std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isSpace(); });
                // Text past the cap and known to be words has told all it can;
                // an amount is always measured whole.
                if (isText(col) && words && widest > kMaxFitWidth)
                    break;
            }
        }
        m_capped.append(isText(col) && widest > kMaxFitWidth);
        m_contentWidths.append(isText(col) ? qMin(widest, int(kMaxFitWidth)) : widest);
        m_freeText.append(words);
        const QString footer = m_model->footerText(c);
        m_footerWidths.append(footer.isEmpty() ? 0 : footerWidthFor(footer));
    }
}

int DBGridEh::contentWidth(int column) const
{
    return m_contentWidths.value(column);
}

int DBGridEh::valuesWidth(int column) const
{
    return m_capped.value(column) ? qMax(contentWidth(column), m_model->columns().at(column).width)
                                  : contentWidth(column);
}

int DBGridEh::minimumColumnWidth(int column) const
{
    int least = baseColumnWidth(column);
    for (const TitleGroup &g : m_header->groups()) {
        const int first = m_header->visualIndex(g.firstColumn);
        const int last = m_header->visualIndex(g.lastColumn);
        const int here = m_header->visualIndex(column);
        if (here < first || here > last)
            continue;
        int others = 0;
        for (int v = first; v <= last; ++v) {
            const int c = m_header->logicalIndex(v);
            if (c != column && !isColumnHidden(c))
                others += columnWidth(c);
        }
        least = qMax(least, m_header->groupTitleWidth(g.title) - others);
    }
    return least;
}

// The widest declared text column the user has not resized (the name or
// "Keterangan"), else the last such column of any kind.
int DBGridEh::stretchColumn() const
{
    int best = -1, last = -1;
    for (int v = 0; v < m_header->count(); ++v) {
        const int c = m_header->logicalIndex(v);
        if (isColumnHidden(c) || m_userSized.contains(c))
            continue;
        last = c;
        const GridColumn &col = m_model->columns().at(c);
        if (isText(col) && (best < 0 || col.width > m_model->columns().at(best).width))
            best = c;
    }
    return best >= 0 ? best : last;
}

// Each column wants its declared width and its values whole (a column the
// user resized keeps its own width); the least it may get shows its title,
// a whole date, whole amounts and a group title shared by its columns. What
// is left goes to the stretch column. Short of room, the width above the
// values is given back first; then free text is cut, then the other text,
// the widest first, where that brings every column into view; otherwise
// free text keeps no more than its declared width and the grid scrolls.
void DBGridEh::fitColumns()
{
    const QList<GridColumn> &cols = m_model->columns();
    QList<int> least(cols.size(), 0), values(cols.size(), 0), wanted(cols.size(), 0);
    QList<int> visible, free, compact;
    for (int v = 0; v < m_header->count(); ++v) {
        const int c = m_header->logicalIndex(v);
        if (isColumnHidden(c))
            continue;
        visible.append(c);
        least[c] = m_userSized.contains(c) ? qMax(columnWidth(c), baseColumnWidth(c)) : wholeWidth(c);
    }
    for (const TitleGroup &g : m_header->groups()) {
        QList<int> members;
        int total = 0;
        for (int v = m_header->visualIndex(g.firstColumn); v <= m_header->visualIndex(g.lastColumn); ++v) {
            const int c = m_header->logicalIndex(v);
            if (!isColumnHidden(c)) {
                members.append(c);
                total += least[c];
            }
        }
        const int shortfall = m_header->groupTitleWidth(g.title) - total;
        for (int i = 0; shortfall > 0 && i < members.size(); ++i)
            least[members[i]] += shortfall / members.size() + (i < shortfall % members.size() ? 1 : 0);
    }
    int total = 0;
    for (int c : visible) {
        if (m_userSized.contains(c)) {
            values[c] = wanted[c] = least[c];
        } else {
            values[c] = isText(cols[c]) ? qMax(least[c], valuesWidth(c)) : least[c];
            wanted[c] = qMax(cols[c].width, values[c]);
            if (isText(cols[c]))
                (m_freeText.value(c) ? free : compact).append(c);
        }
        total += wanted[c];
    }

    QList<int> width = wanted;
    int room = viewport()->width() - total;
    if (room > 0) {
        const int stretch = stretchColumn();
        if (stretch >= 0)
            width[stretch] += room;
    } else if (room < 0) {
        room += giveWay(width, visible, values, -room);
        int cuttable = 0;
        for (int c : free + compact)
            cuttable += values[c] - least[c];
        if (room < 0 && cuttable + room >= 0) {
            room += giveWay(width, free, least, -room);
            giveWay(width, compact, least, -room);
        } else if (room < 0) {
            // Scrolling anyway: free text at no more than its declared width.
            for (int c : free)
                width[c] = qMax(least[c], qMin(cols[c].width, values[c]));
        }
    }

    m_fitting = true;
    for (int c : visible)
        if (width[c] != columnWidth(c))
            setColumnWidth(c, width[c]);
    m_fitting = false;
}

const QList<GridColumn> &DBGridEh::columns() const
{
    return m_model->columns();
}

int DBGridEh::columnOf(const QString &field) const
{
    return m_model->columnOf(field);
}

void DBGridEh::setRowLines(int lines)
{
    m_rowLines = qMax(1, lines);
    m_rowPixels = 0;
    applyRowHeight();
}

void DBGridEh::setRowHeight(int pixels)
{
    m_rowPixels = pixels;
    applyRowHeight();
}

void DBGridEh::setFontPixelSize(int pixels)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    setFont(f);
    horizontalHeader()->setFont(f);
    verticalHeader()->setFont(f);
    m_footer->setFont(f);
    applyRowHeight();
    measureContent();
    fitColumns();
    updateGeometries();
}

void DBGridEh::applyRowHeight()
{
    const int height = m_rowPixels > 0 ? m_rowPixels
                                       : m_rowLines * fontMetrics().lineSpacing() + 6;
    verticalHeader()->setDefaultSectionSize(height);
}

QString DBGridEh::cellText(int row, const QString &field) const
{
    const int c = columnOf(field);
    return c < 0 ? QString() : m_model->index(row, c).data().toString();
}

QString DBGridEh::footerText(const QString &field) const
{
    return m_model->footerText(columnOf(field));
}

bool DBGridEh::hasFooter() const
{
    return m_model->hasFooter();
}

QList<TitleGroup> DBGridEh::titleGroups() const
{
    return m_header->groups();
}

bool DBGridEh::findNext(const QString &field, const QString &text)
{
    const int c = columnOf(field);
    const int rows = m_model->rowCount();
    if (c < 0 || rows == 0 || text.isEmpty())
        return false;
    const int start = currentIndex().isValid() ? currentIndex().row() : -1;
    for (int i = 1; i <= rows; ++i) {
        const int r = (start + i) % rows;
        if (m_model->index(r, c).data().toString().contains(text, Qt::CaseInsensitive)) {
            setCurrentIndex(m_model->index(r, c));
            scrollTo(currentIndex());
            return true;
        }
    }
    return false;
}

void DBGridEh::showFindDialog()
{
    if (!m_find)
        m_find = new GridFindDialog(this);
    m_find->prepare();
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
    m_find->focusText();
}

void DBGridEh::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Find)) {
        showFindDialog();
        return;
    }
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && event->key() == Qt::Key_Space && toggleCurrentTick()) {
        event->accept();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && currentIndex().isValid() && isSignalConnected(QMetaMethod::fromSignal(&DBGridEh::rowEntered))) {
        event->accept();
        emit rowEntered(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

// A cell cut short shows its whole text as a tooltip; a new viewport width
// fits the columns to it.
bool DBGridEh::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        const bool handled = QTableView::viewportEvent(event);
        fitColumns();
        return handled;
    }
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid() && cellCut(index))
        QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), visualRect(index));
    else
        QToolTip::hideText();
    return true;
}

int DBGridEh::shownWidth(int column) const
{
    const int left = columnViewportPosition(column);
    return qMax(0, qMin(left + columnWidth(column), viewport()->width()) - qMax(left, 0));
}

// Cut by the width in view, or by more lines (its own or wrapped) than the
// row's height holds: the view elides the last line shown.
bool DBGridEh::cellCut(const QModelIndex &index) const
{
    const QString text = index.data().toString();
    if (text.isEmpty())
        return false;
    if (cellWidthFor(text) > shownWidth(index.column()))
        return true;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int gridLine = showGrid() ? 1 : 0;
    const QRect cell(0, 0, columnWidth(index.column()) - gridLine - 2 * margin, INT_MAX / 2);
    return fontMetrics().boundingRect(cell, Qt::TextWordWrap, text).height()
           > rowHeight(index.row()) - gridLine;
}

bool DBGridEh::footerCut(int column) const
{
    const QString text = m_model->footerText(column);
    return !text.isEmpty() && footerWidthFor(text) > shownWidth(column);
}

bool DBGridEh::toggleCurrentTick()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QModelIndex cell = m_model->index(current.row(), c);
        if (!(m_model->flags(cell) & Qt::ItemIsUserCheckable))
            continue;
        const bool ticked = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        m_model->setData(cell, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }
    return false;
}

void DBGridEh::selectDatasetRow()
{
    Dataset *ds = m_model->dataset();
    if (!ds || ds->currentRow() < 0 || ds->currentRow() >= m_model->rowCount())
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    m_syncing = true;
    setCurrentIndex(m_model->index(ds->currentRow(), qMax(0, column)));
    m_syncing = false;
}

// The footer sits between the rows and the horizontal scroll bar, in a
// bottom viewport margin. The base class resets the margins on every layout;
// setting ours again re-enters once, and the nested pass computes the scroll
// ranges for the smaller viewport.
void DBGridEh::updateGeometries()
{
    QTableView::updateGeometries();
    const int height = footerHeight();
    const QMargins m = viewportMargins();
    if (m.bottom() != height)
        setViewportMargins(m.left(), m.top(), m.right(), height);
    placeFooter();
}

int DBGridEh::footerHeight() const
{
    return m_model->hasFooter() ? QFontMetrics(m_footer->font()).height() + 8 : 0;
}

void DBGridEh::placeFooter()
{
    const int height = footerHeight();
    const QRect vp = viewport()->geometry();
    const int left = verticalHeader()->isHidden() ? vp.x() : verticalHeader()->geometry().x();
    m_footer->setGeometry(left, vp.bottom() + 1, vp.right() + 1 - left, height);
    m_footer->setVisible(height > 0);
    m_footer->update();
}
