#pragma once
// The lookup lists that several windows share (academic years, class
// levels, majors, rooms, classes, genders, payment types and items,
// bookkeeping types and items). Each list has one defining
// statement, here, with the session's values bound; every window that loads
// a shared list loads exactly that, so what an open box shows never depends
// on which window loaded last. A window that needs another selection (other
// fixed rows, another order) uses a dataset of its own. A box over a shared
// list gives its choice as a value (LookupBox::keyValue()); the list's
// current row is not a channel between windows.
//
//   lists->load(db, SharedList::Classes, session);        // GUI thread
//   plan.query(lists->source(SharedList::Classes), ...)   // via addTo()
#include "data/session.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

class Connection;
class DataSource;
class Dataset;
class LoadPlan;

enum class SharedList {
    Years, Levels, Majors, Rooms, Classes, Genders, PaymentTypes, PaymentItems,
    BookkeepingTypes, BookkeepingItems
};

class SharedLists : public QObject {
    Q_OBJECT
public:
    explicit SharedLists(QObject *parent = nullptr);

    Dataset *dataset(SharedList list) const;
    DataSource *source(SharedList list) const;

    struct Statement {
        QString sql;
        QVariantList params;
    };
    // The list's one defining statement for this session.
    static Statement statement(SharedList list, const Session &session);

    // Reloads on the calling (GUI) thread, on the window's connection.
    // Throws DbError.
    void load(Connection &db, SharedList list, const Session &session);
    // Adds the list's reload to a background load.
    void addTo(LoadPlan &plan, SharedList list, const Session &session) const;

private:
    struct Entry {
        Dataset *dataset;
        DataSource *source;
    };
    QHash<SharedList, Entry> m_entries;
};
