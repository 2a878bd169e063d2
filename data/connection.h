#pragma once
// The one database connection the whole program shares. A statement holds the
// lock from send until its last row is read; a transaction holds it throughout.
#include "data/rowset.h"

#include <QString>
#include <QVariantList>
#include <mutex>
#include <stdexcept>

struct pg_conn;

struct ConnectionParams {
    QString host;
    QString port;
    QString dbname;
    QString user;
    QString password;
};

class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QString &sqlState = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState) {}
    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }
private:
    QString m_message;
    QString m_sqlState;
};

class Connection {
public:
    static Connection &instance();

    // Takes effect at the next statement; an open session is closed.
    void setParams(const ConnectionParams &params);
    ConnectionParams params() const;

    // Opens the session if needed and asks the server; false when unreachable.
    bool ping();
    bool isConnected();
    void close();

    // Values travel as bound parameters $1..$n. Throws DbError.
    RowSet query(const QString &sql, const QVariantList &params = {});
    qint64 exec(const QString &sql, const QVariantList &params = {});
    // Several statements without parameters, from a trusted file (schema, fixtures).
    void runScript(const QString &sql);

    std::recursive_mutex &mutex() { return m_mutex; }

private:
    Connection() = default;
    ~Connection();
    void ensureOpen();  // with the lock held
    RowSet run(const QString &sql, const QVariantList &params);

    friend class Transaction;
    std::recursive_mutex m_mutex;
    ConnectionParams m_params;
    pg_conn *m_conn = nullptr;
    int m_txDepth = 0;
};

// BEGIN ... COMMIT; rolls back unless commit() was reached. Holds the
// connection's lock for its whole life so no other thread interleaves.
class Transaction {
public:
    explicit Transaction(Connection &c = Connection::instance());
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    Connection &m_conn;
    std::unique_lock<std::recursive_mutex> m_lock;
    bool m_done = false;
};
