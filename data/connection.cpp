#include "data/connection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QThread>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <thread>

namespace {

// Type OIDs of the server's built-in types that the program reads.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26,
              kFloat4 = 700, kFloat8 = 701, kNumeric = 1700, kDate = 1082,
              kTimestamp = 1114, kTimestampTz = 1184;

QMetaType::Type metaTypeFor(Oid oid)
{
    switch (oid) {
    case kInt8: case kInt2: case kInt4: case kOid: return QMetaType::LongLong;
    case kFloat4: case kFloat8: case kNumeric: return QMetaType::Double;
    case kBool: return QMetaType::Bool;
    case kDate: return QMetaType::QDate;
    case kBytea: return QMetaType::QByteArray;
    case kTimestamp: case kTimestampTz: return QMetaType::QDateTime;
    default: return QMetaType::QString;
    }
}

QVariant decode(const char *text, int len, QMetaType::Type type)
{
    switch (type) {
    case QMetaType::LongLong: return QByteArray::fromRawData(text, len).toLongLong();
    case QMetaType::Double: return QByteArray::fromRawData(text, len).toDouble();
    case QMetaType::Bool: return len > 0 && text[0] == 't';
    case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(text, len), Qt::ISODate);
    case QMetaType::QDateTime:
        return QDateTime::fromString(QString::fromLatin1(text, len).left(19), "yyyy-MM-dd HH:mm:ss");
    case QMetaType::QByteArray: {
        size_t n = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
        QByteArray bytes(reinterpret_cast<const char *>(raw), static_cast<qsizetype>(n));
        PQfreemem(raw);
        return bytes;
    }
    default: return QString::fromUtf8(text, len);
    }
}

QString serverMessage(PGconn *conn, PGresult *res)
{
    QString msg;
    if (res) {
        const char *primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
        const char *detail = PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL);
        msg = primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQresultErrorMessage(res));
        if (detail)
            msg += QStringLiteral("\n") + QString::fromUtf8(detail);
    }
    if (msg.trimmed().isEmpty() && conn)
        msg = QString::fromUtf8(PQerrorMessage(conn));
    return msg.trimmed();
}

QString field(PGresult *res, int code)
{
    const char *value = res ? PQresultErrorField(res, code) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// Clears res and returns what the server said. A failure without a SQLSTATE
// on a session that is no longer up is a lost connection.
DbError failure(PGconn *conn, PGresult *res)
{
    const QString msg = serverMessage(conn, res);
    QString sqlState = field(res, PG_DIAG_SQLSTATE);
    const QString table = field(res, PG_DIAG_TABLE_NAME);
    const QString constraint = field(res, PG_DIAG_CONSTRAINT_NAME);
    if (res)
        PQclear(res);
    if (sqlState.isEmpty() && (!conn || PQstatus(conn) != CONNECTION_OK))
        sqlState = QStringLiteral("08006");   // connection_failure
    return DbError(msg, sqlState, table, constraint);
}

[[noreturn]] void throwFailure(PGconn *conn, PGresult *res)
{
    throw failure(conn, res);
}

bool succeeded(PGresult *res)
{
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
}

// The rows of a successful result; clears it.
RowSet rowSet(PGresult *res)
{
    RowSet out;
    const int cols = PQnfields(res), rows = PQntuples(res);
    out.columns.reserve(cols);
    for (int c = 0; c < cols; ++c)
        out.columns.append({QString::fromUtf8(PQfname(res, c)), metaTypeFor(PQftype(res, c))});
    out.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row(cols);
        for (int c = 0; c < cols; ++c) {
            const QMetaType::Type t = out.columns[c].type;
            row[c] = PQgetisnull(res, r, c)
                         ? QVariant(QMetaType(t))
                         : decode(PQgetvalue(res, r, c), PQgetlength(res, r, c), t);
        }
        out.rows.append(std::move(row));
    }
    const char *tuples = PQcmdTuples(res);
    out.affected = (tuples && *tuples) ? QByteArray(tuples).toLongLong() : rows;
    PQclear(res);
    return out;
}

thread_local bool t_longDeadlines = false;
thread_local bool t_recoveredCommit = false;
thread_local QString t_lostSaveNumber;
Connection::WaitHook g_waitHook;
Connection::OutcomeHook g_outcomeHook;
QString g_waitCaption;          // GUI thread only
int g_waitSpans = 0;            // GUI thread only: WaitSpans alive
QElapsedTimer g_waitSpanClock;  // since the outermost WaitSpan began

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Waits up to ms for the socket; false when it gave up.
bool waitForSocket(int socket, short events, int ms)
{
    pollfd p{socket, events, 0};
    return ::poll(&p, 1, ms) > 0;
}

// A span follows a wait already under way (a deadline that ran out): its
// indicator and caption show at once.
constexpr int kSpanHeadStartMs = 1000;

// Ticks the GUI's wait hook while a statement is under way on the GUI thread.
// Inside a WaitSpan the indicator stays up from one statement to the next.
class WaitTicks {
public:
    WaitTicks() : m_gui(g_waitHook && onGuiThread()) { m_clock.start(); }
    ~WaitTicks()
    {
        if (m_ticked && g_waitSpans == 0)
            g_waitHook(int(m_clock.elapsed()), true);
    }
    void tick()
    {
        if (!m_gui)
            return;
        m_ticked = true;
        g_waitHook(int(g_waitSpans > 0 ? g_waitSpanClock.elapsed() + kSpanHeadStartMs : m_clock.elapsed()),
                   false);
    }
    qint64 elapsed() const { return m_clock.elapsed(); }

private:
    bool m_gui;
    bool m_ticked = false;
    QElapsedTimer m_clock;
};

// A wait of several statements and pauses told as one, with a caption.
class WaitSpan {
public:
    explicit WaitSpan(const QString &caption) : m_gui(onGuiThread())
    {
        if (!m_gui)
            return;
        if (g_waitSpans++ == 0)
            g_waitSpanClock.start();
        m_was = g_waitCaption;
        g_waitCaption = caption;
        if (g_waitHook)
            g_waitHook(int(g_waitSpanClock.elapsed()) + kSpanHeadStartMs, false);
    }
    ~WaitSpan()
    {
        if (!m_gui)
            return;
        g_waitCaption = m_was;
        if (--g_waitSpans == 0 && g_waitHook)
            g_waitHook(int(g_waitSpanClock.elapsed()), true);
    }
    // Waits ms, keeping the indicator turning.
    void pause(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        WaitTicks ticks;
        while (clock.elapsed() < ms) {
            QThread::msleep(quint64(qMin<qint64>(50, ms - clock.elapsed())));
            ticks.tick();
        }
    }

private:
    bool m_gui;
    QString m_was;
};

bool onlyReads(const QString &sql)
{
    return sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

const QString kLookUpCaption = QStringLiteral("Memeriksa apakah data tersimpan...");

// A save's transaction id, and the run mark it is valid under.
QString takeIdSql(const QString &id)
{
    return QStringLiteral("select %1::text as xid, %2 as mark").arg(id, kRunMark);
}

DbError earlierSaveUnknown(const QString &why)
{
    return DbError(why, kEarlierSaveUnknown);
}

constexpr int kTickMs = 50;
// How long a cancelled statement may take to end before the session is given up.
constexpr int kCancelGraceMs = 3000;
// Cancel requests under way at once, each on a thread of its own while a
// server or pooler hangs; past this a session due for a cancel is given up.
constexpr int kMaxCancelsUnderWay = 4;
std::atomic_int g_cancelsUnderWay{0};

} // namespace

// A cancel request reaches the server on a connection of its own, in its own
// time: sent late, it would cancel whatever statement runs then (through a
// pooler perhaps another clerk's). So a round trip sends one at most and
// does not go on on its session before it was delivered: one not delivered
// within the grace gives the session up, once the answer is read.
class Connection::AnswerWait {
public:
    explicit AnswerWait(int deadlineMs) : m_deadlineMs(deadlineMs) { m_clock.start(); }
    int deadlineMs() const { return m_deadlineMs; }
    qint64 elapsed() const { return m_clock.elapsed(); }
    bool cancelSent() const { return m_sent; }
    bool cancelUnderWay() const { return m_sent && !(m_delivered && m_delivered->load()); }
    // The session may not be used after this round trip.
    bool sessionSpent() const { return m_spent; }
    void spendSession() { m_spent = true; }
    // False when no cancel could be sent (too many still under way).
    bool sendCancel(PGconn *conn)
    {
        m_sent = true;
        PGcancel *cancel = PQgetCancel(conn);
        if (!cancel)
            return false;
        if (g_cancelsUnderWay.fetch_add(1) >= kMaxCancelsUnderWay) {
            g_cancelsUnderWay.fetch_sub(1);
            PQfreeCancel(cancel);
            return false;
        }
        m_delivered = std::make_shared<std::atomic_bool>(false);
        // It may hang as long as the server does, so it has a thread of its own.
        std::thread([cancel, delivered = m_delivered] {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
            delivered->store(true);
            g_cancelsUnderWay.fetch_sub(1);
        }).detach();
        return true;
    }

private:
    int m_deadlineMs;
    QElapsedTimer m_clock;
    bool m_sent = false;
    bool m_spent = false;
    std::shared_ptr<std::atomic_bool> m_delivered;
};

Connection::LongDeadlines::LongDeadlines() : m_was(t_longDeadlines)
{
    t_longDeadlines = true;
}

Connection::LongDeadlines::~LongDeadlines()
{
    t_longDeadlines = m_was;
}

void Connection::setWaitHook(WaitHook hook)
{
    g_waitHook = std::move(hook);
}

Connection::WaitHook Connection::waitHook()
{
    return g_waitHook;
}

QString Connection::lookUpCaption()
{
    return kLookUpCaption;
}

void Connection::setOutcomeHook(OutcomeHook hook)
{
    g_outcomeHook = std::move(hook);
}

bool Connection::takeRecoveredCommit()
{
    const bool recovered = t_recoveredCommit;
    t_recoveredCommit = false;
    return recovered;
}

QString Connection::takeLostSaveNumber()
{
    return std::exchange(t_lostSaveNumber, QString());
}

QString Connection::waitCaption()
{
    return g_waitCaption;
}

Connection::Lock Connection::acquire()
{
    Lock lock(m_mutex, std::try_to_lock);
    if (lock.owns_lock())
        return lock;
    const int deadline = t_longDeadlines ? m_params.longTimeoutMs : m_params.statementTimeoutMs;
    WaitTicks ticks;
    while (!lock.try_lock_for(std::chrono::milliseconds(kTickMs))) {
        ticks.tick();
        if (ticks.elapsed() >= deadline)
            throw DbError(QStringLiteral("the connection stayed busy for %1 ms").arg(deadline),
                          QStringLiteral("57014"));
    }
    m_lockWaitedMs = int(ticks.elapsed());
    return lock;
}

int Connection::deadlineMs()
{
    int ms = t_longDeadlines ? m_params.longTimeoutMs : m_params.statementTimeoutMs;
    ms = qMax(1, ms - m_lockWaitedMs);
    m_lockWaitedMs = 0;
    if (m_capMs >= 0)
        ms = qMin(ms, m_capMs);
    return ms;
}

void Connection::dropSession()
{
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
}

Connection &Connection::instance()
{
    static Connection connection;
    return connection;
}

Connection::~Connection()
{
    if (m_conn)
        PQfinish(m_conn);
    if (m_unresolved.isSet() && g_outcomeHook)
        g_outcomeHook(this, SaveOutcome::Forgotten);
}

void Connection::markUnresolved(const LostCommit &save)
{
    m_unresolved.set(save);
    if (g_outcomeHook)
        g_outcomeHook(this, SaveOutcome::Unknown);
}

void Connection::settleUnresolved(const QVariant &xid, SaveOutcome outcome)
{
    if (outcome == SaveOutcome::Unknown || outcome == SaveOutcome::Forgotten || !m_unresolved.clearIf(xid))
        return;
    if (g_outcomeHook)
        g_outcomeHook(this, outcome);
}

bool Connection::stillUnresolved()
{
    if (!m_unresolved.isSet())
        return false;
    const LostCommit save = m_unresolved.save();
    std::optional<DbError> unanswered;
    settleUnresolved(save.xid, lookUpOnce(save, deadlineMs(), &unanswered));
    // The server did not answer within the deadline: the action ends here,
    // rather than connecting and waiting a second time.
    if (unanswered && m_unresolved.isSet())
        throw *unanswered;
    return m_unresolved.isSet();
}

SaveOutcome Connection::lookUpOn(const ConnectionParams &params, const LostCommit &save, int budgetMs)
{
    Connection probe(params);
    const Lock lock = probe.acquire();
    return probe.lookUpOnce(save, budgetMs);
}

SaveOutcome Connection::resolveUnresolved()
{
    if (!m_unresolved.isSet())
        return SaveOutcome::Unknown;
    const Lock lock = acquire();
    const LostCommit save = m_unresolved.save();
    if (save.isNull())
        return SaveOutcome::Unknown;
    const SaveOutcome outcome = lookUpCommit(save);
    settleUnresolved(save.xid, outcome);
    return outcome;
}

void Connection::setParams(const ConnectionParams &params)
{
    std::lock_guard lock(m_mutex);
    m_params = params;
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
}

ConnectionParams Connection::params() const
{
    return m_params;
}

void Connection::close()
{
    std::lock_guard lock(m_mutex);
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    m_txDepth = 0;
    m_pendingBegin.clear();
}

void Connection::ensureOpen()
{
    // A session that ended while idle (a restarted server, a cut link) has
    // already said so on its socket: found here, before anything is sent.
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK && !PQisBusy(m_conn)
        && PQpipelineStatus(m_conn) == PQ_PIPELINE_OFF && waitForSocket(PQsocket(m_conn), POLLIN, 0)) {
        if (!PQconsumeInput(m_conn) || PQstatus(m_conn) != CONNECTION_OK) {
            if (m_txDepth == 0 || !m_pendingBegin.isEmpty())
                dropSession();
        } else {
            while (PGnotify *n = PQnotifies(m_conn))
                PQfreemem(n);
        }
    }
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return;
    if (m_txDepth > 0 && m_pendingBegin.isEmpty())
        throw DbError(QStringLiteral("connection lost inside a transaction"), QStringLiteral("08006"));
    dropSession();
    const QByteArray host = m_params.host.toUtf8(), port = m_params.port.toUtf8(),
                     db = m_params.dbname.toUtf8(), user = m_params.user.toUtf8(),
                     pwd = m_params.password.toUtf8(),
                     timeout = QByteArray::number(qMax(1, m_params.connectTimeoutS));
    // Keepalives find a dead server or link while the session idles.
    const char *keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout",
                          "application_name", "client_encoding", "keepalives",
                          "keepalives_idle", "keepalives_interval", "keepalives_count", nullptr};
    const char *values[] = {host.constData(), port.constData(), db.constData(), user.constData(),
                            pwd.constData(), timeout.constData(), "zqv", "UTF8", "1",
                            "30", "10", "3", nullptr};
    m_conn = PQconnectStartParams(keys, values, 0);
    WaitTicks ticks;
    qint64 limit = qint64(qMax(1, m_params.connectTimeoutS)) * 1000;
    if (m_capMs >= 0)
        limit = qMin<qint64>(limit, qMax(1, m_capMs));
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (m_conn && PQstatus(m_conn) != CONNECTION_BAD && state != PGRES_POLLING_OK
           && state != PGRES_POLLING_FAILED) {
        if (ticks.elapsed() >= limit)
            break;
        const short events = state == PGRES_POLLING_READING ? POLLIN : POLLOUT;
        if (waitForSocket(PQsocket(m_conn), events, kTickMs))
            state = PQconnectPoll(m_conn);
        ticks.tick();
    }
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        QString msg = m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed() : QString();
        if (msg.isEmpty())
            msg = QStringLiteral("timeout expired while connecting");
        dropSession();
        // sqlclient_unable_to_establish_sqlconnection
        throw DbError(msg, QStringLiteral("08001"));
    }
}

bool Connection::isConnected()
{
    std::lock_guard lock(m_mutex);
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

bool Connection::ping()
{
    Lock lock;
    try {
        lock = acquire();
    } catch (const DbError &) {
        return false;
    }
    // A session dropped meanwhile (a restarted server, a cut link) says
    // nothing of the server: a second try opens a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool wasOpen = m_conn && PQstatus(m_conn) == CONNECTION_OK;
        try {
            run(QStringLiteral("select 1"), {});
            return true;
        } catch (const DbError &e) {
            if (!wasOpen || !e.isConnectionLost() || m_txDepth > 0 || m_unresolved.isSet())
                return false;
        }
    }
    return false;
}

RowSet Connection::query(const QString &sql, const QVariantList &params)
{
    const Lock lock = acquire();
    // A session that could not even be opened says nothing new on a second
    // try, and neither does a server that left a save's look-up unanswered.
    const bool retry = m_txDepth == 0 && m_pendingBegin.isEmpty() && onlyReads(sql) && m_conn
        && !m_unresolved.isSet();
    try {
        return run(sql, params);
    } catch (const DbError &e) {
        if (!retry || !e.isConnectionLost())
            throw;
    }
    dropSession();
    return run(sql, params);
}

qint64 Connection::exec(const QString &sql, const QVariantList &params)
{
    const Lock lock = acquire();
    return run(sql, params).affected;
}

void Connection::runScript(const QString &sql)
{
    const Lock lock = acquire();
    ensureOpen();
    PGresult *res = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throwFailure(m_conn, res);
    PQclear(res);
}

RowSet Connection::run(const QString &sql, const QVariantList &params)
{
    if (!m_pendingBegin.isEmpty()) {
        Batch alone;
        const Batch::Handle rows = alone.add({sql, params});
        runBatch(alone);
        return rows.rows();
    }
    if (m_txDepth == 0 && stillUnresolved()) {
        Batch alone;
        const Batch::Handle rows = alone.add({sql, params});
        runReadOnly(alone);
        return rows.rows();
    }
    ensureOpen();
    return runNow(sql, params);
}

RowSet Connection::runNow(const QString &sql, const QVariantList &params)
{
    send(sql, params);
    ++m_roundTrips;
    AnswerWait wait(deadlineMs());
    awaitAnswer(wait);
    PGresult *res = nullptr;
    while (PGresult *next = PQgetResult(m_conn)) {
        if (res)
            PQclear(res);
        res = next;
    }
    std::optional<DbError> error;
    if (!succeeded(res))
        error = failure(m_conn, res);
    if (wait.sessionSpent())
        dropSession();
    if (error)
        throw *error;
    return rowSet(res);
}

void Connection::send(const QString &sql, const QVariantList &params)
{
    const int n = params.size();
    std::vector<QByteArray> storage(n);
    std::vector<const char *> values(n, nullptr);
    std::vector<int> lengths(n, 0), formats(n, 0);
    std::vector<Oid> types(n, 0);
    for (int i = 0; i < n; ++i) {
        const QVariant &v = params[i];
        if (v.isNull() || !v.isValid())
            continue;
        switch (v.typeId()) {
        case QMetaType::QByteArray:
            storage[i] = v.toByteArray();
            formats[i] = 1;
            types[i] = kBytea;
            break;
        case QMetaType::Bool:
            storage[i] = v.toBool() ? "t" : "f";
            types[i] = kBool;
            break;
        case QMetaType::QDate:
            storage[i] = v.toDate().toString(Qt::ISODate).toLatin1();
            types[i] = kDate;
            break;
        case QMetaType::Double: case QMetaType::Float:
            storage[i] = QByteArray::number(v.toDouble(), 'g', 17);
            types[i] = kFloat8;
            break;
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
        case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::Short:
            storage[i] = QByteArray::number(v.toLongLong());
            types[i] = kInt8;
            break;
        default:
            storage[i] = v.toString().toUtf8();
            break;
        }
        values[i] = storage[i].constData();
        lengths[i] = storage[i].size();
    }

    const QByteArray text = sql.toUtf8();
    if (!PQsendQueryParams(m_conn, text.constData(), n, types.data(), values.data(),
                           lengths.data(), formats.data(), 0))
        throwFailure(m_conn, nullptr);
}

void Connection::batch(const Batch &statements)
{
    const Lock lock = acquire();
    bool retry = m_txDepth == 0 && m_pendingBegin.isEmpty() && m_conn && !m_unresolved.isSet();
    for (const Statement &s : statements.statements())
        retry = retry && onlyReads(s.sql);
    try {
        runBatch(statements);
        return;
    } catch (const DbError &e) {
        if (!retry || !e.isConnectionLost())
            throw;
    }
    dropSession();
    runBatch(statements);
}

qint64 Connection::roundTrips()
{
    std::lock_guard lock(m_mutex);
    return m_roundTrips;
}

void Connection::runBatch(const Batch &statements)
{
    if (m_txDepth == 0 && m_pendingBegin.isEmpty() && stillUnresolved()) {
        runReadOnly(statements);
        return;
    }
    statements.forget();
    Batch all;
    if (!m_pendingBegin.isEmpty())
        all.add({m_pendingBegin, {}});
    all.append(statements);
    for (int attempt = 0;; ++attempt) {
        int failed = -1;
        try {
            all.answer(pipeline(all.statements(), &failed));
            m_pendingBegin.clear();
            return;
        } catch (const DbError &e) {
            if (m_pendingBegin.isEmpty())
                throw;
            // Not even BEGIN was answered on a session dropped while idle:
            // nothing ran (there is no COMMIT in this batch), so again on a new one.
            if (attempt == 0 && failed == 0 && e.isConnectionLost()) {
                dropSession();
                continue;
            }
            m_pendingBegin.clear();
            throw;
        }
    }
}

QList<RowSet> Connection::pipeline(const QList<Statement> &statements, int *failedAt)
{
    if (failedAt)
        *failedAt = -1;
    if (statements.isEmpty())
        return {};
    ensureOpen();
    if (!PQenterPipelineMode(m_conn))
        throwFailure(m_conn, nullptr);
    // The whole batch shares the deadline of one statement.
    AnswerWait wait(deadlineMs());
    QList<RowSet> out;
    std::optional<DbError> error;
    int failed = -1;
    try {
        for (const Statement &s : statements)
            send(s.sql, s.params);
        if (!PQpipelineSync(m_conn))
            throwFailure(m_conn, nullptr);
        ++m_roundTrips;
        // Every statement's result, then the sync point; after a failure the
        // rest arrive as aborted and are only drained.
        for (int i = 0; i <= statements.size(); ++i) {
            awaitAnswer(wait);
            PGresult *res = PQgetResult(m_conn);
            if (!res)
                throwFailure(m_conn, nullptr);   // the session broke
            if (i == statements.size()) {
                PQclear(res);
                break;   // the sync point
            }
            if (PQresultStatus(res) == PGRES_PIPELINE_ABORTED) {
                PQclear(res);
            } else if (!succeeded(res)) {
                if (!error) {
                    error = failure(m_conn, res);
                    failed = i;
                } else
                    PQclear(res);
            } else
                out.append(rowSet(res));
            // The end of this statement's results.
            awaitAnswer(wait);
            while (PGresult *extra = PQgetResult(m_conn))
                PQclear(extra);
        }
    } catch (const DbError &e) {
        if (!error) {
            error = e;
            failed = int(out.size());
        }
    }
    if (m_conn && (!PQexitPipelineMode(m_conn) || wait.sessionSpent()))
        dropSession();   // left mid-pipeline, or a cancel may still arrive: the session cannot be trusted
    if (error) {
        if (error->sqlState().isEmpty() && !(m_conn && PQstatus(m_conn) == CONNECTION_OK))
            error = DbError(error->message(), QStringLiteral("08006"));
        if (failedAt)
            *failedAt = failed;
        throw *error;
    }
    return out;
}

void Connection::awaitAnswer(AnswerWait &wait)
{
    WaitTicks ticks;
    const qint64 givenUpAt = qint64(wait.deadlineMs()) + kCancelGraceMs;
    for (;;) {
        if (!PQconsumeInput(m_conn))
            return;   // broken: PQgetResult tells
        const bool answered = !PQisBusy(m_conn);
        // A cancel under way is waited for within its grace; past it the
        // answer is read and the session given up.
        if (answered && !wait.cancelUnderWay())
            return;
        if (answered && wait.elapsed() >= givenUpAt) {
            wait.spendSession();
            return;
        }
        if (!wait.cancelSent() && wait.elapsed() >= wait.deadlineMs() && !wait.sendCancel(m_conn)) {
            // No cancel can go out: the session is given up at once.
            dropSession();
            throw DbError(QStringLiteral("no answer from the server within %1 ms").arg(wait.deadlineMs()),
                          QStringLiteral("57014"));
        }
        if (!answered && wait.cancelSent() && wait.elapsed() >= givenUpAt) {
            // Not even the cancel was answered: the session is given up.
            dropSession();
            throw DbError(QStringLiteral("no answer from the server within %1 ms").arg(wait.deadlineMs()),
                          QStringLiteral("57014"));
        }
        if (answered)
            QThread::msleep(5);
        else
            waitForSocket(PQsocket(m_conn), POLLIN, kTickMs);
        ticks.tick();
    }
}

Transaction::Transaction(Connection &c, Isolation isolation, Begin begin) : m_conn(c), m_lock(c.acquire())
{
    if (m_conn.m_txDepth == 0 && m_conn.stillUnresolved())
        throw earlierSaveUnknown(QStringLiteral("an earlier save's outcome is still unknown; nothing is "
                                                "written before the server tells it"));
    if (m_conn.m_txDepth == 0) {
        const QString text = isolation == Isolation::Serializable
            ? QStringLiteral("begin isolation level serializable")
            : isolation == Isolation::RepeatableRead ? QStringLiteral("begin isolation level repeatable read")
                                                     : QStringLiteral("begin isolation level read committed");
        if (begin == Begin::WithFirstBatch) {
            m_conn.m_pendingBegin = text;
        } else {
            try {
                m_conn.run(text, {});
            } catch (const DbError &e) {
                // A session dropped while idle: nothing was written yet, so
                // beginning again on a new session is safe.
                if (!e.isConnectionLost())
                    throw;
                m_conn.dropSession();
                m_conn.run(text, {});
            }
        }
    } else
        m_conn.run(QStringLiteral("savepoint zqv_sp%1").arg(m_conn.m_txDepth), {});
    ++m_conn.m_txDepth;
}

void Transaction::batch(const Batch &statements)
{
    if (m_conn.m_txDepth != 1 || !m_save.xid.isNull()) {
        m_conn.runBatch(statements);
        return;
    }
    Batch all;
    const Batch::Handle xid = all.add({takeIdSql(QStringLiteral("pg_current_xact_id()")), {}});
    all.append(statements);
    m_conn.runBatch(all);
    takeId(xid.rows());
}

RowSet Transaction::alone(Connection &c, const Statement &write)
{
    Transaction t(c, Isolation::ReadCommitted, Begin::WithFirstBatch);
    Batch one;
    const Batch::Handle written = one.add(write);
    t.batch(one);
    t.commit(Batch());
    return written.rows();
}

bool Transaction::commit(const Batch &statements)
{
    if (m_done)
        return false;
    if (m_conn.m_txDepth > 1 || !m_conn.m_pendingBegin.isEmpty() || m_save.xid.isNull()) {
        // Nothing batched yet (or a savepoint): no id to look a lost COMMIT up by.
        if (!statements.isEmpty())
            batch(statements);
        commit();
        return true;
    }
    Batch all = statements;
    all.add({QStringLiteral("commit"), {}});
    try {
        m_conn.runBatch(all);
    } catch (const DbError &e) {
        // Any other failure came before COMMIT, which then did not run.
        if (!answerLost(e))
            throw;
        m_conn.m_txDepth = 0;
        m_done = true;
        m_conn.dropSession();
        resolveLostCommit();
        return false;
    }
    m_conn.m_txDepth = 0;
    m_done = true;
    return true;
}

void Transaction::commit()
{
    if (m_done)
        return;
    const int depth = m_conn.m_txDepth - 1;
    if (depth > 0) {
        m_conn.run(QStringLiteral("release savepoint zqv_sp%1").arg(depth), {});
        m_conn.m_txDepth = depth;
        m_done = true;
        return;
    }
    if (!m_conn.m_pendingBegin.isEmpty()) {
        // Never begun on the server: nothing to commit.
        m_conn.m_pendingBegin.clear();
        m_conn.m_txDepth = 0;
        m_done = true;
        return;
    }
    // Null when the transaction wrote nothing: then there is nothing to lose.
    if (m_save.xid.isNull())
        takeId(m_conn.run(takeIdSql(QStringLiteral("pg_current_xact_id_if_assigned()")), {}));
    try {
        m_conn.run(QStringLiteral("commit"), {});
    } catch (const DbError &e) {
        if (!answerLost(e) || m_save.xid.isNull())
            throw;
        m_conn.m_txDepth = 0;
        m_done = true;
        m_conn.dropSession();
        resolveLostCommit();
        return;
    }
    m_conn.m_txDepth = 0;
    m_done = true;
}

bool Transaction::answerLost(const DbError &e) const
{
    // A deadline that gave the session up leaves COMMIT's fate as open as a
    // broken link does; a cancel the server answered is a plain failure.
    return e.isConnectionLost()
        || (e.sqlState() == QLatin1String("57014")
            && !(m_conn.m_conn && PQstatus(m_conn.m_conn) == CONNECTION_OK));
}

void Connection::runReadOnly(const Batch &statements)
{
    statements.forget();
    Batch all;
    all.add({QStringLiteral("begin isolation level read committed read only"), {}});
    all.append(statements);
    all.add({QStringLiteral("commit"), {}});
    try {
        all.answer(pipeline(all.statements(), nullptr));
    } catch (const DbError &e) {
        // A failure leaves the read-only transaction open and aborted.
        if (m_conn && PQstatus(m_conn) == CONNECTION_OK) {
            try {
                runNow(QStringLiteral("rollback"), {});
            } catch (const DbError &) {
                dropSession();
            }
        }
        // read_only_sql_transaction: it would have written.
        if (e.sqlState() == QLatin1String("25006"))
            throw earlierSaveUnknown(e.message());
        throw;
    }
}

SaveOutcome Connection::lookUpOnce(const LostCommit &save, int budgetMs, std::optional<DbError> *unanswered)
{
    const QScopedValueRollback<int> cap(m_capMs, qMax(1, budgetMs));
    int failedAt = -1;
    try {
        const QList<RowSet> answers = pipeline(UnresolvedCommit::lookUp(save), &failedAt);
        return UnresolvedCommit::outcomeOf(save, answers.value(0), answers.value(1));
    } catch (const DbError &e) {
        dropSession();
        const SaveOutcome outcome = UnresolvedCommit::outcomeOfFailure(failedAt, e.sqlState());
        if (outcome == SaveOutcome::Unknown && unanswered)
            *unanswered = e;
        return outcome;
    }
}

SaveOutcome Connection::lookUpCommit(const LostCommit &save)
{
    // A server that froze or restarted, or a pooler back after a moment,
    // may answer a little later; a COMMIT that reached the server may still
    // be at work there (its session ends once it notices the client is
    // gone). Neither is told as lost until the look-up time is up.
    WaitSpan span(kLookUpCaption);
    const int budget = qMax(1, m_params.commitLookUpMs);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const SaveOutcome outcome = lookUpOnce(save, int(qMax<qint64>(1, budget - clock.elapsed())));
        if (outcome != SaveOutcome::Unknown)
            return outcome;
        const qint64 left = budget - clock.elapsed();
        if (left <= 0)
            return SaveOutcome::Unknown;
        span.pause(int(qMin<qint64>(left, 200)));
    }
}

void Transaction::takeId(const RowSet &taken)
{
    m_save.xid = taken.value(0, "xid");
    m_save.mark = taken.value(0, "mark");
}

void Transaction::resolveLostCommit()
{
    const LostCommit save = m_save;
    t_lostSaveNumber = save.number;
    switch (m_conn.lookUpCommit(save)) {
    case SaveOutcome::Stored:
        t_recoveredCommit = true;
        return;
    case SaveOutcome::NotStored:
        throw DbError(QStringLiteral("connection lost during commit; the transaction did not commit"),
                      QStringLiteral("08006"));
    case SaveOutcome::Undetermined:
        throw DbError(QStringLiteral("connection lost during commit; transaction %1 committed, but no row "
                                     "of this save shows it was this save")
                          .arg(save.xid.toString()),
                      kSaveUndetermined);
    case SaveOutcome::Unknown:
    case SaveOutcome::Forgotten:
        break;
    }
    // Remembered: the connection asks again before it writes anything more.
    m_conn.markUnresolved(save);
    throw DbError(QStringLiteral("connection lost during commit; outcome unknown"), QStringLiteral("08007"));
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    const int depth = m_conn.m_txDepth - 1;
    m_conn.m_txDepth = depth;
    if (depth == 0 && !m_conn.m_pendingBegin.isEmpty()) {
        m_conn.m_pendingBegin.clear();   // never begun on the server
        return;
    }
    try {
        if (m_conn.m_conn && PQstatus(m_conn.m_conn) == CONNECTION_OK)
            m_conn.run(depth == 0 ? QStringLiteral("rollback")
                                  : QStringLiteral("rollback to savepoint zqv_sp%1").arg(depth), {});
    } catch (const DbError &) {
        // The session is gone; the server has rolled back already.
    }
}
