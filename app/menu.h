#pragma once
// The navigation menu: groups in bar order and their items. Group names and
// item captions are stored in users' menu rights, so they never change.
#include <QString>
#include <QVector>

struct MenuItemDef {
    QString caption;
    QString handler;       // e.g. RzGroup3Items4Click
    QString windowClass;   // the window it opens, e.g. Tfdatasiswa
};

struct MenuGroupDef {
    QString name;          // component name, e.g. RzGroup3
    QString caption;
    QVector<MenuItemDef> items;
};

const QVector<MenuGroupDef> &menuDefinition();
