#pragma once
// Writes of the promotion window: the "Pilih" ticks of the year's
// placements, and the run that carries the ticked placements into another
// year (promotion into a class, or alumni keeping their class) and marks
// them processed. Every write is limited to the session's school and year.
// A run is one transaction of a few statements however many placements it
// carries; it locks the students first, so two runs (or an import) over the
// same students at once never give one of them two placements in a year.
#include "records/schoolyearstore.h"

#include <QList>
#include <QString>
#include <QVariant>

struct AcademicYear {
    qint64 kode = 0;
    QString name;   // thnpelajaran, e.g. "2026/2027"
};

struct CarryOutcome {
    QString refused;   // Indonesian, when nothing was written for a reason the user can mend
    int carried = 0;   // placements marked processed
    int added = 0;     // new placements in the target year
};

class PromotionStore : public SchoolYearStore {
public:
    PromotionStore(Connection &db, qint64 school, qint64 year);

    // Whether one year comes after another. Years are named by their first
    // calendar year ("2026/2027" starts in 2026); when a name carries no
    // four-digit year, the order they were entered in (their keys) decides.
    static bool isAfter(const AcademicYear &target, const AcademicYear &source);
    // Why a run (promotion or alumni) into the target is refused; empty when it is not.
    static QString targetYearProblem(const AcademicYear &target, const AcademicYear &source);

    // Ticks or unticks one unprocessed placement of the school's year; false
    // when there is no such placement. Throws DbError.
    bool setTicked(qint64 placement, bool ticked);
    // Ticks or unticks every unprocessed placement of a class in the year;
    // gives how many. Throws DbError.
    int tickClass(qint64 kelas, bool ticked);

    // Carries the placements that are still ticked and unprocessed into a
    // class of a later year. Throws DbError, and then nothing is written.
    CarryOutcome promote(const QList<qint64> &placements, qint64 targetYear, qint64 targetClass);
    // Records them as alumni of a later year: inactive placements in their own class.
    CarryOutcome graduate(const QList<qint64> &placements, qint64 year);

private:
    CarryOutcome carry(const QList<qint64> &placements, qint64 targetYear, const QVariant &targetClass);
};
