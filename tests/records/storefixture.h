#pragma once
// The demo school in a fresh database for tests of stores without windows:
// its key, the year 2026/2027 and the column widths; and two clerks, each on
// a connection of its own, acting at the same instant.
#include "testdb.h"

#include "data/columnwidths.h"
#include "data/connection.h"

#include <QString>
#include <functional>
#include <latch>
#include <thread>

struct StoreFixture {
    TestDb db;
    qint64 school = 0;
    qint64 year = 0;

    StoreFixture()
    {
        db.loadDemo();
        ColumnWidths::load(Connection::instance());
        school = count(QStringLiteral("select kode from tmsekolah where idproduct = 'DEMO'"));
        year = count(QStringLiteral("select kode from tmthnpelajaran where thnpelajaran = '2026/2027'"));
    }

    static qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return Connection::instance().query(sql, params).scalar().toLongLong();
    }

    // Runs the action for clerks 0 and 1 at once; gives what they threw,
    // empty when neither did.
    QString asTwoClerks(const std::function<void(int clerk, Connection &own)> &action) const
    {
        QString errors[2];
        std::latch start(2);
        auto clerk = [&](int i) {
            try {
                Connection own(db.params());
                own.query(QStringLiteral("select 1"));   // connected before the race starts
                start.arrive_and_wait();
                action(i, own);
            } catch (const std::exception &e) {
                errors[i] = QString::fromUtf8(e.what());
            }
        };
        std::thread first(clerk, 0), second(clerk, 1);
        first.join();
        second.join();
        return errors[0] + errors[1];
    }
};
