#pragma once
// "Import Data Siswa": reads students from the first sheet of an .xls file
// (columns B to H from row 3), shows them, and imports them through the
// ImportStore in one transaction on a worker, behind the busy indicator:
// students found by student number or created, and placed in the class of
// the session's year whose display name matches. The report tells new
// students from students the school already had.
#include "kit/tabwindow.h"
#include "kit/windowcontext.h"
#include "records/importstore.h"

#include <QList>
#include <QString>

class BackgroundLoad;
class BusyIndicator;
class DataSource;
class Dataset;
class DBGridEh;
class QPushButton;

class Tfimportsiswa : public TabWindow {
    Q_OBJECT
public:
    explicit Tfimportsiswa(const WindowContext &context, QWidget *parent = nullptr);

    void FormShow() override;
    void openExcel();    // "Open Excel"
    void importRows();   // "Import": starts the import; returns at once

    // Appends the rows of the file; false (with a message) when it cannot be read.
    bool readFile(const QString &path);

    // An import is under way; the buttons are disabled.
    bool isBusy() const;

    Dataset *sheetRows;          // FDMemTable1
    DataSource *sheetSource;     // DataSource1
    DBGridEh *grid;              // DBGridEh1
    QPushButton *openButton;     // btnsimpan
    QPushButton *importButton;   // btnedit
    QPushButton *closeButton;    // btnkeluar
    BusyIndicator *busyIndicator;
    BackgroundLoad *importLoad;

private:
    void setBusy(bool busy);
    void report(const ImportOutcome &outcome);

    WindowContext m_context;
};
