#pragma once
// The demo school in a fresh database with its session for 2026/2027;
// message boxes are answered here (confirmations by `answer`, file dialogs
// by `file`) and modal dialogs are shown and handed to `drive`.
#include "testdb.h"
#include "testcontext.h"

#include "data/connection.h"
#include "kit/messages.h"
#include "kit/modal.h"

#include <QDialog>
#include <QStringList>
#include <functional>

struct StudentFixture {
    TestDb db;
    TestContext context;
    QString answer = QStringLiteral("Yes");
    QString file;
    std::function<int(QDialog *)> drive;

    StudentFixture()
    {
        db.loadDemo();
        context.useSchool(QStringLiteral("DEMO"), QStringLiteral("2026/2027"));
        Messages::clearShown();
        Messages::setResponder([this](const Messages::Shown &s) -> QString {
            if (s.kind == Messages::Kind::Confirmation)
                return answer;
            if (s.kind == Messages::Kind::OpenFile)
                return file;
            return QString();
        });
        setModalRunner([this](QDialog *d) {
            d->show();
            return drive ? drive(d) : int(QDialog::Rejected);
        });
    }
    ~StudentFixture()
    {
        setModalRunner({});
        Messages::clearResponder();
    }

    static QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return Connection::instance().query(sql, params).scalar();
    }
    static qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return scalar(sql, params).toLongLong();
    }
    // Texts of the boxes of one kind shown so far.
    static QStringList shown(Messages::Kind kind) { return Messages::shownTexts(kind); }
    // The key of a class of the demo school by its display name.
    qint64 kelas(const QString &skelas) const
    {
        return scalar(QStringLiteral("select kode from qrskelas where kodesekolah = $1 and skelas = $2"),
                      {context.context().session.school, skelas}).toLongLong();
    }
    // Another school on the same server; gives its key.
    static qint64 addSchool(const QString &idproduct)
    {
        auto &c = Connection::instance();
        const QVariant yayasan =
            c.query(QStringLiteral("insert into tmyayasan (yayasan) values ('Yayasan Lain') returning kode")).scalar();
        return c.query(QStringLiteral("insert into tmsekolah (kodeyayasan, sekolah, idproduct) "
                                      "values ($1, 'Sekolah Lain', $2) returning kode"),
                       {yayasan, idproduct}).scalar().toLongLong();
    }
    // This year's placement of a student of the demo school by student number.
    qint64 periode(const QString &noinduk) const
    {
        return scalar(QStringLiteral("select kode from qrvsiswa where kodesekolah = $1 "
                                     "and kodethnpelajaran = $2 and noinduk = $3"),
                      {context.context().session.school, context.context().session.year, noinduk}).toLongLong();
    }
};
