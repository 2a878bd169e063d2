#pragma once
// The title row of DBGridEh: a column whose title is "Group|Title" is drawn
// with the group title over the sub-titles of its neighbouring columns of
// the same group, in one band above them, centred over the part in view.
#include <QHeaderView>
#include <QList>

struct TitleGroup {
    QString title;
    int firstColumn;   // logical indexes of the first and last column under it,
    int lastColumn;    // in the order shown
};

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    // The groups as currently shown (columns may have been moved).
    QList<TitleGroup> groups() const;
    bool hasGroups() const;

    // Widths a column's own title (its sub-title under a group) and a group
    // title need to be shown whole.
    int titleWidth(int logicalIndex) const;
    int groupTitleWidth(const QString &title) const;

    QSize sizeHint() const override;
    // A mouse button is down on the titles: resizes now are the user's.
    bool isPressed() const { return m_pressed; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QString groupOf(int logicalIndex) const;
    // Visual span of the group around a section, as a viewport rectangle.
    QRect groupRect(int logicalIndex, int bandHeight) const;

    bool m_pressed = false;
};
