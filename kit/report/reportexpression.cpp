/*
 * Parses the bracketed expressions in report texts into trees and computes them against a context.
 * ReportText::parse() cuts a text into literals and bracketed parts, and each bracketed part goes
 * through ReportExpression::parse() to the recursive-descent Parser. render() later evaluates the
 * trees, with the context supplying fields, line, date and sums. Trees do not change after
 * parsing, so copies share nodes and one parse can serve many renderings.
 */
#include "kit/report/reportexpression.h"

#include "kit/report/reportformat.h"

#include <cmath>

// Which members count depends on kind: value for Constant, dataset and field for Field, left alone
// for Negate and Sum, left and right for the four arithmetic kinds. Line and Today use none.
struct ReportExpression::Node {
    enum Kind { Constant, Field, Line, Today, Negate, Add, Subtract, Multiply, Divide, Sum };
    Kind kind = Constant;
    QVariant value;
    QString dataset, field;
    std::shared_ptr<const Node> left, right;
};

namespace {

using Node = ReportExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

// There is one method per precedence level: expression() takes + and -, term() takes * and /,
// primary() the rest, so 2+3*4 becomes 2+(3*4) = 14. After an error the methods may return null or
// incomplete nodes; parseAll() discards them, so they never reach evaluate().
class Parser {
public:
    explicit Parser(const QString &text) : m_s(text) {}

    NodePtr parseAll(QString *error)
    {
        NodePtr n = expression();
        skipSpace();
        // Text left over after a full expression is an error: "1 2" stops after 1 and reports
        // unexpected '2'.
        if (m_error.isEmpty() && m_pos < m_s.size())
            fail(QStringLiteral("unexpected '%1'").arg(m_s.mid(m_pos)));
        if (!m_error.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 in [%2]").arg(m_error, m_s);
            return nullptr;
        }
        return n;
    }

private:
    QString m_s;
    int m_pos = 0;
    QString m_error;

    void fail(const QString &why)
    {
        // The first error is kept, since later ones may merely follow from it.
        if (m_error.isEmpty())
            m_error = why;
    }
    void skipSpace()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }
    // Skips spaces even when c does not match, but consumes c only on a match, so callers can try
    // alternatives one after another.
    bool accept(QChar c)
    {
        skipSpace();
        if (m_pos < m_s.size() && m_s.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    static NodePtr binary(Node::Kind kind, NodePtr l, NodePtr r)
    {
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    NodePtr expression()
    {
        NodePtr n = term();
        // Folding to the left keeps the order of subtraction: 10-3-2 becomes (10-3)-2 = 5. term()
        // does the same for division.
        while (m_error.isEmpty()) {
            if (accept(QLatin1Char('+')))
                n = binary(Node::Add, n, term());
            else if (accept(QLatin1Char('-')))
                n = binary(Node::Subtract, n, term());
            else
                break;
        }
        return n;
    }

    NodePtr term()
    {
        NodePtr n = primary();
        while (m_error.isEmpty()) {
            if (accept(QLatin1Char('*')))
                n = binary(Node::Multiply, n, primary());
            else if (accept(QLatin1Char('/')))
                n = binary(Node::Divide, n, primary());
            else
                break;
        }
        return n;
    }

    QString identifier()
    {
        skipSpace();
        // A quoted name may hold spaces and signs that a bare one cannot. It runs to the next
        // quote; there is no escape for a quote inside.
        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('"')) {
            const int end = m_s.indexOf(QLatin1Char('"'), m_pos + 1);
            if (end < 0) {
                fail(QStringLiteral("unclosed quote"));
                return QString();
            }
            const QString id = m_s.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return id;
        }
        const int start = m_pos;
        while (m_pos < m_s.size()
               && (m_s.at(m_pos).isLetterOrNumber() || m_s.at(m_pos) == QLatin1Char('_')))
            ++m_pos;
        if (start == m_pos)
            fail(QStringLiteral("name expected"));
        return m_s.mid(start, m_pos - start);
    }

    NodePtr fieldRef(const QString &dataset)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Field;
        n->dataset = dataset;
        if (!accept(QLatin1Char('.')))
            fail(QStringLiteral("'.' expected after %1").arg(dataset));
        n->field = identifier();
        return n;
    }

    NodePtr primary()
    {
        skipSpace();
        if (m_pos >= m_s.size()) {
            fail(QStringLiteral("value expected"));
            return nullptr;
        }
        const QChar c = m_s.at(m_pos);
        if (accept(QLatin1Char('('))) {
            NodePtr n = expression();
            if (!accept(QLatin1Char(')')))
                fail(QStringLiteral("')' expected"));
            return n;
        }
        // Minus takes just the next primary, so -2*3 is (-2)*3.
        if (accept(QLatin1Char('-'))) {
            auto n = std::make_shared<Node>();
            n->kind = Node::Negate;
            n->left = primary();
            return n;
        }
        if (accept(QLatin1Char('<'))) {
            NodePtr n = fieldRef(identifier());
            if (!accept(QLatin1Char('>')))
                fail(QStringLiteral("'>' expected"));
            return n;
        }
        if (c == QLatin1Char('\'')) {
            const int end = m_s.indexOf(QLatin1Char('\''), m_pos + 1);
            if (end < 0) {
                fail(QStringLiteral("unclosed string"));
                return nullptr;
            }
            auto n = std::make_shared<Node>();
            n->value = m_s.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return n;
        }
        if (c.isDigit()) {
            const int start = m_pos;
            while (m_pos < m_s.size() && (m_s.at(m_pos).isDigit() || m_s.at(m_pos) == QLatin1Char('.')))
                ++m_pos;
            auto n = std::make_shared<Node>();
            const QString num = m_s.mid(start, m_pos - start);
            // The point decides the type: 15 becomes a 64-bit integer and can stay in integer
            // arithmetic, 15.0 becomes a double.
            n->value = num.contains(QLatin1Char('.')) ? QVariant(num.toDouble())
                                                      : QVariant(num.toLongLong());
            return n;
        }
        const QString id = identifier();
        if (!m_error.isEmpty())
            return nullptr;
        // SUM is a function only with '(' behind it. Otherwise the name is handled below, so a
        // dataset called Sum still works as Sum.total.
        if (id.compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0 && accept(QLatin1Char('('))) {
            auto n = std::make_shared<Node>();
            n->kind = Node::Sum;
            n->left = expression();
            if (!accept(QLatin1Char(')')))
                fail(QStringLiteral("')' expected after SUM"));
            return n;
        }
        skipSpace();
        // Looks without consuming, as fieldRef() accepts the '.' itself. Testing this before Line
        // and Date lets datasets carry those names too.
        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('.'))
            return fieldRef(id);
        auto n = std::make_shared<Node>();
        if (id.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
            n->kind = Node::Line;
        else if (id.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            n->kind = Node::Today;
        else
            fail(QStringLiteral("unknown name '%1'").arg(id));
        return n;
    }
};

bool isIntegral(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt
           || t == QMetaType::ULongLong;
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Arithmetic treats a missing value as 0 unless both sides are missing;
// '+' joins texts.
QVariant arithmetic(Node::Kind kind, const QVariant &a, const QVariant &b)
{
    if (isNullValue(a) && isNullValue(b))
        return QVariant();
    const bool text = a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString;
    if (text && kind == Node::Add)
        return a.toString() + b.toString();
    // Whole numbers stay in 64 bits, where a double would lose digits beyond 2^53. Division is
    // kept out so that 7/2 gives 3.5, which leaves Multiply as the default case.
    if ((isIntegral(a) || isNullValue(a)) && (isIntegral(b) || isNullValue(b)) && kind != Node::Divide) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        switch (kind) {
        case Node::Add: return x + y;
        case Node::Subtract: return x - y;
        default: return x * y;
        }
    }
    const double x = a.toDouble(), y = b.toDouble();
    switch (kind) {
    case Node::Add: return x + y;
    case Node::Subtract: return x - y;
    case Node::Multiply: return x * y;
    // Only Divide gets here. A divisor that is 0 or missing gives an empty value instead of
    // infinity.
    default: return y == 0 ? QVariant() : QVariant(x / y);
    }
}

// Goes left to right and keeps repeats. Fields inside SUM are included, because its argument hangs
// on left.
void collect(const NodePtr &n, QList<QPair<QString, QString>> &out)
{
    if (!n)
        return;
    if (n->kind == Node::Field)
        out.append({n->dataset, n->field});
    collect(n->left, out);
    collect(n->right, out);
}

} // namespace

ReportExpression ReportExpression::parse(const QString &text, QString *error)
{
    Parser p(text);
    return ReportExpression(p.parseAll(error));
}

QVariant ReportExpression::evaluate(const Context &ctx) const
{
    const Node *n = m_root.get();
    if (!n)
        return QVariant();
    switch (n->kind) {
    case Node::Constant: return n->value;
    case Node::Field: return ctx.field(n->dataset, n->field);
    case Node::Line: return ctx.line();
    case Node::Today: return ctx.today();
    // The argument is handed over unevaluated, so the context decides what it is evaluated over.
    case Node::Sum: return ctx.sum(ReportExpression(n->left));
    case Node::Negate: {
        const QVariant v = ReportExpression(n->left).evaluate(ctx);
        // A missing value stays missing here, unlike in arithmetic(), where 0 minus a missing
        // value gives 0.
        if (isNullValue(v))
            return v;
        return isIntegral(v) ? QVariant(-v.toLongLong()) : QVariant(-v.toDouble());
    }
    default:
        return arithmetic(n->kind, ReportExpression(n->left).evaluate(ctx),
                          ReportExpression(n->right).evaluate(ctx));
    }
}

QList<QPair<QString, QString>> ReportExpression::fields() const
{
    QList<QPair<QString, QString>> out;
    collect(m_root, out);
    return out;
}

ReportText ReportText::parse(const QString &text, QString *error)
{
    ReportText t;
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), pos);
        if (open < 0) {
            t.m_parts.append({text.mid(pos), {}});
            break;
        }
        if (open > pos)
            t.m_parts.append({text.mid(pos, open - pos), {}});
        // Counts nesting so that the part ends at the bracket matching the opening one. For "No
        // [Line]." open is 3 and close is 8, which gives "Line"; parsing goes on at 9 with the
        // literal ".".
        int depth = 0, close = -1;
        for (int i = open; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('['))
                ++depth;
            else if (text.at(i) == QLatin1Char(']') && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close < 0) {
            if (error)
                *error = QStringLiteral("unclosed '[' in \"%1\"").arg(text);
            return ReportText();
        }
        QString err;
        const ReportExpression e = ReportExpression::parse(text.mid(open + 1, close - open - 1), &err);
        if (e.isNull()) {
            if (error)
                *error = err;
            // Segments already collected are dropped too, so the caller gets either the whole text
            // or an empty one.
            return ReportText();
        }
        t.m_parts.append({QString(), e});
        pos = close + 1;
    }
    return t;
}

QString ReportText::render(const ReportExpression::Context &ctx, const QString &format,
                           const QLocale &locale) const
{
    QString out;
    // parse() stores a null expression only for literals, so isNull() tells the two apart. The
    // format applies to computed values; literals go out as written.
    for (const Segment &p : m_parts)
        out += p.expression.isNull() ? p.literal
                                     : ReportFormat::apply(p.expression.evaluate(ctx), format, locale);
    return out;
}

QList<QPair<QString, QString>> ReportText::fields() const
{
    QList<QPair<QString, QString>> out;
    // A literal's null expression has no fields, so it needs no test here.
    for (const Segment &p : m_parts)
        out += p.expression.fields();
    return out;
}
