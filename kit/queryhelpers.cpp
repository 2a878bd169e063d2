#include "kit/queryhelpers.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "kit/messages.h"

#include <QDateEdit>

namespace {

// Keeps a source detached for a scope, restoring what it was.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DataSource *source)
        : m_source(source), m_was(source && source->isEnabled())
    {
        if (m_source)
            m_source->setEnabled(false);
    }
    ~ControlsDisabled()
    {
        if (m_source && m_was)
            m_source->setEnabled(true);
    }

private:
    DataSource *m_source;
    bool m_was;
};

void reopen(Dataset *dataset, const QString &sql, const QVariantList &params)
{
    dataset->clear();
    dataset->setSql(sql, params);
    dataset->setRows(Dataset::fetch(sql, params));
}

} // namespace

void OpenQuery(DataSource *source, const QString &sql, const QVariantList &params)
{
    Q_ASSERT(source && source->dataset());
    ControlsDisabled off(source);
    reopen(source->dataset(), sql, params);
}

void OpenQuery(Dataset *dataset, const QString &sql, const QVariantList &params)
{
    Q_ASSERT(dataset);
    reopen(dataset, sql, params);
}

void OpenQueryTgl(DataSource *source, const QString &sql, const QVariantList &params,
                  const QDateEdit *tgl1, const QDateEdit *tgl2)
{
    QVariantList all = params;
    all << tgl1->date();
    if (tgl2)
        all << tgl2->date();
    OpenQuery(source, sql, all);
}

qint64 ExecQuery(const QString &sql, const QVariantList &params)
{
    return Connection::instance().exec(sql, params);
}

bool guarded(const std::function<void()> &action)
{
    try {
        action();
        if (Connection::instance().takeRecoveredCommit())
            Messages::information(QStringLiteral(
                "Koneksi ke server sempat terputus saat menyimpan; data tersimpan."));
        return true;
    } catch (const DbError &e) {
        Messages::databaseError(e);
        return false;
    }
}
