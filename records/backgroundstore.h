#pragma once
// A store's action run on a worker behind the window's busy indicator: the
// window's triggers are off meanwhile, the action gets the connection and
// the values it captured (never the window), and `done` gets its outcome on
// the GUI thread, unless it failed: then nothing was written and the load's
// error box tells why.
//
//   runStoreInBackground<ImportOutcome>(importLoad, m_context.connection(),
//       [school, year, rows](Connection &db) { return ImportStore(db, school, year).import(rows); },
//       [this](bool busy) { setBusy(busy); },
//       [this](const ImportOutcome &outcome) { report(outcome); });
#include "kit/backgroundload.h"

#include <QVariant>
#include <functional>
#include <memory>

class Connection;

template <typename Outcome>
bool runStoreInBackground(BackgroundLoad *load, Connection &db,
                          std::function<Outcome(Connection &)> action,
                          std::function<void(bool busy)> setBusy,
                          std::function<void(const Outcome &)> done)
{
    auto outcome = std::make_shared<Outcome>();
    Connection *connection = &db;
    return load->start(LoadPlan()
                           .before([setBusy] { setBusy(true); })
                           .work([connection, action, outcome] {
                               *outcome = action(*connection);
                               return QVariant();
                           })
                           .finish([setBusy, done, outcome](const LoadResult &result) {
                               setBusy(false);
                               if (result.ok)
                                   done(*outcome);
                           }));
}
