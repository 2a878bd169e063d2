#pragma once
// Expressions inside report texts: "[frxidentitas.sekolah]", "[Line]",
// "[Date]", "[SUM(frxDBDataset1.debet - frxDBDataset1.kredit)]". A text is
// literal parts and bracketed expressions; each expression's value is
// formatted with the item's display format.
#include <QDate>
#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class ReportExpression {
public:
    // What an expression reads while a report is laid out.
    class Context {
    public:
        virtual ~Context() = default;
        virtual QVariant field(const QString &dataset, const QString &field) const = 0;
        virtual QVariant line() const = 0;
        virtual QDate today() const = 0;
        // Sum of the expression over the rows of the band's scope.
        virtual QVariant sum(const ReportExpression &expression) const = 0;
    };

    struct Node;

    ReportExpression() = default;
    // Grammar: sums and differences of products of primaries; a primary is a
    // number, a 'string', ( expr ), -primary, Line, Date, SUM(expr) or a field
    // written dataset.field, dataset."field" or <dataset."field">.
    static ReportExpression parse(const QString &text, QString *error = nullptr);

    bool isNull() const { return !m_root; }
    QVariant evaluate(const Context &context) const;
    // Every dataset.field the expression reads.
    QList<QPair<QString, QString>> fields() const;

private:
    explicit ReportExpression(std::shared_ptr<const Node> root) : m_root(std::move(root)) {}
    std::shared_ptr<const Node> m_root;
};

class ReportText {
public:
    ReportText() = default;
    // "Total : [SUM(ds.debet)]"; '[' starts an expression up to its matching ']'.
    static ReportText parse(const QString &text, QString *error = nullptr);

    bool isEmpty() const { return m_parts.isEmpty(); }
    QString render(const ReportExpression::Context &context, const QString &format,
                   const QLocale &locale = QLocale()) const;
    QList<QPair<QString, QString>> fields() const;

private:
    struct Segment {
        QString literal;
        ReportExpression expression;   // used when not null
    };
    QList<Segment> m_parts;
};
