#pragma once
// Query helpers for work done on the GUI thread (saves, deletes, small
// reloads), on the connection the window was given: its context's
// connection() for what the user waits on; lists loaded behind the busy
// indicator use BackgroundLoad.
// Statements take their values as bound parameters $1..$n. All of them throw
// DbError; a handler that does not handle it itself wraps its body in
// guarded(), which shows the server's message in the general error box and
// stops the action there:
//
//   connect(btnsimpan, &QPushButton::clicked, this, [this] { guarded([this] { simpan(); }); });
//
// Date ranges: OpenQueryTgl appends tgl1 (and tgl2) after the given
// parameters, so a statement with n other values reads them as $n+1 and
// $n+2:
//
//   OpenQueryTgl(m_context.connection(), UniDataSource1,
//       "select * from qrpembukuan where kodesekolah = $1 and tgl >= $2 and tgl <= $3",
//       {session().school}, cxDateEdit1, cxDateEdit2);
#include "kit/savesubject.h"

#include <QString>
#include <QVariantList>
#include <functional>

class Connection;
class DataSource;
class Dataset;
class QDateEdit;
class QObject;

// Closes the dataset, replaces its statement and opens it again, with the
// source's controls detached meanwhile; they come back also when opening
// fails, and the dataset then stays empty.
void OpenQuery(Connection &db, DataSource *source, const QString &sql,
               const QVariantList &params = {});
// The same for a dataset no view shows.
void OpenQuery(Connection &db, Dataset *dataset, const QString &sql, const QVariantList &params = {});

// OpenQuery with tgl1 from the first box (and tgl2 from the second) appended
// to the parameters. The one-box form serves the dialogs that read one day.
void OpenQueryTgl(Connection &db, DataSource *source, const QString &sql, const QVariantList &params,
                  const QDateEdit *tgl1, const QDateEdit *tgl2 = nullptr);

// Runs a statement without a result; gives the number of rows it touched.
qint64 ExecQuery(Connection &db, const QString &sql, const QVariantList &params = {});

// Runs an action; a DbError is shown in the general error box and gives false.
// A save whose COMMIT answer was lost but which the server, asked again,
// has stored is told at once as stored ("data tersimpan") and gives true,
// whichever connection the action used (the action runs on this thread).
bool guarded(const std::function<void()> &action);

// Tells the user that a save whose COMMIT answer was lost is stored (for
// saves that ran elsewhere, as a background load's work steps).
void tellCommitRecovered();

// guarded() for a save whose outcome the user must learn, on db. Every
// sentence about its outcome names it by subject, at once and later, with
// the number the store took. When the server could not say, even after
// asking again, whether the save was stored, the save waits for its outcome
// (kit/unresolvedsaves.h): the money buttons on db stay off until the
// server tells, and when it tells stored, stored() runs if window still
// exists, so the window does what it does after its own save and the same
// amount is never offered again. stored() changes the window only while it
// still shows what was saved (the same receipt, student or book).
bool guardedSave(Connection &db, QObject *window, const SaveSubject &subject, const std::function<void()> &action,
                 const std::function<void()> &stored);
