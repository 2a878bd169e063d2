/*
 * Draws column titles in one or two bands. Group names come from the model through GroupTitleRole,
 * and a group is a run of neighbours in the order shown, so moving a column can split or join
 * groups. sizeHint() doubles the height when a group exists, and paintSection() gives the upper
 * half to the group title and the lower half to the column's own.
 */
#include "kit/gridheader.h"

#include "kit/gridmodel.h"

#include <QPainter>

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // The flag is cleared after the base class has handled the release, so a resize it makes there
    // still counts as the user's.
    QHeaderView::mouseReleaseEvent(event);
    m_pressed = false;
}

QString GridHeader::groupOf(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, GridModel::GroupTitleRole)
                         .toString()
                   : QString();
}

QList<TitleGroup> GridHeader::groups() const
{
    QList<TitleGroup> out;
    QString open;
    for (int v = 0; v < count(); ++v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical))
            continue;
        const QString g = groupOf(logical);
        if (!g.isEmpty() && g == open) {
            out.last().lastColumn = logical;
        } else if (!g.isEmpty()) {
            out.append({g, logical, logical});
        }
        // Also set for a column without a group, which ends the run: A, A, plain, A gives two
        // groups named A.
        open = g;
    }
    return out;
}

bool GridHeader::hasGroups() const
{
    for (int i = 0; i < count(); ++i)
        if (!groupOf(i).isEmpty())
            return true;
    return false;
}

int GridHeader::titleWidth(int logicalIndex) const
{
    return sectionSizeFromContents(logicalIndex).width();
}

int GridHeader::groupTitleWidth(const QString &title) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.text = title;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).width();
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (hasGroups())
        s.setHeight(s.height() * 2);
    return s;
}

QRect GridHeader::groupRect(int logicalIndex, int bandHeight) const
{
    const QString g = groupOf(logicalIndex);
    // The search runs over visual positions, since logical neighbours may stand apart once columns
    // are moved.
    int first = visualIndex(logicalIndex), last = first;
    auto sameGroup = [&](int visual) {
        const int l = this->logicalIndex(visual);
        return !isSectionHidden(l) && groupOf(l) == g;
    };
    while (first > 0 && sameGroup(first - 1))
        --first;
    while (last < count() - 1 && sameGroup(last + 1))
        ++last;
    const int left = sectionViewportPosition(this->logicalIndex(first));
    const int lastLogical = this->logicalIndex(last);
    // May start left of the view: sections of 100 and 80 pixels scrolled by 30 give left -30,
    // right 150 and width 180.
    const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
    return QRect(left, 0, right - left, bandHeight);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QString g = groupOf(logicalIndex);
    if (g.isEmpty()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int band = rect.height() / 2;
    QHeaderView::paintSection(painter, rect.adjusted(0, band, 0, 0), logicalIndex);

    // Each section paints its slice of the shared group cell. The title is
    // centred over the part of the group in view, so a group wider than the
    // grid keeps its title on screen.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = groupRect(logicalIndex, band).translated(0, rect.top());
    opt.text = g;
    opt.textAlignment = Qt::AlignCenter;
    opt.section = logicalIndex;
    opt.position = QStyleOptionHeader::Middle;
    painter->save();
    // The whole group cell is drawn for each of its sections. Without the clip it would paint over
    // its neighbours and the sub-title below.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), band));
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    // Only the label is narrowed to the view: a cell from -30 to 150 in a view 120 wide gets its
    // title centred between 0 and 120.
    opt.rect = opt.rect.intersected(QRect(0, opt.rect.top(), viewport()->width(), band));
    style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    painter->restore();
}
