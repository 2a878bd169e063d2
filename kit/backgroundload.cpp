/*
 * Runs the steps of a LoadPlan on a pool thread and brings their rows back to the GUI thread.
 * start() copies what the thread needs into a shared Job; Job::run() fills it, and a queued call
 * hands it to complete(), which puts the rows into the datasets and reports errors. Only the GUI
 * thread touches m_plan, m_detached and m_running, so they need no lock. m_running stays set until
 * complete() has re-attached the sources, so no second plan can replace the first before that.
 */
#include "kit/backgroundload.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "kit/busyindicator.h"
#include "kit/messages.h"
#include "kit/queryhelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

LoadPlan &LoadPlan::query(DataSource *source, const QString &sql, const QVariantList &params)
{
    // The dataset is looked up now, not when the load ends. With a null source the query still
    // runs, but complete() drops its rows.
    m_steps.append({source ? source->dataset() : nullptr, source, sql, params, {}});
    return *this;
}

LoadPlan &LoadPlan::query(Dataset *dataset, const QString &sql, const QVariantList &params)
{
    m_steps.append({dataset, nullptr, sql, params, {}});
    return *this;
}

LoadPlan &LoadPlan::detach(DataSource *source)
{
    m_detach.append(source);
    return *this;
}

LoadPlan &LoadPlan::before(std::function<void()> step)
{
    m_before = std::move(step);
    return *this;
}

LoadPlan &LoadPlan::work(std::function<QVariant()> step)
{
    // Job::run() tells a work step from a query by this function being set, so step must not be
    // empty.
    m_steps.append({nullptr, nullptr, QString(), {}, std::move(step)});
    return *this;
}

LoadPlan &LoadPlan::finish(std::function<void(const LoadResult &)> step)
{
    m_finish = std::move(step);
    return *this;
}

// What the pool thread sees: the statements and work steps, and its results.
struct BackgroundLoad::Job {
    struct Step {
        QString sql;
        QVariantList params;
        std::function<QVariant()> work;
    };
    QList<Step> steps;
    Connection *db = nullptr;
    QList<std::optional<RowSet>> rows;   // per step; empty when not fetched
    LoadResult result;

    // Stops at the first step that throws. Rows fetched before it are kept and later entries stay
    // empty, which makes complete() clear their datasets: if the second of three queries fails,
    // only the first dataset gets rows.
    void run()
    {
        const Connection::LongDeadlines lists;
        rows.resize(steps.size());
        Connection::takeRecoveredCommit();   // a pool thread may carry an old one
        for (int i = 0; i < steps.size(); ++i) {
            try {
                if (steps[i].work) {
                    result.values.append(steps[i].work());
                    result.commitRecovered |= Connection::takeRecoveredCommit();
                } else {
                    rows[i] = fetchRetryingOnce(*db, steps[i]);
                }
            } catch (const DbError &e) {
                result.commitRecovered |= Connection::takeRecoveredCommit();
                const UserError shown = userError(e);
                result.ok = false;
                result.error = shown.text;
                result.detail = shown.detail;
                return;
            } catch (const std::exception &e) {
                result.ok = false;
                result.error = QStringLiteral("Terjadi kesalahan");
                result.detail = QString::fromLocal8Bit(e.what());
                return;
            }
        }
    }

    static RowSet fetchRetryingOnce(Connection &db, const Step &step)
    {
        try {
            return Dataset::fetch(db, step.sql, step.params);
        } catch (const DbError &e) {
            if (!e.isConnectionLost())
                throw;
            // A second failure is not caught here; it ends the whole run in run().
            return Dataset::fetch(db, step.sql, step.params);
        }
    }
};

BackgroundLoad::BackgroundLoad(QWidget *window, BusyIndicator *indicator, Connection &db)
    : QObject(window), m_window(window), m_db(db), m_indicator(indicator)
{
    setObjectName(QStringLiteral("BackgroundLoad"));
}

BackgroundLoad::~BackgroundLoad()
{
    if (!m_running)
        return;
    // The result will be dropped; sources that outlive the window (the data
    // module's) must not stay detached. The window's own go with it.
    for (const QPointer<DataSource> &source : std::as_const(m_detached)) {
        if (!source)
            continue;
        bool ownedByWindow = false;
        for (QObject *o = source->parent(); o; o = o->parent())
            if (o == m_window) {
                ownedByWindow = true;
                break;
            }
        if (!ownedByWindow)
            source->setEnabled(true);
    }
}

bool BackgroundLoad::start(const LoadPlan &plan)
{
    if (m_running)
        return false;
    m_running = true;
    m_plan = plan;

    // Step 1, here on the GUI thread.
    if (m_indicator)
        m_indicator->start();
    m_detached.clear();
    auto detach = [this](DataSource *source) {
        // A source that was already disabled is not recorded, so reattach() leaves it disabled;
        // one named twice is recorded once.
        if (source && source->isEnabled() && !m_detached.contains(source)) {
            source->setEnabled(false);
            m_detached.append(source);
        }
    };
    for (const LoadPlan::Step &s : std::as_const(m_plan.m_steps))
        detach(s.source);
    for (const QPointer<DataSource> &s : std::as_const(m_plan.m_detach))
        detach(s);
    if (m_plan.m_before)
        m_plan.m_before();

    // Step 2 on a pool thread; it hands step 3 to the GUI thread without
    // waiting, so it never holds the connection while the GUI is busy.
    auto job = std::make_shared<Job>();
    job->db = &m_db;
    for (const LoadPlan::Step &s : std::as_const(m_plan.m_steps))
        job->steps.append({s.sql, s.params, s.work});
    // The queued call goes to the application, which does not go with the window. self is tested
    // only on the GUI thread, where the load is destroyed, so it cannot vanish between the test
    // and the call.
    QPointer<BackgroundLoad> self(this);
    QThreadPool::globalInstance()->start([job, self] {
        job->run();
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [job, self] {
                if (self)
                    self->complete(*job);
            }, Qt::QueuedConnection);
    });
    return true;
}

void BackgroundLoad::complete(const Job &job)
{
    for (int i = 0; i < m_plan.m_steps.size(); ++i) {
        const LoadPlan::Step &s = m_plan.m_steps[i];
        // Null for a work step, and for a dataset destroyed while the load ran.
        if (!s.dataset)
            continue;
        s.dataset->setSql(s.sql, s.params);
        if (job.rows[i])
            s.dataset->setRows(*job.rows[i]);
        else
            s.dataset->clear();
    }
    reattach();
    if (m_indicator)
        m_indicator->stop();
    // Cleared before the finish step so that it can start the next load. That start() overwrites
    // m_plan, hence the copy of the function below; the finish step or a message box may also
    // destroy this object, hence the guard before the signal.
    m_running = false;

    QPointer<BackgroundLoad> self(this);
    const auto finish = m_plan.m_finish;
    if (finish)
        finish(job.result);
    if (job.result.commitRecovered)
        tellCommitRecovered();
    if (!job.result.ok)
        Messages::generalError(job.result.error, job.result.detail);
    if (self)
        emit finished(job.result.ok);
}

void BackgroundLoad::reattach()
{
    for (const QPointer<DataSource> &source : std::as_const(m_detached))
        if (source)
            source->setEnabled(true);
    m_detached.clear();
}

bool BackgroundLoad::wait(int timeoutMs)
{
    QPointer<BackgroundLoad> self(this);
    QElapsedTimer clock;
    clock.start();
    // The finish step may have begun another load by the time finished arrives, so the flag is
    // read again after each loop. self is tested first, as the object may be gone.
    while (self && self->m_running && clock.elapsed() < timeoutMs) {
        QEventLoop loop;
        connect(this, &BackgroundLoad::finished, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer::singleShot(qMax<qint64>(1, timeoutMs - clock.elapsed()), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return !self || !self->m_running;
}

bool BackgroundLoad::waitAll(QObject *root, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const QList<BackgroundLoad *> loads = root->findChildren<BackgroundLoad *>();
    QList<QPointer<BackgroundLoad>> guarded(loads.cbegin(), loads.cend());
    // The loads share one time limit: with 10000 ms, a first load that takes 4000 leaves the
    // second 6000. Once it is used up an idle load still passes, since wait() answers by
    // m_running, not by the clock.
    for (const QPointer<BackgroundLoad> &load : std::as_const(guarded))
        if (load && !load->wait(qMax<qint64>(1, timeoutMs - clock.elapsed())))
            return false;
    return true;
}
