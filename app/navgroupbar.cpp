/*
 * Builds the navigation bar as a column of groups, each a title above flat buttons. Layouts place
 * the widgets, while separate lists keep groups and items in the order they were added, and the
 * lookups walk those lists. Qt's parent links own the widgets, so the pointers handed out must not
 * be deleted by callers.
 */
#include "app/navgroupbar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NavGroup::NavGroup(const QString &name, const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption)
{
    setObjectName(name);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 6);
    m_layout->setSpacing(0);
    auto *title = new QLabel(caption, this);
    title->setObjectName(name + QStringLiteral("Caption"));
    title->setFixedHeight(30);
    title->setStyleSheet(QStringLiteral(
        "QLabel { background: #2e6b3f; color: white; font-weight: bold; font-size: 15px;"
        " padding-left: 8px; }"));
    m_layout->addWidget(title);
}

QPushButton *NavGroup::addItem(const QString &caption, const QString &name)
{
    auto *b = new QPushButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setFlat(true);
    b->setFixedHeight(40);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; padding-left: 18px; font-size: 13px; border: none; }"
        "QPushButton:hover { background: #aef0ba; }"));
    m_layout->addWidget(b);
    m_items.append(b);
    return b;
}

// Gives the first button with exactly this caption, letter case included, or null when there is
// none.
QPushButton *NavGroup::item(const QString &caption) const
{
    for (QPushButton *b : m_items)
        if (b->text() == caption)
            return b;
    return nullptr;
}

NavGroupBar::NavGroupBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RzGroupBar1"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    // The stretch stays last and takes the spare height, which keeps the groups packed at the top.
    m_layout->addStretch(1);
}

NavGroup *NavGroupBar::addGroup(const QString &name, const QString &caption)
{
    auto *g = new NavGroup(name, caption, this);
    // Inserts just before the stretch: the first group goes to index 0 with a count of 1, the
    // second to index 1.
    m_layout->insertWidget(m_layout->count() - 1, g);
    m_groups.append(g);
    return g;
}

NavGroup *NavGroupBar::group(const QString &name) const
{
    for (NavGroup *g : m_groups)
        if (g->objectName() == name)
            return g;
    return nullptr;
}
