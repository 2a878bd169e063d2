#pragma once
// Lists loaded in the background behind the busy indicator. A window owns one
// BackgroundLoad and starts it from its handler (show, "Update", Enter...);
// start() returns at once:
//   1. GUI thread, inside start(): the indicator spins, the sources of the
//      planned queries (and any extra detach() sources) are detached, the
//      before() step runs.
//   2. A pool thread: the queries and work() steps run in plan order, each
//      query fetching a fresh RowSet; nothing there touches a widget or a
//      dataset.
//   3. GUI thread: the rows are swapped into their datasets, the sources
//      re-attached, the indicator stopped, the finish() step runs.
// While a load runs, start() refuses a new one (returns false): a window
// ignores its own trigger until its previous load is done. When a step fails,
// the lists it did not fill are left empty, step 3 still runs (LoadResult::ok
// false) and the error is shown in the general error box, in Indonesian with
// the server's text as its detail. Retry policy, the same for every window:
// a query step whose connection broke is run once more (the connection
// reopens on its next statement); work() steps, which may write, never are. A load
// that ends after its window was destroyed is dropped; the shared sources it
// detached are re-attached when the window goes. The queries run on the
// connection the load is given: the window's one for lists and reports
// (WindowContext::loadConnection()), never the one of the user's actions, so
// a cashier's scan does not wait behind a report.
//
//   m_load = new BackgroundLoad(this, ActivityIndicator1, m_context.loadConnection());
//   ...
//   m_load->start(LoadPlan()
//       .query(typesSource,
//              "select ... where kode = 0 or kodesekolah = $1 order by kode", {session().school})
//       .query(UniDataSource1, "select ... where kodesekolah = $1 and tgl between $2 and $3",
//              {session().school, tanggal->tgl1(), tanggal->tgl2()})
//       .finish([this](const LoadResult &) { UpdateView(); }));
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class BusyIndicator;
class Connection;
class DataSource;
class Dataset;

struct LoadResult {
    bool ok = true;
    QString error;          // what the user reads when a step failed
    QString detail;         // the server's own text behind it
    QVariantList values;    // what the work() steps returned, in order
    bool commitRecovered = false;   // a work() step's COMMIT answer was lost, yet it is stored
};

class LoadPlan {
public:
    // Refills the source's dataset; the source is detached while loading.
    LoadPlan &query(DataSource *source, const QString &sql, const QVariantList &params = {});
    // Refills a dataset that no view shows.
    LoadPlan &query(Dataset *dataset, const QString &sql, const QVariantList &params = {});
    // Another source to keep detached while loading.
    LoadPlan &detach(DataSource *source);
    // GUI step after detaching (clear a box, disable a check box...).
    LoadPlan &before(std::function<void()> step);
    // Worker step in plan order. It may run statements on a connection of
    // the window's context but must not touch widgets or datasets, nor
    // capture the window: capture the values (and the connection) it needs.
    LoadPlan &work(std::function<QVariant()> step);
    // GUI step after re-attaching; runs also after a failure.
    LoadPlan &finish(std::function<void(const LoadResult &)> step);

private:
    friend class BackgroundLoad;
    struct Step {
        QPointer<Dataset> dataset;
        QPointer<DataSource> source;
        QString sql;
        QVariantList params;
        std::function<QVariant()> work;
    };
    QList<Step> m_steps;
    QList<QPointer<DataSource>> m_detach;
    std::function<void()> m_before;
    std::function<void(const LoadResult &)> m_finish;
};

class BackgroundLoad : public QObject {
    Q_OBJECT
public:
    // window: the owner (the load dies with it); indicator may be null; db:
    // where the queries run, which must outlive every load started.
    BackgroundLoad(QWidget *window, BusyIndicator *indicator, Connection &db);
    ~BackgroundLoad() override;

    // False, doing nothing, while the previous load runs. GUI thread.
    bool start(const LoadPlan &plan);
    bool isRunning() const { return m_running; }

    // For tests: runs the event loop until no load of this object runs
    // (a finish step may start the next one); false on timeout.
    bool wait(int timeoutMs = 10000);
    // The same for every BackgroundLoad under root (a window).
    static bool waitAll(QObject *root, int timeoutMs = 10000);

signals:
    void finished(bool ok);

private:
    struct Job;
    void complete(const Job &job);
    void reattach();

    QWidget *m_window;
    Connection &m_db;
    QPointer<BusyIndicator> m_indicator;
    LoadPlan m_plan;
    QList<QPointer<DataSource>> m_detached;
    bool m_running = false;
};
