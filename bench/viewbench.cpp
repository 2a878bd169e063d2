// Times the reads the windows make through the server's views against a
// hand-written "floor" query that computes the same rows straight from the
// tables, on a generated shared server (bench/generate.sql). Each pair is
// first checked to return the same rows; then both run alternately after a
// warm-up and the medians are printed with their ratio.
//
// Usage: viewbench [--runs N] [--max-ratio R] [--max-ms M] [--only VIEW]... [conninfo]
// The connection defaults to the PG* environment. Exit status 0 when every
// pair agrees and every view is within the ratio and the time, 1 otherwise.

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Parameters are bound as the program's Connection binds them: integers as
// int8, dates as date, text untyped.
constexpr Oid kInt8 = 20, kDate = 1082, kUntyped = 0;

// One bound value with the type it is announced as. The value is kept as text whatever the type,
// because Db::run sends parameters in text form; type 0 leaves the server to infer the type from
// the place where the parameter stands, as for barcode and nota.
struct Param {
    Oid type = kUntyped;
    std::string value;
};

using Params = std::map<std::string, Param>;

// One pair to check and time. Both statements get the same bound list, so $1, $2 and so on must
// mean the same in viewSql and floorSql, and the two must agree in column names, column types,
// column order and rows. Row order may differ, because rowsOf sorts before main compares.
struct Case {
    const char *read;      // what the window reads
    // Compared with the --only arguments as a whole string, so the two names in the case on the
    // amount available to deposit count as one. Several cases can share a view: --only qrpembukuan
    // runs both the day and the month of the cash book, and --only qrlaporantabungan runs three
    // cases.
    const char *view;      // the view it reads through
    // Names from pickParams; the name at index 0 becomes $1, the one at index 1 $2, and so on. The
    // reads whose floors use CLASS_CTE place the class fifth, since $5 is written into that text,
    // so an entry cannot be dropped from the middle of such a list without moving the class. The
    // same name may stand twice: the cash book of a day binds day as both $2 and $3.
    std::vector<std::string> params;
    const char *viewSql;
    // Computes the same columns with the parameters applied to the tables themselves. Money sums
    // are made in numeric and cast to float8 for the output: adding in float8 could leave 0.1 +
    // 0.2 as 0.30000000000000004, and the comparison is of the printed text.
    const char *floorSql;
};

// Owns one libpq connection for the whole run. Errors leave as exceptions, both from connecting
// and from run, so callers deal with results after success alone and main has a single place that
// reports failure.
class Db {
public:
    explicit Db(const std::string &conninfo) : m_conn(PQconnectdb(conninfo.c_str()))
    {
        // PQconnectdb hands back a connection object even when connecting failed, so the status
        // has to be tested, and the object holds the reason.
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_conn));
    }
    ~Db() { PQfinish(m_conn); }
    // A copy would hold the same PGconn, and the second destructor would finish a connection
    // already released.
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // Runs one statement with bound parameters; the result is fully fetched.
    PGresult *run(const std::string &sql, const std::vector<Param> &params) const
    {
        // Two parallel arrays in the order of params, which is the order of $1, $2 and so on.
        // values holds borrowed pointers, not copies, so params must not change before
        // PQexecParams returns.
        std::vector<const char *> values;
        std::vector<Oid> types;
        for (const Param &p : params) {
            values.push_back(p.value.c_str());
            types.push_back(p.type);
        }
        // The two null pointers leave out lengths and formats, which makes libpq take the
        // parameters as zero-terminated text; the final 0 asks for results in text form too.
        // rowsOf relies on that, as it joins the fields as strings. The statement is sent and
        // planned anew at each call, since nothing is prepared, so timeOnce measures planning as
        // well.
        PGresult *res = PQexecParams(m_conn, sql.c_str(), int(params.size()), types.data(),
                                     values.data(), nullptr, nullptr, 0);
        // A statement that succeeds without being able to return rows gives another status and is
        // refused here too. The message belongs to the result, so it is copied before PQclear
        // frees it. The statement is cut to 200 characters, enough to tell which read failed
        // without printing a floor of many lines.
        if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            std::string msg = PQresultErrorMessage(res);
            PQclear(res);
            throw std::runtime_error(msg + "in: " + sql.substr(0, 200));
        }
        // Ownership passes to the caller, who has to call PQclear once the fields have been read
        // or copied.
        return res;
    }

    // Fetches the first field of the first row as text, for pickParams. A query without rows, a
    // null field and a text of zero length are treated alike: the run stops with the query in the
    // message, because a benchmark on a missing school or class would time reads of nothing.
    std::string scalar(const std::string &sql, const std::vector<Param> &params = {}) const
    {
        PGresult *res = run(sql, params);
        // The value points into the result, and building a std::string from it makes a copy, so
        // PQclear can follow. The null test is needed because PQgetvalue returns a zero-length
        // text for null as well.
        std::string out = PQntuples(res) > 0 && !PQgetisnull(res, 0, 0) ? PQgetvalue(res, 0, 0) : "";
        PQclear(res);
        if (out.empty())
            throw std::runtime_error("no value for: " + sql);
        return out;
    }

private:
    PGconn *m_conn;
};

// Rows as text, one string per row, sorted: the views' own orders break ties
// differently from a floor's, so the comparison is of the row sets.
std::vector<std::string> rowsOf(PGresult *res)
{
    std::vector<std::string> rows;
    const int n = PQntuples(res), cols = PQnfields(res);
    for (int r = 0; r < n; ++r) {
        std::string row;
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                row += " | ";
            // Null gets a visible mark of its own, since PQgetvalue would show it as zero-length
            // text. A view giving null where the floor gives blank text is then reported as a
            // difference.
            row += PQgetisnull(res, r, c) ? "<null>" : PQgetvalue(res, r, c);
        }
        rows.push_back(row);
    }
    // Duplicates are kept, so repeats matter too: a, a, b against a, b, b differs at the second
    // place.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Describes the result's columns in order, each as name and type OID, such as tgl:1082 for a date
// or kode:20 for an int8. It catches what rowsOf cannot: 5 as int4 and 5 as int8 print alike, and
// a renamed column may hold the same text. It also works on a result without rows, which still
// carries its columns.
std::vector<std::string> columnsOf(PGresult *res)
{
    std::vector<std::string> cols;
    for (int c = 0; c < PQnfields(res); ++c)
        cols.push_back(std::string(PQfname(res, c)) + ":" + std::to_string(PQftype(res, c)));
    return cols;
}

// Measures one full call in milliseconds as the client sees it: sending the statement, parsing,
// planning, running and receiving the rows, since run returns after the result has arrived whole.
// PQclear comes after the second clock reading, so freeing the rows is left out. A failing
// statement throws from run and ends the benchmark.
double timeOnce(const Db &db, const std::string &sql, const std::vector<Param> &params)
{
    const auto start = std::chrono::steady_clock::now();
    PGresult *res = db.run(sql, params);
    const auto end = std::chrono::steady_clock::now();
    PQclear(res);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Takes the vector by value, so sorting leaves the caller's measurements in the order they were
// made. With 31 values the result is the one at index 15, with 15 before it and 15 after; with an
// even count it is the mean of the middle two, so 1, 2, 4 and 10 give 3. The list must not be
// empty. A single slow run hardly moves the result, unlike a mean.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The realistic values the reads are made with: the school in the middle of
// the keys, its busiest year, the class in the middle of its keys, its first
// type of each kind, the latest month paid, the busiest day and cashier, a
// student in the middle of the class and that student's latest receipt.
Params pickParams(const Db &db)
{
    // Filled from top to bottom: later picks use earlier ones, so the order of the put calls
    // matters. A pick without a result throws out of scalar and ends the run, which means the
    // database has to hold matching data for the whole list even when --only selects one case.
    Params p;
    // Runs one pick. The names in uses are looked up in p and bound as $1, $2 in the order given,
    // and the first field of the result is stored under name. at() throws if a name has not been
    // picked yet, where operator[] would quietly bind a blank value. The type given is the one
    // later statements bind the value with. The paid item guards itself with coalesce to 0, since
    // a placement without per-item payments would otherwise give null and stop the run.
    auto put = [&](const char *name, Oid type, const std::string &sql, std::vector<std::string> uses = {}) {
        std::vector<Param> bound;
        for (const std::string &u : uses)
            bound.push_back(p.at(u));
        p[name] = {type, db.scalar(sql, bound)};
    };
    // The offset is half the row count, cut to a whole number: 5 schools give offset 2, the third
    // in order of kode, and 1 school gives offset 0. It stays below the row count unless the table
    // is empty.
    put("school", kInt8, "select kode from tmsekolah order by kode "
                         "offset (select count(*) / 2 from tmsekolah) limit 1");
    // Counts placements per year and takes the fullest; with equal counts the higher code wins, so
    // repeated runs on the same data pick the same year.
    put("year", kInt8, "select kodethnpelajaran from tperiode where kodesekolah = $1 "
                       "group by 1 order by count(*) desc, 1 desc limit 1", {"school"});
    // The same middle pick within the school, with the school filter repeated in the count so that
    // the offset fits the filtered rows. The class is taken from tskelas without regard to the
    // year; the placement pick further down needs an active placement of the chosen year in it.
    put("class", kInt8, "select kode from tskelas where kodesekolah = $1 order by kode "
                        "offset (select count(*) / 2 from tskelas where kodesekolah = $1) limit 1",
        {"school"});
    // min without a group by yields one row even when nothing matches, holding null if the school
    // has no such type. scalar refuses the null, so the run ends here instead of binding an
    // unusable type.
    put("monthly", kInt8, "select min(kode) from tmjenispembayaran where kodesekolah = $1 and isbulanan",
        {"school"});
    put("installment", kInt8,
        "select min(kode) from tmjenispembayaran where kodesekolah = $1 and isangsuran", {"school"});
    put("peritem", kInt8, "select min(kode) from tmjenispembayaran where kodesekolah = $1 and isperitem",
        {"school"});
    // Fees are kept per pair of kodekelas and kodejurusan, not per class, so tskelas translates
    // the class into its pair. The lowest item code set for that pair, the year and the per-item
    // type is taken; classes that share the pair share the item.
    put("item", kInt8,
        "select min(s.kodeuraianpembayaran) from tspembayaran s join tskelas k "
        "on k.kodekelas = s.kodekelas and k.kodejurusan = s.kodejurusan "
        "where s.kodesekolah = $1 and s.kodethnpelajaran = $2 and k.kode = $3 "
        "and s.kodejenispembayaran = $4",
        {"school", "year", "class", "peritem"});
    // The highest month code with a payment line of the monthly type in the year. The recap floor
    // shows the codes as running from 1 for July to 12 for June, so with lines in 1, 5 and 7 the
    // pick is 7, January, which comes after November in that order.
    put("month", kInt8,
        "select max(d.kodebulan) from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
        "where h.kodesekolah = $1 and h.kodethnpelajaran = $2 and d.kodejenispembayaran = $3",
        {"school", "year", "monthly"});
    // Counts receipts per day over the whole of the school's data, not the chosen year, and
    // prefers the earlier day on a tie. The month around this day then sets the range of the
    // monthly reports.
    put("day", kDate, "select tgl from tmtransaksi where kodesekolah = $1 group by tgl "
                      "order by count(*) desc, tgl limit 1", {"school"});
    // The first cast tells the server that $1 is a date, and the second turns the truncated
    // timestamp back into one, so that the text fits the date type it is bound with later.
    put("from", kDate, "select date_trunc('month', $1::date)::date", {"day"});
    // Goes to the first of the month, adds a month and takes a day off, which gives the last day
    // whatever the month's length: 14 April leads to 1 April, 1 May and then 30 April. The reads
    // use tgl <= this value, so the last day is included.
    put("to", kDate, "select (date_trunc('month', $1::date) + interval '1 month - 1 day')::date", {"day"});
    // The kodeuser with the largest number of receipts in the school and year, the lower code on a
    // tie. The three reads of collected and deposited amounts filter by this user.
    put("cashier", kInt8, "select kodeuser from tmtransaksi where kodesekolah = $1 and kodethnpelajaran = $2 "
                          "group by 1 order by count(*) desc, 1 limit 1", {"school", "year"});
    // Takes the middle active placement of the class in the year. The count inside the offset has
    // the same four conditions as the outer query; if they differed, the offset could run past the
    // last row or miss the middle. It gives the reads of one student their starting point:
    // student, barcode, paiditem and nota are derived from it.
    put("placement", kInt8, "select kode from tperiode where kodesekolah = $1 and kodethnpelajaran = $2 "
                            "and kodeskelas = $3 and isaktif order by kode "
                            "offset (select count(*) / 2 from tperiode where kodesekolah = $1 "
                            "and kodethnpelajaran = $2 and kodeskelas = $3 and isaktif) limit 1",
        {"school", "year", "class"});
    put("student", kInt8, "select kodesiswa from tperiode where kode = $1", {"placement"});
    put("barcode", kUntyped, "select barcode from tsiswa where kode = $1", {"student"});
    // The per-item item the student paid last, for the item's payment history.
    put("paiditem", kInt8, "select coalesce(max(d.kodeuraianpembayaran), 0) from tmtransaksi h "
                           "join tdtransaksi d on d.kodemtransaksi = h.kode "
                           "where h.kodeperiode = $1 and d.kodejenispembayaran = $2",
        {"placement", "peritem"});
    // Adding the day back makes the range exactly one year with both ends included: 30 April gives
    // 1 May of the year before.
    put("yearfrom", kDate, "select ($1::date - interval '1 year' + interval '1 day')::date", {"to"});
    // The student of the school with the largest number of savings rows, the lower code on a tie.
    // It is picked apart from student, who may have no savings at all, so that the yearly
    // statement reads an account that is in use. barcode stands in the group by because it is
    // selected next to the grouping.
    put("saver", kUntyped, "select s.barcode from tsiswa s join ttabungan t on t.kodesiswa = s.kode "
                           "where s.kodesekolah = $1 group by s.kode, s.barcode "
                           "order by count(*) desc, s.kode limit 1", {"school"});
    // The newest receipt of the placement, by date and then by code where several share the day. A
    // placement without receipts ends the run. The two receipt reads search by this number alone,
    // without the school.
    put("nota", kUntyped, "select nota from tmtransaksi where kodeperiode = $1 "
                          "order by tgl desc, kode desc limit 1", {"placement"});
    return p;
}

// The school cash book of a date range as its windows read it ($1 the
// school, $2 and $3 the dates), and the same rows from the tables.
#define CASH_BOOK_VIEW                                                                         \
    "select kode, tgl, nota, ket3, debet, kredit, ismasuk, ispembayaran as kept, "             \
    "kodeuser, namauser from qrpembukuan where kodesekolah = $1 "                              \
    "and tgl >= $2 and tgl <= $3 order by tgl, nota, kode"
#define CASH_BOOK_FLOOR                                                                        \
    "select * from ( "                                                                         \
    "select b.kode, b.tgl, b.nota::text as nota, b.ket3, "                                     \
    "       round(coalesce(b.debet, 0)::numeric, 2)::float8 as debet, "                        \
    "       round(coalesce(b.kredit, 0)::numeric, 2)::float8 as kredit, b.ismasuk, "           \
    "       b.ispembayaran as kept, b.kodeuser, u.nama as namauser "                           \
    "from tpembukuan b left join tuser u on u.kode = b.kodeuser "                              \
    "where b.kodesekolah = $1 and b.tgl >= $2 and b.tgl <= $3 "                                \
    "union all "                                                                               \
    "select -d.kode, h.tgl, h.nota::text, coalesce(nullif(d.ket4, ''), nullif(d.ket3, ''), d.ket1), " \
    "       round(coalesce(d.debet, 0)::numeric, 2)::float8, 0::float8, true, true, h.kodeuser, u.nama " \
    "from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "                      \
    "left join tuser u on u.kode = h.kodeuser "                                                \
    "where h.kodesekolah = $1 and h.tgl >= $2 and h.tgl <= $3 and h.isprint) r "               \
    "order by tgl, nota, kode"

// The class's display name, as the views make it.
#define SKELAS "concat_ws(' ', nullif(btrim(l.kelas), ''), nullif(btrim(j.jurusan), ''), " \
               "nullif(btrim(r.ruang), ''))::text"
// Names the class given as $5 once, in a CTE that fees and result rows join to. The left joins
// keep the class when a part of its name is missing, and concat_ws skips null parts, so a blank
// ruang leaves no stray space: X and A give "X A". The text ends with a comma and so must be
// followed by another CTE; SKELAS inside it expects the aliases l, j and r.
#define CLASS_CTE                                                                          \
    "c as (select k.kode, k.kodekelas, k.kodejurusan, " SKELAS " as skelas "               \
    "      from tskelas k left join tmkelas l on l.kode = k.kodekelas "                   \
    "      left join tmjurusan j on j.kode = k.kodejurusan "                              \
    "      left join tmruang r on r.kode = k.koderuang where k.kode = $5), "

// The savings report as the window reads it: the class shown is the
// student's placement in the school, this year's first.
#define SAVINGS_CLASS(row, classes)                                                         \
    "left join (select distinct on (p.kodesiswa) p.kodesiswa, p.kodeskelas from tperiode p " \
    "    where p.kodesekolah = $1 "                                                         \
    "    order by p.kodesiswa, p.kodethnpelajaran = $2 desc, p.kode desc) c "                \
    "    on c.kodesiswa = " row ".kodesiswa "                                               \
    "left join (" classes ") k on k.kode = c.kodeskelas "
// Fits SAVINGS_CLASS with the alias l and the class names of qrskelas. SAVINGS_CLASS picks one
// placement per student with distinct on: a placement in year $2 sorts first, then the highest
// code. With placement 10 in that year and 15 in another, 10 is taken; without one in that year,
// 15. The year thus decides the class shown and does not limit the rows, which $1, $3 and $4 do.
// Students without a placement in the school keep their rows, with a null class.
#define SAVINGS_REPORT_VIEW                                                                 \
    "select l.kode, l.kodesiswa, l.tgl, l.nota, l.noinduk, l.nama, k.skelas, l.ket, l.debet, l.kredit, " \
    "       l.petugas, l.kodeuser from qrlaporantabungan l "                               \
    SAVINGS_CLASS("l", "select kode, skelas from qrskelas where kodesekolah = $1")         \
    "where l.kodesekolah = $1 and l.tgl >= $3 and l.tgl <= $4 order by l.tgl, l.kode"
// Builds m from savings rows and from printed receipts with kodemelalui 2, which enter as a kredit
// equal to the sum of their lines, or 0 without lines. Receipts carry the negated code. offset 0
// keeps the planner from merging the lateral subquery into the outer query, so ttabungan is read
// per student of the school. The class names are put together with SKELAS as in CLASS_CTE, but for
// the whole school, since the report is not limited to one class.
#define SAVINGS_REPORT_FLOOR                                                                \
    "with m as (select t.kode, t.kodesiswa, t.tgl, t.nota, s.noinduk, s.nama, t.ket, "      \
    "       round(coalesce(t.debet, 0)::numeric, 2)::float8 as debet, "                     \
    "       round(coalesce(t.kredit, 0)::numeric, 2)::float8 as kredit, u.nama as petugas, t.kodeuser " \
    "    from tsiswa s cross join lateral (select * from ttabungan t where t.kodesiswa = s.kode " \
    "        and t.tgl >= $3 and t.tgl <= $4 offset 0) t left join tuser u on u.kode = t.kodeuser " \
    "    where s.kodesekolah = $1 "                                                          \
    "    union all "                                                                        \
    "    select -h.kode, p.kodesiswa, h.tgl, h.nota, s.noinduk, s.nama, 'Pembayaran Nota ' || h.nota, " \
    "       0::float8, round(coalesce((select sum(d.debet::numeric) from tdtransaksi d "     \
    "                                  where d.kodemtransaksi = h.kode), 0), 2)::float8, u.nama, h.kodeuser " \
    "    from tmtransaksi h join tperiode p on p.kode = h.kodeperiode "                     \
    "    left join tsiswa s on s.kode = p.kodesiswa left join tuser u on u.kode = h.kodeuser " \
    "    where h.kodesekolah = $1 and h.tgl >= $3 and h.tgl <= $4 and h.isprint and h.kodemelalui = 2) " \
    "select m.kode, m.kodesiswa, m.tgl, m.nota, m.noinduk, m.nama, k.skelas, m.ket, m.debet, m.kredit, " \
    "       m.petugas, m.kodeuser from m "                                                  \
    SAVINGS_CLASS("m", "select k.kode, " SKELAS " as skelas from tskelas k "                 \
                  "left join tmkelas l on l.kode = k.kodekelas left join tmjurusan j on j.kode = k.kodejurusan " \
                  "left join tmruang r on r.kode = k.koderuang where k.kodesekolah = $1")  \
    "order by m.tgl, m.kode"

// The class's placements, fees, discounts (month 0) and dues of one
// installment type ($3): shared by the installment arrears and recap floors.
#define INSTALLMENT_DUE_CTES                                                                \
    "with p as (select kode, kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas from tperiode " \
    "           where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $5), "  \
    CLASS_CTE                                                                             \
    "fee as (select s.kodeuraianpembayaran, round(sum(s.besar::numeric), 2) as besar "     \
    "        from c join tspembayaran s on s.kodesekolah = $1 and s.kodethnpelajaran = $2 " \
    "         and s.kodekelas = c.kodekelas and s.kodejurusan = c.kodejurusan "           \
    "         and s.kodejenispembayaran = $3 "                                            \
    "        where s.ispembayaran and s.kodeuraianpembayaran is not null group by 1), "   \
    "pot as (select t.kodeperiode, t.kodeuraianpembayaran, round(coalesce(sum(t.besar::numeric), 0) " \
    "               - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan "             \
    "        from p join tpotongan t on t.kodeperiode = p.kode "                          \
    "        where t.kodejenispembayaran = $3 and t.kodebulan = 0 group by 1, 2), "       \
    "due as (select p.kode, sum(f.besar) as besar, sum(coalesce(t.potongan, 0)) as potongan, " \
    "               sum(greatest(f.besar - coalesce(t.potongan, 0), 0)) as totalbayar "   \
    "        from p cross join fee f left join pot t on t.kodeperiode = p.kode "          \
    "         and t.kodeuraianpembayaran = f.kodeuraianpembayaran group by p.kode), "

// Installment sums of the recaps: what was paid as installment 1 to 12.
#define ANGSURAN_SUM(n) "sum(d.debet::numeric) filter (where d.angsuranke = " #n ") as a" #n
// Twelve sums over the same group, told apart by filter; ANGSURAN_SUM(3) becomes a sum over the
// lines with angsuranke 3, named a3. A line with a number outside 1 to 12 enters dibayar but none
// of these columns. The query around it needs tdtransaksi as d, and since the text has no comma at
// either end, the user adds the one in front.
#define ANGSURAN_SUMS                                                                       \
    ANGSURAN_SUM(1) ", " ANGSURAN_SUM(2) ", " ANGSURAN_SUM(3) ", " ANGSURAN_SUM(4) ", "     \
    ANGSURAN_SUM(5) ", " ANGSURAN_SUM(6) ", " ANGSURAN_SUM(7) ", " ANGSURAN_SUM(8) ", "     \
    ANGSURAN_SUM(9) ", " ANGSURAN_SUM(10) ", " ANGSURAN_SUM(11) ", " ANGSURAN_SUM(12) " "
// Reads the sum of the same number from the CTE joined as x, so the alias a3 here must match
// ANGSURAN_SUM(3). A placement that has paid nothing has no row in that CTE; the left join then
// gives null, and coalesce turns it into 0 before rounding.
#define ANGSURAN_COLUMN(n) "round(coalesce(x.a" #n ", 0), 2)::float8 as angsuran" #n
// Expands to angsuran1 to angsuran12 in that order, which matters because columnsOf compares by
// position. Both recap floors with installments use it together with ANGSURAN_SUMS: one writes it
// into its own select list, the per-item one hands it to PERITEM_FLOOR. The two macros belong
// together, since a column without its sum would name an unknown field of x.
#define ANGSURAN_COLUMNS                                                                    \
    ANGSURAN_COLUMN(1) ", " ANGSURAN_COLUMN(2) ", " ANGSURAN_COLUMN(3) ", "                 \
    ANGSURAN_COLUMN(4) ", " ANGSURAN_COLUMN(5) ", " ANGSURAN_COLUMN(6) ", "                 \
    ANGSURAN_COLUMN(7) ", " ANGSURAN_COLUMN(8) ", " ANGSURAN_COLUMN(9) ", "                 \
    ANGSURAN_COLUMN(10) ", " ANGSURAN_COLUMN(11) ", " ANGSURAN_COLUMN(12) " "

// One item of a per-item or voluntary type for the placements of a class: a
// row where the class's settings name the item or the placement has paid it.
#define PERITEM_FLOOR(where, sums, columns)                                                  \
    "with p as (select kode, kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas from tperiode " \
    "           where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $5), "       \
    CLASS_CTE                                                                                \
    "fee as (select round(coalesce(sum(s.besar::numeric), 0), 2) as besar, count(*) as n "   \
    "        from c join tspembayaran s on s.kodesekolah = $1 and s.kodethnpelajaran = $2 "  \
    "         and s.kodekelas = c.kodekelas and s.kodejurusan = c.kodejurusan "              \
    "         and s.kodejenispembayaran = $3 and s.kodeuraianpembayaran = $4 "               \
    "        where s.ispembayaran), "                                                        \
    "pot as (select t.kodeperiode, round(coalesce(sum(t.besar::numeric), 0) "                \
    "               - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan "                \
    "        from p join tpotongan t on t.kodeperiode = p.kode "                             \
    "        where t.kodejenispembayaran = $3 and t.kodeuraianpembayaran = $4 "              \
    "          and t.kodebulan = 0 group by 1), "                                            \
    "paid as (select h.kodeperiode, round(coalesce(sum(d.debet::numeric), 0), 2) as dibayar" sums \
    "         from p join tmtransaksi h on h.kodeperiode = p.kode "                          \
    "         join tdtransaksi d on d.kodemtransaksi = h.kode "                              \
    "         where d.kodejenispembayaran = $3 and d.kodeuraianpembayaran = $4 group by 1), " \
    "u as (select p.kode, f.besar, coalesce(t.potongan, 0) as potongan, "                    \
    "             greatest(f.besar - coalesce(t.potongan, 0), 0) as totalbayar "             \
    "      from p cross join fee f left join pot t on t.kodeperiode = p.kode) "              \
    "select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama, c.skelas, p.kodeskelas, " \
    "       y.kode as kodejenispembayaran, y.jenispembayaran, u.besar::float8 as besar, "    \
    "       u.potongan::float8 as potongan, u.totalbayar::float8 as totalbayar, "            \
    "       coalesce(x.dibayar, 0)::float8 as dibayar, "                                     \
    "       case when y.issukarela and not coalesce(y.isperitem, false) "                     \
    "            then greatest(u.totalbayar - coalesce(x.dibayar, 0), 0) "                   \
    "            else u.totalbayar - coalesce(x.dibayar, 0) end::float8 as tunggakan, "      \
    "       i.kode as kodeuraianpembayaran, i.uraianpembayaran " columns                     \
    "from p join tmjenispembayaran y on y.kode = $3 and y.kodesekolah = $1 "                 \
    " and (y.isperitem or y.issukarela) "                                                    \
    "join u on u.kode = p.kode cross join fee f "                                            \
    "left join tmuraianpembayaran i on i.kode = $4 "                                         \
    "left join tsiswa s on s.kode = p.kodesiswa left join c on true "                       \
    "left join paid x on x.kodeperiode = p.kode "                                            \
    "where (f.n > 0 or x.kodeperiode is not null) " where

// One placement ($1) with its class's display name: the per-student floors.
#define STUDENT_CTES                                                                        \
    "with p as (select kode, kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas from tperiode " \
    "           where kode = $1), "                                                         \
    "c as (select k.kode, k.kodekelas, k.kodejurusan, " SKELAS " as skelas "                \
    "      from p join tskelas k on k.kode = p.kodeskelas left join tmkelas l on l.kode = k.kodekelas " \
    "      left join tmjurusan j on j.kode = k.kodejurusan "                                \
    "      left join tmruang r on r.kode = k.koderuang), "                                  \
    "fee as (select s.kodeuraianpembayaran, round(sum(s.besar::numeric), 2) as besar "      \
    "        from p join c on true join tspembayaran s on s.kodesekolah = p.kodesekolah "   \
    "         and s.kodethnpelajaran = p.kodethnpelajaran and s.kodekelas = c.kodekelas "   \
    "         and s.kodejurusan = c.kodejurusan and s.kodejenispembayaran = $2 "            \
    "        where s.ispembayaran and s.kodeuraianpembayaran is not null group by 1), "     \
    "pot as (select t.kodeuraianpembayaran, round(coalesce(sum(t.besar::numeric), 0) "      \
    "               - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan "               \
    "        from tpotongan t where t.kodeperiode = $1 and t.kodejenispembayaran = $2 "     \
    "         and t.kodebulan = 0 group by 1), "

// The pairs in the order they are run and printed. The floors for dues share one calculation: fee
// sums the amounts set for the class, pot is besar less tambahan, totalbayar is the fee less pot
// but not below 0, and paid sums the payment lines. With a fee of 100, a besar of 30 and a
// tambahan of 5 in tpotongan, potongan is 25 and totalbayar 75; after a payment of 50, tunggakan
// is 25. The monthly arrears take the tpotongan rows of month $4, the installment and per-item
// dues those with kodebulan 0.
const std::vector<Case> &cases()
{
    // Static, so the list is built at the first call and the reference returned stays valid. The
    // longest floor, for bill rows, puts monthly dues in their own month and installment and
    // per-item dues in month 1, where they appear if $4 is at least 1. It drops items with nothing
    // owed before summing per placement and month, so an overpaid item does not lower the rest: 50
    // owed on one and 20 overpaid on another make 50, not 30.
    static const std::vector<Case> all = {
        {"arrears of a class, monthly", "qrtunggakanbulanan",
         {"school", "year", "monthly", "month", "class"},
         "select * from qrtunggakanbulanan where kodesekolah = $1 and kodethnpelajaran = $2 "
         "and kodejenispembayaran = $3 and kodebulan = $4 and kodeskelas = $5 and tunggakan > 0 "
         "order by nama",
         "with p as (select kode, kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas from tperiode "
         "           where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $5), "
         CLASS_CTE
         "fee as (select s.kodeuraianpembayaran, round(sum(s.besar::numeric), 2) as besar "
         "        from c join tspembayaran s on s.kodesekolah = $1 and s.kodethnpelajaran = $2 "
         "         and s.kodekelas = c.kodekelas and s.kodejurusan = c.kodejurusan "
         "         and s.kodejenispembayaran = $3 "
         "        where s.ispembayaran and s.kodeuraianpembayaran is not null group by 1), "
         "pot as (select t.kodeperiode, t.kodeuraianpembayaran, round(coalesce(sum(t.besar::numeric), 0) "
         "               - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan "
         "        from p join tpotongan t on t.kodeperiode = p.kode "
         "        where t.kodejenispembayaran = $3 and t.kodebulan = $4 group by 1, 2), "
         "due as (select p.kode, sum(f.besar) as besar, sum(coalesce(t.potongan, 0)) as potongan, "
         "               sum(greatest(f.besar - coalesce(t.potongan, 0), 0)) as totalbayar "
         "        from p cross join fee f left join pot t on t.kodeperiode = p.kode "
         "         and t.kodeuraianpembayaran = f.kodeuraianpembayaran group by p.kode), "
         "paid as (select h.kodeperiode, round(sum(d.debet::numeric), 2) as dibayar "
         "         from p join tmtransaksi h on h.kodeperiode = p.kode "
         "         join tdtransaksi d on d.kodemtransaksi = h.kode "
         "         where d.kodejenispembayaran = $3 and d.kodebulan = $4 group by 1) "
         "select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama, c.skelas, p.kodeskelas, "
         "       y.kode as kodejenispembayaran, y.jenispembayaran, "
         "       coalesce(u.besar, 0)::float8 as besar, coalesce(u.potongan, 0)::float8 as potongan, "
         "       coalesce(u.totalbayar, 0)::float8 as totalbayar, coalesce(x.dibayar, 0)::float8 as dibayar, "
         "       (coalesce(u.totalbayar, 0) - coalesce(x.dibayar, 0))::float8 as tunggakan, b.kode as kodebulan "
         "from p join tmjenispembayaran y on y.kode = $3 and y.kodesekolah = $1 and y.isbulanan "
         "join tmbulan b on b.kode = $4 "
         "left join tsiswa s on s.kode = p.kodesiswa left join c on true "
         "left join due u on u.kode = p.kode left join paid x on x.kodeperiode = p.kode "
         "where coalesce(u.totalbayar, 0) - coalesce(x.dibayar, 0) > 0 order by s.nama"},

        {"arrears of a class, installment", "qrtunggakanangsuran",
         {"school", "year", "installment", "", "class"},
         "select * from qrtunggakanangsuran where kodesekolah = $1 and kodethnpelajaran = $2 "
         "and kodejenispembayaran = $3 and kodeskelas = $5 and tunggakan > 0 order by nama",
         INSTALLMENT_DUE_CTES
         "paid as (select h.kodeperiode, round(sum(d.debet::numeric), 2) as dibayar "
         "         from p join tmtransaksi h on h.kodeperiode = p.kode "
         "         join tdtransaksi d on d.kodemtransaksi = h.kode "
         "         where d.kodejenispembayaran = $3 group by 1) "
         "select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama, c.skelas, p.kodeskelas, "
         "       y.kode as kodejenispembayaran, y.jenispembayaran, "
         "       coalesce(u.besar, 0)::float8 as besar, coalesce(u.potongan, 0)::float8 as potongan, "
         "       coalesce(u.totalbayar, 0)::float8 as totalbayar, coalesce(x.dibayar, 0)::float8 as dibayar, "
         "       (coalesce(u.totalbayar, 0) - coalesce(x.dibayar, 0))::float8 as tunggakan "
         "from p join tmjenispembayaran y on y.kode = $3 and y.kodesekolah = $1 and y.isangsuran "
         "left join tsiswa s on s.kode = p.kodesiswa left join c on true "
         "left join due u on u.kode = p.kode left join paid x on x.kodeperiode = p.kode "
         "where coalesce(u.totalbayar, 0) - coalesce(x.dibayar, 0) > 0 order by s.nama"},

        {"arrears of a class, per item", "qrtunggakanperitem",
         {"school", "year", "peritem", "item", "class"},
         "select * from qrtunggakanperitem where kodesekolah = $1 and kodethnpelajaran = $2 "
         "and kodejenispembayaran = $3 and kodeuraianpembayaran = $4 and kodeskelas = $5 "
         "and tunggakan > 0 order by nama",
         PERITEM_FLOOR("and coalesce(u.totalbayar, 0) - coalesce(x.dibayar, 0) > 0 ", "", "") " order by s.nama"},

        {"recap of a class, monthly", "qrrekapbulanan",
         {"school", "year", "monthly", "", "class"},
         "select * from qrrekapbulanan where kodesekolah = $1 and kodethnpelajaran = $2 "
         "and kodejenispembayaran = $3 and kodeskelas = $5",
         "with p as (select kode, kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas from tperiode "
         "           where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $5), "
         CLASS_CTE
         "paid as (select h.kodeperiode, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 1) as b1, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 2) as b2, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 3) as b3, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 4) as b4, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 5) as b5, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 6) as b6, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 7) as b7, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 8) as b8, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 9) as b9, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 10) as b10, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 11) as b11, "
         "         sum(d.debet::numeric) filter (where d.kodebulan = 12) as b12 "
         "         from p join tmtransaksi h on h.kodeperiode = p.kode "
         "         join tdtransaksi d on d.kodemtransaksi = h.kode "
         "         where d.kodejenispembayaran = $3 group by 1) "
         "select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk::text as noinduk, s.nama::text as nama, "
         "       c.skelas, p.kodeskelas, y.kode as kodejenispembayaran, "
         "       round(coalesce(x.b1, 0), 2)::float8 as juli, round(coalesce(x.b2, 0), 2)::float8 as agustus, "
         "       round(coalesce(x.b3, 0), 2)::float8 as september, round(coalesce(x.b4, 0), 2)::float8 as oktober, "
         "       round(coalesce(x.b5, 0), 2)::float8 as november, round(coalesce(x.b6, 0), 2)::float8 as desember, "
         "       round(coalesce(x.b7, 0), 2)::float8 as januari, round(coalesce(x.b8, 0), 2)::float8 as februari, "
         "       round(coalesce(x.b9, 0), 2)::float8 as maret, round(coalesce(x.b10, 0), 2)::float8 as april, "
         "       round(coalesce(x.b11, 0), 2)::float8 as mei, round(coalesce(x.b12, 0), 2)::float8 as juni "
         "from p join tmjenispembayaran y on y.kode = $3 and y.kodesekolah = $1 and y.isbulanan "
         "left join tsiswa s on s.kode = p.kodesiswa left join c on true "
         "left join paid x on x.kodeperiode = p.kode order by s.nama, p.kode"},

        {"recap of a class, installment", "qrrekapangsuran",
         {"school", "year", "installment", "", "class"},
         "select * from qrrekapangsuran where kodesekolah = $1 and kodethnpelajaran = $2 "
         "and kodejenispembayaran = $3 and kodeskelas = $5 order by nama",
         INSTALLMENT_DUE_CTES
         "paid as (select h.kodeperiode, round(sum(d.debet::numeric), 2) as dibayar, " ANGSURAN_SUMS
         "         from p join tmtransaksi h on h.kodeperiode = p.kode "
         "         join tdtransaksi d on d.kodemtransaksi = h.kode "
         "         where d.kodejenispembayaran = $3 group by 1) "
         "select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama, c.skelas, p.kodeskelas, "
         "       y.kode as kodejenispembayaran, y.jenispembayaran, "
         "       coalesce(u.besar, 0)::float8 as besar, coalesce(u.potongan, 0)::float8 as potongan, "
         "       coalesce(u.totalbayar, 0)::float8 as totalbayar, coalesce(x.dibayar, 0)::float8 as dibayar, "
         "       (coalesce(u.totalbayar, 0) - coalesce(x.dibayar, 0))::float8 as tunggakan, " ANGSURAN_COLUMNS
         "from p join tmjenispembayaran y on y.kode = $3 and y.kodesekolah = $1 and y.isangsuran "
         "left join tsiswa s on s.kode = p.kodesiswa left join c on true "
         "left join due u on u.kode = p.kode left join paid x on x.kodeperiode = p.kode order by s.nama"},

        {"recap of a class, per item", "qrrekapperitem",
         {"school", "year", "peritem", "item", "class"},
         "select * from qrrekapperitem where kodesekolah = $1 and kodethnpelajaran = $2 "
         "and kodejenispembayaran = $3 and kodeuraianpembayaran = $4 and kodeskelas = $5 order by nama",
         PERITEM_FLOOR("", ", " ANGSURAN_SUMS, ", " ANGSURAN_COLUMNS) " order by s.nama"},

        {"bill rows of a class", "qrtagihansiswa",
         {"school", "year", "", "month", "class"},
         "select * from qrtagihansiswa where kodesekolah = $1 and kodethnpelajaran = $2 "
         "and kodeskelas = $5 and kodebulan <= $4 order by noinduk, kodebulan",
         // Set-based over the class: its placements' lines read once, then
         // summed per month, per type and per item.
         "with p as materialized ( "
         "    select kode, kodesiswa from tperiode where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $5), "
         "c as materialized ( "
         "    select k.kodekelas, k.kodejurusan, concat_ws(' ', nullif(btrim(l.kelas), ''), nullif(btrim(j.jurusan), ''), nullif(btrim(r.ruang), ''))::text as skelas "
         "    from tskelas k left join tmkelas l on l.kode = k.kodekelas left join tmjurusan j on j.kode = k.kodejurusan "
         "    left join tmruang r on r.kode = k.koderuang where k.kode = $5), "
         "y as materialized ( "
         "    select kode, jenispembayaran, isbulanan, isangsuran, isperitem from tmjenispembayaran "
         "    where kodesekolah = $1 and (isbulanan or isangsuran or isperitem)), "
         "fee as materialized ( "
         "    select s.kodejenispembayaran as j, s.kodeuraianpembayaran as i, round(coalesce(sum(s.besar::numeric), 0), 2) as besar "
         "    from c join tspembayaran s on s.kodesekolah = $1 and s.kodethnpelajaran = $2 "
         "     and s.kodekelas = c.kodekelas and s.kodejurusan = c.kodejurusan "
         "    where s.ispembayaran and s.kodeuraianpembayaran is not null group by 1, 2), "
         "pot as materialized ( "
         "    select p.kode, t.j, t.i, t.b, t.potongan from p cross join lateral ( "
         "        select t.kodejenispembayaran as j, t.kodeuraianpembayaran as i, t.kodebulan as b, "
         "               round(coalesce(sum(t.besar::numeric), 0) - coalesce(sum(t.tambahan::numeric), 0), 2) as potongan "
         "        from tpotongan t where t.kodeperiode = p.kode group by 1, 2, 3) t), "
         "line as materialized ( "
         "    select p.kode, d.kodejenispembayaran as j, d.kodeuraianpembayaran as i, d.kodebulan as b, d.debet::numeric as debet "
         "    from p join tmtransaksi h on h.kodeperiode = p.kode join tdtransaksi d on d.kodemtransaksi = h.kode), "
         "paidm as materialized (select kode, j, b, sum(debet) as debet from line group by 1, 2, 3), "
         "paida as materialized (select kode, j, sum(debet) as debet from line group by 1, 2), "
         "paidi as materialized (select kode, j, i, sum(debet) as debet from line where i is not null group by 1, 2, 3), "
         "dm as materialized ( "
         "    select p.kode, y.kode as j, b.kode as b, b.bulan, y.jenispembayaran, "
         "           coalesce(sum(greatest(f.besar - coalesce(t.potongan, 0), 0)::float8::numeric), 0) as tagihan "
         "    from p cross join y cross join tmbulan b "
         "    left join fee f on f.j = y.kode "
         "    left join pot t on t.kode = p.kode and t.j = f.j and t.i = f.i and t.b = b.kode "
         "    where y.isbulanan and b.kode <= $4 "
         "    group by 1, 2, 3, 4, 5), "
         "da as materialized ( "
         "    select p.kode, y.kode as j, y.jenispembayaran, "
         "           coalesce(sum(greatest(f.besar - coalesce(t.potongan, 0), 0)::float8::numeric), 0) as tagihan "
         "    from p cross join y "
         "    left join fee f on f.j = y.kode "
         "    left join pot t on t.kode = p.kode and t.j = f.j and t.i = f.i and t.b = 0 "
         "    where y.isangsuran "
         "    group by 1, 2, 3), "
         "di as materialized ( "
         "    select x.kode, x.j, x.i from (select p.kode, f.j, f.i from p cross join fee f union select kode, j, i from paidi) x "
         "    join y on y.kode = x.j and y.isperitem), "
         "owed as ( "
         "    select m.kode, m.b as kodebulan, 1 as urut, m.j, 0::bigint as i, "
         "           coalesce(m.jenispembayaran, '') || ' Bulan ' || coalesce(m.bulan, '') as item, "
         "           (m.tagihan - round(coalesce(x.debet, 0), 2))::float8 as tunggakan "
         "    from dm m left join paidm x on x.kode = m.kode and x.j = m.j and x.b = m.b "
         "    union all "
         "    select a.kode, 1, 2, a.j, 0, coalesce(a.jenispembayaran, '')::text, "
         "           (a.tagihan - round(coalesce(x.debet, 0), 2))::float8 "
         "    from da a left join paida x on x.kode = a.kode and x.j = a.j "
         "    where 1 <= $4 "
         "    union all "
         "    select d.kode, 1, 3, d.j, d.i, coalesce(y.jenispembayaran, '') || ' (' || coalesce(u.uraianpembayaran, '') || ')', "
         "           (greatest(coalesce(f.besar, 0) - coalesce(t.potongan, 0), 0) - round(coalesce(x.debet, 0), 2))::float8 "
         "    from di d join y on y.kode = d.j "
         "    left join fee f on f.j = d.j and f.i = d.i "
         "    left join pot t on t.kode = d.kode and t.j = d.j and t.i = d.i and t.b = 0 "
         "    left join paidi x on x.kode = d.kode and x.j = d.j and x.i = d.i "
         "    left join tmuraianpembayaran u on u.kode = d.i "
         "    where 1 <= $4) "
         "select o.kode, $1::bigint as kodesekolah, $2::bigint as kodethnpelajaran, $5::bigint as kodeskelas, o.kodebulan, "
         "       s.noinduk, s.nama, (select skelas from c) as skelas, "
         "       string_agg(o.item, ', ' order by o.urut, o.j, o.i)::text as ket, "
         "       round(sum(o.tunggakan::numeric), 2)::float8 as tunggakan "
         "from owed o join p on p.kode = o.kode left join tsiswa s on s.kode = p.kodesiswa "
         "where o.tunggakan > 0 "
         "group by o.kode, o.kodebulan, s.noinduk, s.nama "
         "order by s.noinduk, o.kodebulan "},

        {"guardians of a class, for bills", "qrsiswa",
         {"school", "year", "", "", "class"},
         "select kode, noinduk, nama, skelas, nohp_wali from qrsiswa where kodesekolah = $1 "
         "and kodethnpelajaran = $2 and kodeskelas = $5 order by noinduk, kode",
         "with " CLASS_CTE
         "p as (select kode, kodesiswa from tperiode where kodesekolah = $1 and kodethnpelajaran = $2 "
         "      and kodeskelas = $5) "
         "select p.kode, s.noinduk, s.nama, c.skelas, s.nohp_wali "
         "from p left join tsiswa s on s.kode = p.kodesiswa left join c on true "
         "order by s.noinduk, p.kode"},

        {"items of a per-item type in a year", "qruraianlook",
         {"school", "year", "peritem"},
         "select kodeuraianpembayaran, uraianpembayaran from qruraianlook where kodesekolah = $1 "
         "and kodethnpelajaran = $2 and kodejenispembayaran = $3 order by kodeuraianpembayaran",
         "select i.kodeuraianpembayaran, u.uraianpembayaran "
         "from (select distinct kodeuraianpembayaran from tspembayaran where kodesekolah = $1 "
         "      and kodethnpelajaran = $2 and kodejenispembayaran = $3 "
         "      and kodeuraianpembayaran is not null) i "
         "left join tmuraianpembayaran u on u.kode = i.kodeuraianpembayaran "
         "order by i.kodeuraianpembayaran"},

        {"payment report of a school, a month", "qrlaporanpembayaran",
         {"school", "from", "to"},
         "select * from qrlaporanpembayaran where kodesekolah = $1 and tgl >= $2 and tgl <= $3 "
         "order by nama, tgl",
         "select d.kode, h.kodesekolah, h.kodethnpelajaran, h.tgl, h.ke, h.nota, h.kodeperiode, s.noinduk, "
         "       s.nama, " SKELAS " as skelas, p.kodeskelas, d.kodejenispembayaran, d.kodebulan, d.ket1, d.ket3, "
         "       h.kodemelalui, h.norefbank, h.kodeuser, u.nama as namauser, d.idtransaksi, d.angsuranke, "
         "       m.melalui, null::bytea as img, round(coalesce(d.debet, 0)::numeric, 2)::float8 as debet "
         "from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
         // Placement and student looked up per receipt rather than hashing every placement.
         "left join lateral (select p.kodesiswa, p.kodeskelas from tperiode p where p.kode = h.kodeperiode "
         "                   limit 1) p on true left join tsiswa s on s.kode = p.kodesiswa "
         "left join tskelas k on k.kode = p.kodeskelas left join tmkelas l on l.kode = k.kodekelas "
         "left join tmjurusan j on j.kode = k.kodejurusan left join tmruang r on r.kode = k.koderuang "
         "left join tuser u on u.kode = h.kodeuser left join tmelalui m on m.kode = h.kodemelalui "
         "where h.kodesekolah = $1 and h.tgl >= $2 and h.tgl <= $3 order by s.nama, h.tgl"},

        {"school cash book of a day", "qrpembukuan",
         {"school", "day", "day"}, CASH_BOOK_VIEW, CASH_BOOK_FLOOR},

        {"school cash book of a month", "qrpembukuan",
         {"school", "from", "to"}, CASH_BOOK_VIEW, CASH_BOOK_FLOOR},

        {"treasurer's book of a month", "tbukubendahara",
         {"school", "from", "to"},
         "select b.kode, b.tgl, b.nota, b.ket, coalesce(b.debet, 0) as debet, "
         "coalesce(b.kredit, 0) as kredit, b.ismasuk, coalesce(b.issetor, false) as kept, "
         "b.kodeuser, u.nama as namauser from tbukubendahara b "
         "left join tuser u on u.kode = b.kodeuser where b.kodesekolah = $1 "
         "and b.tgl >= $2 and b.tgl <= $3 order by b.tgl, b.kode",
         "select b.kode, b.tgl, b.nota, b.ket, coalesce(b.debet, 0) as debet, "
         "       coalesce(b.kredit, 0) as kredit, b.ismasuk, coalesce(b.issetor, false) as kept, b.kodeuser, "
         "       (select u.nama from tuser u where u.kode = b.kodeuser) as namauser "
         "from tbukubendahara b where b.kodesekolah = $1 and b.tgl between $2 and $3 order by b.tgl, b.kode"},

        {"amount available to deposit", "qrsaldoakansetor, qrsaldosudahsetor",
         {"school", "year", "cashier", "monthly"},
         "select (select saldo from qrsaldoakansetor where kodesekolah = $1 "
         "and kodethnpelajaran = $2 and kodeuser = $3 and kodejenispembayaran = $4) as collected, "
         "(select saldo from qrsaldosudahsetor where kodesekolah = $1 "
         "and kodethnpelajaran = $2 and kodeuser = $3 and kodedari = $4) as deposited",
         "select (select round(sum(coalesce(d.debet, 0)::numeric), 2)::float8 "
         "        from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
         "        where h.kodesekolah = $1 and h.kodethnpelajaran = $2 and h.kodeuser = $3 and h.isprint "
         "        and d.kodejenispembayaran = $4) as collected, "
         "       (select round(sum(coalesce(debet, 0)::numeric), 2)::float8 from tbukubendahara "
         "        where kodesekolah = $1 and kodethnpelajaran = $2 and kodeuser = $3 and kodedari = $4 "
         "        and issetor) as deposited"},

        {"amount a cashier collected", "qrsaldoakansetor",
         {"school", "year", "cashier", "monthly"},
         "select saldo from qrsaldoakansetor where kodesekolah = $1 and kodethnpelajaran = $2 "
         "and kodeuser = $3 and kodejenispembayaran = $4",
         "select round(sum(coalesce(d.debet, 0)::numeric), 2)::float8 as saldo "
         "from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
         "where h.kodesekolah = $1 and h.kodethnpelajaran = $2 and h.kodeuser = $3 and h.isprint "
         "and d.kodejenispembayaran = $4 having count(*) > 0"},

        {"amount a cashier deposited", "qrsaldosudahsetor",
         {"school", "year", "cashier", "monthly"},
         "select saldo from qrsaldosudahsetor where kodesekolah = $1 and kodethnpelajaran = $2 "
         "and kodeuser = $3 and kodedari = $4",
         "select round(sum(coalesce(debet, 0)::numeric), 2)::float8 as saldo from tbukubendahara "
         "where kodesekolah = $1 and kodethnpelajaran = $2 and kodeuser = $3 and kodedari = $4 "
         "and issetor having count(*) > 0"},

        {"savings balance of a student", "qrsaldotabungan",
         {"student"},
         "select * from qrsaldotabungan where kodesiswa = $1",
         "select s.kode as kodesiswa, s.kodesekolah, s.noinduk, s.nama, "
         "       round(coalesce((select sum(m.debet::numeric) from ttabungan m where m.kodesiswa = s.kode), 0) "
         "             - coalesce((select sum(m.kredit::numeric) from ttabungan m where m.kodesiswa = s.kode), 0) "
         "             - coalesce((select sum(d.debet::numeric) from tperiode p "
         "                         join tmtransaksi h on h.kodeperiode = p.kode "
         "                         join tdtransaksi d on d.kodemtransaksi = h.kode "
         "                         where p.kodesiswa = s.kode and h.isprint and h.kodemelalui = 2), 0), 2)::float8 "
         "         as saldo "
         "from tsiswa s where s.kode = $1"},

        {"savings report of a school, a month", "qrlaporantabungan",
         {"school", "year", "from", "to"},
         SAVINGS_REPORT_VIEW,
         SAVINGS_REPORT_FLOOR},

        {"savings report of a school, a year", "qrlaporantabungan",
         {"school", "year", "yearfrom", "to"},
         SAVINGS_REPORT_VIEW,
         SAVINGS_REPORT_FLOOR},

        {"savings statement of a student, a year", "qrlaporantabungan",
         {"school", "saver", "yearfrom", "to"},
         "select kode, kodesiswa, tgl, nota, ket, debet, kredit, petugas from qrlaporantabungan "
         "where kodesekolah = $1 and barcode = $2 and tgl >= $3 and tgl <= $4 order by tgl, kode",
         "select t.kode, t.kodesiswa, t.tgl, t.nota, t.ket, "
         "       round(coalesce(t.debet, 0)::numeric, 2)::float8 as debet, "
         "       round(coalesce(t.kredit, 0)::numeric, 2)::float8 as kredit, u.nama as petugas "
         "from tsiswa s join ttabungan t on t.kodesiswa = s.kode left join tuser u on u.kode = t.kodeuser "
         "where s.kodesekolah = $1 and s.barcode = $2 and t.tgl >= $3 and t.tgl <= $4 "
         "union all "
         "select -h.kode, p.kodesiswa, h.tgl, h.nota, 'Pembayaran Nota ' || h.nota, 0::float8, "
         "       round(coalesce((select sum(d.debet::numeric) from tdtransaksi d "
         "                       where d.kodemtransaksi = h.kode), 0), 2)::float8, u.nama "
         "from tsiswa s join tperiode p on p.kodesiswa = s.kode join tmtransaksi h on h.kodeperiode = p.kode "
         "left join tuser u on u.kode = h.kodeuser "
         "where s.barcode = $2 and h.kodesekolah = $1 and h.tgl >= $3 and h.tgl <= $4 "
         "and h.isprint and h.kodemelalui = 2 order by 3, 1"},

        {"savings balance recap of a class", "qrrekapsaldo",
         {"school", "year", "class"},
         "select kode, kodesiswa, noinduk, nama, skelas, saldo from qrrekapsaldo "
         "where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $3 order by nama, kode",
         "with p as (select kode, kodesiswa, kodeskelas from tperiode "
         "           where kodesekolah = $1 and kodethnpelajaran = $2 and kodeskelas = $3), "
         "m as (select t.kodesiswa, sum(t.debet::numeric) as masuk, sum(t.kredit::numeric) as keluar "
         "      from p join ttabungan t on t.kodesiswa = p.kodesiswa group by t.kodesiswa), "
         "x as (select q.kodesiswa, sum(d.debet::numeric) as bayar from (select distinct kodesiswa from p) ps "
         "      join tperiode q on q.kodesiswa = ps.kodesiswa join tmtransaksi h on h.kodeperiode = q.kode "
         "      join tdtransaksi d on d.kodemtransaksi = h.kode "
         "      where h.isprint and h.kodemelalui = 2 group by q.kodesiswa) "
         "select p.kode, p.kodesiswa, s.noinduk, s.nama, " SKELAS " as skelas, "
         "       round(coalesce(m.masuk, 0) - coalesce(m.keluar, 0) - coalesce(x.bayar, 0), 2)::float8 as saldo "
         "from p left join tsiswa s on s.kode = p.kodesiswa "
         "left join tskelas k on k.kode = p.kodeskelas left join tmkelas l on l.kode = k.kodekelas "
         "left join tmjurusan j on j.kode = k.kodejurusan left join tmruang r on r.kode = k.koderuang "
         "left join m on m.kodesiswa = p.kodesiswa left join x on x.kodesiswa = p.kodesiswa "
         "order by s.nama, p.kode"},

        {"barcode lookup", "qrvsiswa",
         {"school", "year", "barcode"},
         "select * from qrvsiswa where isaktif and kodesekolah = $1 and kodethnpelajaran = $2 "
         "and barcode = $3 order by kode",
         "select p.kode, p.kodesekolah, p.kodethnpelajaran, p.kodesiswa, s.barcode, s.noinduk, s.nisn, s.nama, "
         "       s.tmp_lhr, s.tgl_lhr, s.alamat, s.wali, s.nohp_wali, s.photo, k.kodekelas, k.kodejurusan, "
         "       " SKELAS " as skelas, p.kodeskelas, p.isaktif, p.ispilih, p.ispost, p.isalumni, s.foto, "
         "       s.kodejeniskel, g.jeniskel "
         "from tsiswa s join tperiode p on p.kodesiswa = s.kode "
         "left join tskelas k on k.kode = p.kodeskelas left join tmkelas l on l.kode = k.kodekelas "
         "left join tmjurusan j on j.kode = k.kodejurusan left join tmruang r on r.kode = k.koderuang "
         "left join tmjeniskel g on g.kode = s.kodejeniskel "
         "where s.barcode = $3 and p.isaktif and p.kodesekolah = $1 and p.kodethnpelajaran = $2 "
         "order by p.kode"},

        {"installment dues of a student", "qrtunggakanangsuran",
         {"placement", "installment"},
         "select * from qrtunggakanangsuran where kode = $1 and kodejenispembayaran = $2",
         STUDENT_CTES
         "due as (select coalesce(sum(f.besar), 0) as besar, coalesce(sum(coalesce(t.potongan, 0)), 0) as potongan, "
         "               coalesce(sum(greatest(f.besar - coalesce(t.potongan, 0), 0)), 0) as totalbayar "
         "        from fee f left join pot t on t.kodeuraianpembayaran = f.kodeuraianpembayaran), "
         "paid as (select round(coalesce(sum(d.debet::numeric), 0), 2) as dibayar "
         "         from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
         "         where h.kodeperiode = $1 and d.kodejenispembayaran = $2) "
         "select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama, c.skelas, p.kodeskelas, "
         "       y.kode as kodejenispembayaran, y.jenispembayaran, u.besar::float8 as besar, "
         "       u.potongan::float8 as potongan, u.totalbayar::float8 as totalbayar, "
         "       x.dibayar::float8 as dibayar, (u.totalbayar - x.dibayar)::float8 as tunggakan "
         "from p join tmjenispembayaran y on y.kode = $2 and y.kodesekolah = p.kodesekolah and y.isangsuran "
         "left join tsiswa s on s.kode = p.kodesiswa left join c on true cross join due u cross join paid x"},

        {"per-item dues of a student", "qrtunggakanperitem",
         {"placement", "peritem"},
         "select * from qrtunggakanperitem where kode = $1 and kodejenispembayaran = $2",
         STUDENT_CTES
         "paid as (select d.kodeuraianpembayaran, round(sum(d.debet::numeric), 2) as dibayar "
         "         from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
         "         where h.kodeperiode = $1 and d.kodejenispembayaran = $2 "
         "           and d.kodeuraianpembayaran is not null group by 1), "
         "it as (select coalesce(f.kodeuraianpembayaran, x.kodeuraianpembayaran) as item, "
         "              coalesce(f.besar, 0) as besar, coalesce(x.dibayar, 0) as dibayar "
         "       from fee f full join paid x on x.kodeuraianpembayaran = f.kodeuraianpembayaran) "
         "select p.kode, p.kodesekolah, p.kodethnpelajaran, s.noinduk, s.nama, c.skelas, p.kodeskelas, "
         "       y.kode as kodejenispembayaran, y.jenispembayaran, it.besar::float8 as besar, "
         "       coalesce(t.potongan, 0)::float8 as potongan, "
         "       greatest(it.besar - coalesce(t.potongan, 0), 0)::float8 as totalbayar, "
         "       it.dibayar::float8 as dibayar, "
         "       case when y.issukarela and not coalesce(y.isperitem, false) "
         "            then greatest(greatest(it.besar - coalesce(t.potongan, 0), 0) - it.dibayar, 0) "
         "            else greatest(it.besar - coalesce(t.potongan, 0), 0) - it.dibayar end::float8 as tunggakan, "
         "       it.item as kodeuraianpembayaran, i.uraianpembayaran "
         "from p join tmjenispembayaran y on y.kode = $2 and y.kodesekolah = p.kodesekolah "
         " and (y.isperitem or y.issukarela) cross join it "
         "left join pot t on t.kodeuraianpembayaran = it.item "
         "left join tmuraianpembayaran i on i.kode = it.item "
         "left join tsiswa s on s.kode = p.kodesiswa left join c on true"},

        {"payments of a student's item", "qrlaporanpembayaranperitem",
         {"placement", "peritem", "paiditem"},
         "select tgl, ket1, debet, kodejenispembayaran, kode from qrlaporanpembayaranperitem "
         "where kodeperiode = $1 and kodejenispembayaran = $2 and kodeuraianpembayaran = $3 order by tgl, kode",
         "select h.tgl, d.ket1, round(coalesce(d.debet, 0)::numeric, 2)::float8 as debet, d.kodejenispembayaran, "
         "       d.kode "
         "from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
         "join tmjenispembayaran j on j.kode = d.kodejenispembayaran "
         "where h.kodeperiode = $1 and d.kodejenispembayaran = $2 and d.kodeuraianpembayaran = $3 "
         "and (j.isperitem or j.issukarela) order by h.tgl, d.kode"},

        {"lines of a receipt", "qrvpembayaran",
         {"nota"},
         "select * from qrvpembayaran where nota = $1",
         "select h.tgl, h.nota, d.ket1, round(coalesce(d.debet, 0)::numeric, 2)::float8 as debet, h.kode, "
         "       m.melalui "
         "from tmtransaksi h join tdtransaksi d on d.kodemtransaksi = h.kode "
         "left join tmelalui m on m.kode = h.kodemelalui where h.nota = $1 order by d.kode"},

        {"total of a receipt", "qrtotaltransaksi",
         {"nota"},
         "select * from qrtotaltransaksi where nota = $1",
         "select h.nota, round(coalesce((select sum(d.debet::numeric) from tdtransaksi d "
         "                               where d.kodemtransaksi = h.kode), 0), 2)::float8 as total "
         "from tmtransaksi h where h.nota = $1"},
    };
    return all;
}

}  // namespace

// Goes through the cases one at a time: bind, compare, warm up, time, print a row. Neither a
// difference nor a slow view stops the loop, so one run reports on the whole selection. The exit
// status is 0 when no problem was found, 1 when a pair differed or a limit was passed, and 2 when
// an exception ended the run before a verdict.
int main(int argc, char **argv)
{
    // An odd count makes the median a measured time and not the mean of two.
    int runs = 31;
    double maxRatio = 3.0, maxMs = 20.0;
    std::string conninfo;
    std::vector<std::string> only;
    // An option is recognised when a value follows it. Whatever is left over is taken as the
    // connection string, and the last such argument counts.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (a == "--max-ratio" && i + 1 < argc)
            maxRatio = std::atof(argv[++i]);
        else if (a == "--max-ms" && i + 1 < argc)
            maxMs = std::atof(argv[++i]);
        else if (a == "--only" && i + 1 < argc)
            only.push_back(argv[++i]);
        else
            conninfo = a;
    }

    try {
        // The connection and the picks sit inside the try, since both can throw. Unwinding
        // destroys db and closes the connection before the handler prints.
        Db db(conninfo);
        const Params params = pickParams(db);
        std::printf("parameters:");
        for (const auto &[name, p] : params)
            std::printf(" %s=%s", name.c_str(), p.value.c_str());
        // Starts a table in Markdown; the second line aligns the four number columns to the right.
        // The six columns have to match the row printed for each case below.
        std::printf("\n\n| read | view | rows | floor ms | view ms | ratio |\n");
        std::printf("|---|---|---:|---:|---:|---:|\n");

        bool allOk = true;
        std::vector<std::string> problems;
        for (const Case &c : cases()) {
            if (!only.empty() && std::find(only.begin(), only.end(), c.view) == only.end())
                continue;
            // Unused positions keep their place with a value no query reads.
            std::vector<Param> bound;
            // Builds $1, $2 and so on in the order of c.params. A name pickParams does not know
            // throws from at() and ends the run with status 2; an empty name takes the filler,
            // bound as int8 because the server cannot infer a type for a parameter the statement
            // does not mention.
            for (const std::string &name : c.params)
                bound.push_back(name.empty() ? Param{kInt8, "0"} : params.at(name));

            // These first runs are for comparison and stay out of the timing. Nothing wraps the
            // two statements in one transaction, so the data must not change between them, or
            // equal queries could appear to differ.
            PGresult *v = db.run(c.viewSql, bound);
            PGresult *f = db.run(c.floorSql, bound);
            const auto viewRows = rowsOf(v), floorRows = rowsOf(f);
            // The columns are compared first; when they differ, the rows need no look. Rows are
            // compared as sorted lists, so a different order of ties passes while a repeated or
            // lacking row does not.
            const bool same = columnsOf(v) == columnsOf(f) && viewRows == floorRows;
            const int n = PQntuples(v);
            PQclear(v);
            PQclear(f);
            if (!same) {
                allOk = false;
                std::string detail;
                // Walks the two sorted lists side by side and keeps the first place where they
                // part. With a, c from the view and a, b, c from the floor, the second place shows
                // c against b, so the row lacking in the view is the smaller of the two. The
                // shorter list is padded with a marker. If only the columns differ, no such place
                // is found and detail stays empty: equal counts with no rows after them point to
                // names or types.
                for (size_t i = 0; i < std::max(viewRows.size(), floorRows.size()); ++i) {
                    const std::string a = i < viewRows.size() ? viewRows[i] : "<none>";
                    const std::string b = i < floorRows.size() ? floorRows[i] : "<none>";
                    if (a != b) {
                        detail = "view: " + a + "\n    floor: " + b;
                        break;
                    }
                }
                problems.push_back(std::string(c.view) + " differs from its floor (" +
                                   std::to_string(viewRows.size()) + " vs " +
                                   std::to_string(floorRows.size()) + " rows)\n    " + detail);
            }

            // Three rounds whose times are thrown away, so that the server's caches hold the
            // tables' pages and the connection has loaded its catalogue data before measuring
            // starts.
            for (int i = 0; i < 3; ++i) {
                timeOnce(db, c.floorSql, bound);
                timeOnce(db, c.viewSql, bound);
            }
            std::vector<double> floorMs, viewMs;
            // Floor and view take turns, so a spell of load on the machine falls on both and not
            // on one of them. Running 31 floors and then 31 views would let such a spell shift the
            // ratio.
            for (int i = 0; i < runs; ++i) {
                floorMs.push_back(timeOnce(db, c.floorSql, bound));
                viewMs.push_back(timeOnce(db, c.viewSql, bound));
            }
            const double fm = median(floorMs), vm = median(viewMs), ratio = vm / fm;
            std::printf("| %s | %s | %d | %.2f | %.2f | %.2f |\n", c.read, c.view, n, fm, vm, ratio);
            // stdout is buffered in blocks when it goes to a file or a pipe, so the row is pushed
            // out now and progress shows during a long run.
            std::fflush(stdout);
            // Either limit is enough to fail, and a value equal to its limit passes. With the
            // defaults, 25 ms against 10 ms has a ratio of 2.5 and fails on time; 4 ms against 1
            // ms is quick enough but fails with a ratio of 4. A view that also differed gets a
            // second entry in problems.
            if (ratio > maxRatio || vm > maxMs) {
                allOk = false;
                problems.push_back(std::string(c.view) + " is over the target");
            }
        }
        std::printf("\n");
        for (const std::string &p : problems)
            std::printf("PROBLEM: %s\n", p.c_str());
        std::printf("%s\n", allOk ? "every view agrees with its floor and is within the targets"
                                  : "some views miss the targets or differ from their floors");
        return allOk ? 0 : 1;
    } catch (const std::exception &e) {
        // Catches the failures of Db as well as the out_of_range of a wrong parameter name. Rows
        // printed so far stay on stdout, while the message goes to stderr, and status 2 tells an
        // aborted run from one that found problems.
        std::fprintf(stderr, "viewbench: %s\n", e.what());
        return 2;
    }
}
