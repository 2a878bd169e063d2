#pragma once
// "Naik Kelas": moves the ticked students of a class of the session's year
// into a class of a later year (promotion) or records them as alumni of a
// later year. Students are ticked one by one in the "Pilih" column or all at once
// ("Pilih Semua"); ticks and runs go through the PromotionStore, limited to
// the session's school. A run is one transaction on a worker behind the busy
// indicator, and a student never gets a second placement in the target year.
#include "kit/formdialog.h"
#include "kit/windowcontext.h"

#include <QVariant>

class BackgroundLoad;
class BusyIndicator;
class DataSource;
class Dataset;
class DBGridEh;
class LookupBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class Tfnaikkelas : public FormDialog {
    Q_OBJECT
public:
    explicit Tfnaikkelas(const WindowContext &context, QWidget *parent = nullptr);
    ~Tfnaikkelas() override;

    void FormShow() override;
    void classChosen();                          // the class box of page 0 changed
    void search();                               // Enter in "Nama"
    void selectAllChanged();                     // "Pilih Semua"
    void tickStudent(int row, bool ticked);      // a tick in "Pilih"
    void openPromotion();                        // "Naik Kelas"
    void openAlumni();                           // "Alumni"
    void promote();                              // "Ok" of page 1
    void graduate();                             // "Ok" of page 2
    void backToSelection();                      // "Keluar" of pages 1 and 2

    // A select-all load or a run is under way; every trigger is disabled.
    bool isBusy() const { return m_busy; }
    BackgroundLoad *backgroundLoad() const { return load; }

public slots:
    void reject() override;

private:
    // The class chosen on page 0; null when none.
    QVariant chosenClass() const;
    // Unprocessed placements of the school and year, with extra conditions
    // on p (placement) and s (student) whose values follow $1 and $2.
    void loadSelection(const QString &where, const QVariantList &values);
    void openTarget(int page, DataSource *ticked);
    // Why a run cannot start; empty when it can.
    QString runProblem(const Dataset *ticked, const QVariant &year) const;
    // Why the target year cannot take the run: it must come after the session's.
    QString targetYearProblem(const QVariant &year) const;
    // Carries the ticked placements on a worker; back on page 0 when done.
    void carry(const Dataset *ticked, qint64 year, const QVariant &targetClass);
    void setBusy(bool busy);

    // Page 0: the unprocessed placements of a class, and the classes.
    Dataset *selection, *classes;
    DataSource *selectionSource, *classesSource;
    // Pages 1 and 2: the ticked placements; the target years and classes.
    Dataset *promotionRows, *alumniRows, *years, *targetClasses;
    DataSource *promotionSource, *alumniSource, *yearsSource, *targetClassesSource;

    QStackedWidget *pages;
    LookupBox *classBox, *promotionYearBox, *promotionClassBox, *alumniYearBox;
    QLineEdit *nameEdit;
    QCheckBox *selectAllBox;
    DBGridEh *selectionGrid, *promotionGrid, *alumniGrid;
    QPushButton *promoteButton, *alumniButton, *closeButton;
    QPushButton *promoteOkButton, *promotionBackButton, *alumniOkButton, *alumniBackButton;
    BusyIndicator *busyIndicator;
    BackgroundLoad *load;

    WindowContext m_context;
    bool m_busy = false;
};

// The dialog while the menu shows it.
extern Tfnaikkelas *fnaikkelas;
