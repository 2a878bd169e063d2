#pragma once
// The navigation bar: groups with a large caption, each with its items, all
// opened. Groups and items are found by component name (`RzGroup3`) and by
// caption, which the stored menu rights refer to.
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

class NavGroup : public QWidget {
    Q_OBJECT
public:
    NavGroup(const QString &name, const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return m_caption; }
    QPushButton *addItem(const QString &caption, const QString &name);
    const QList<QPushButton *> &items() const { return m_items; }
    QPushButton *item(const QString &caption) const;

private:
    QString m_caption;
    QVBoxLayout *m_layout;
    QList<QPushButton *> m_items;
};

class NavGroupBar : public QWidget {
    Q_OBJECT
public:
    explicit NavGroupBar(QWidget *parent = nullptr);
    NavGroup *addGroup(const QString &name, const QString &caption);
    const QList<NavGroup *> &groups() const { return m_groups; }
    int groupCount() const { return m_groups.size(); }
    NavGroup *group(const QString &name) const;

private:
    QVBoxLayout *m_layout;
    QList<NavGroup *> m_groups;
};
