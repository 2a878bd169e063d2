#include "data/connection.h"

#include <QDateTime>
#include <libpq-fe.h>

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

// Clears res and throws what the server said. A failure without a SQLSTATE
// on a session that is no longer up is a lost connection.
[[noreturn]] void throwFailure(PGconn *conn, PGresult *res)
{
    const QString msg = serverMessage(conn, res);
    QString sqlState = field(res, PG_DIAG_SQLSTATE);
    const QString table = field(res, PG_DIAG_TABLE_NAME);
    const QString constraint = field(res, PG_DIAG_CONSTRAINT_NAME);
    if (res)
        PQclear(res);
    if (sqlState.isEmpty() && (!conn || PQstatus(conn) != CONNECTION_OK))
        sqlState = QStringLiteral("08006");   // connection_failure
    throw DbError(msg, sqlState, table, constraint);
}

} // namespace

Connection &Connection::instance()
{
    static Connection connection;
    return connection;
}

Connection::~Connection()
{
    if (m_conn)
        PQfinish(m_conn);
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
}

void Connection::ensureOpen()
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return;
    if (m_txDepth > 0)
        throw DbError(QStringLiteral("connection lost inside a transaction"), QStringLiteral("08006"));
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    const QByteArray host = m_params.host.toUtf8(), port = m_params.port.toUtf8(),
                     db = m_params.dbname.toUtf8(), user = m_params.user.toUtf8(),
                     pwd = m_params.password.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout",
                          "application_name", "client_encoding", nullptr};
    const char *values[] = {host.constData(), port.constData(), db.constData(), user.constData(),
                            pwd.constData(), "10", "zqv", "UTF8", nullptr};
    m_conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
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
    try {
        query(QStringLiteral("select 1"));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

RowSet Connection::query(const QString &sql, const QVariantList &params)
{
    std::lock_guard lock(m_mutex);
    return run(sql, params);
}

qint64 Connection::exec(const QString &sql, const QVariantList &params)
{
    std::lock_guard lock(m_mutex);
    return run(sql, params).affected;
}

void Connection::runScript(const QString &sql)
{
    std::lock_guard lock(m_mutex);
    ensureOpen();
    PGresult *res = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throwFailure(m_conn, res);
    PQclear(res);
}

RowSet Connection::run(const QString &sql, const QVariantList &params)
{
    ensureOpen();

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
    PGresult *res = PQexecParams(m_conn, text.constData(), n, types.data(), values.data(),
                                 lengths.data(), formats.data(), 0);
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throwFailure(m_conn, res);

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

Transaction::Transaction(Connection &c) : m_conn(c), m_lock(c.m_mutex)
{
    if (m_conn.m_txDepth == 0)
        m_conn.run(QStringLiteral("begin"), {});
    else
        m_conn.run(QStringLiteral("savepoint zqv_sp%1").arg(m_conn.m_txDepth), {});
    ++m_conn.m_txDepth;
}

void Transaction::commit()
{
    if (m_done)
        return;
    const int depth = m_conn.m_txDepth - 1;
    m_conn.run(depth == 0 ? QStringLiteral("commit")
                          : QStringLiteral("release savepoint zqv_sp%1").arg(depth), {});
    m_conn.m_txDepth = depth;
    m_done = true;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    const int depth = m_conn.m_txDepth - 1;
    m_conn.m_txDepth = depth;
    try {
        if (m_conn.m_conn && PQstatus(m_conn.m_conn) == CONNECTION_OK)
            m_conn.run(depth == 0 ? QStringLiteral("rollback")
                                  : QStringLiteral("rollback to savepoint zqv_sp%1").arg(depth), {});
    } catch (const DbError &) {
        // The session is gone; the server has rolled back already.
    }
}
