#pragma once
// Base of the list windows that open as tabs: a filter bar on top (search
// box, date range, lookup boxes), the grid with its footer, a button bar
// below ending in "Keluar", the busy indicator and the background load of
// the list. A member declares its statement, its filters, its columns, its
// buttons and its report; the base loads the list when the window opens,
// when Enter is pressed in a search box and after an entry dialog is
// accepted, and ignores every button while a load runs.
//
//   class Tfmutasisiswa : public ListWindow {
//   public:
//       Tfmutasisiswa(const WindowContext &c, QWidget *parent)
//           : ListWindow(c, "Tfmutasisiswa", "Data Mutasi Siswa", parent)
//       {
//           searchEdit = addSearchBox("cxTextEdit1", "No. Induk/Nama Siswa");
//           grid->setColumns(studentColumns());
//           addButton("btntambah", "Tambah", [this] { ... openEntry(dialog); });
//       }
//   protected:
//       ListQuery listQuery() const override { return {"select ...", {...}}; }
//   };
#include "kit/tabwindow.h"
#include "kit/windowcontext.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class BackgroundLoad;
class BusyIndicator;
class DataSource;
class Dataset;
class DateRange;
class DBGridEh;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class Report;

class ListWindow : public TabWindow {
    Q_OBJECT
public:
    ListWindow(const WindowContext &context, const QString &className, const QString &caption,
               QWidget *parent = nullptr);

    // The show handler: loads the list.
    void FormShow() override;
    // Loads the list from listQuery() behind the busy indicator; false while
    // the previous load runs, and (the list emptied) when the date range
    // runs backwards.
    bool reload();
    bool isLoading() const;
    // The current row's values as they are now (empty without a row): the
    // keys an action works on, taken when the user acts.
    QVariantMap currentRow() const;

    const WindowContext &context() const { return m_context; }
    const Session &session() const { return m_context.session; }

    Dataset *list;            // UniQuery1
    DataSource *listSource;   // UniDataSource1
    DBGridEh *grid;           // DBGridEh1
    BusyIndicator *busyIndicator;
    BackgroundLoad *loader;
    Report *report = nullptr;

protected:
    struct ListQuery {
        QString sql;
        QVariantList params;
    };
    // The statement of the list, from the filters as they are now.
    virtual ListQuery listQuery() const = 0;

    // Enter in a search box; reloads the list unless a member does more.
    virtual void searchEntered() { reload(); }

    // Filter bar: a caption and a search box; Enter runs searchEntered().
    QLineEdit *addSearchBox(const QString &name, const QString &caption, int width = 320);
    // A search box for the window to place itself; Enter runs searchEntered().
    QLineEdit *newSearchBox(const QString &name);
    // Filter bar: "Tanggal" ... "S/D" ..., both today.
    DateRange *addDateRange();
    // Filter bar: any other box under its caption (a lookup box whose empty
    // choice lists all calls allowEmpty()). A box with a stretch takes the
    // bar's width left over.
    void addFilter(const QString &caption, QWidget *box, int stretch = 0);
    // Button bar, left to right; the action is skipped while the list loads.
    QPushButton *addButton(const QString &name, const QString &caption,
                           std::function<void()> action);
    // A print button: the report's preview when the list holds rows, nothing
    // on an empty list. The report prints the list as datasetName.
    QPushButton *addPrintButton(const QString &name, const QString &caption,
                                const QString &templatePath,
                                const QString &datasetName = QStringLiteral("frxDBDataset1"));
    // Shows an entry dialog modally and reloads the list when it is
    // accepted, or, closed while its save's outcome was unknown, once the
    // server tells that it was stored.
    bool openEntry(QDialog *dialog);
    // Runs the save of the listed row whose `kode` is key, told as
    // guardedSave() tells it and named by subject, then `after` (what the
    // window does after its own save: reads the list again). A save the
    // server tells stored only later runs `after` then, while the list
    // still lists that row; a list moved on to other rows stays as it is.
    bool saveListedRow(const QVariant &key, const QString &subject, const std::function<void()> &action,
                       const std::function<void()> &after);
    // False, after telling the user, when the window's date range runs backwards.
    bool datesInOrder() const;

private:
    bool lists(const QVariant &key) const;

    WindowContext m_context;
    QHBoxLayout *m_filterBar;
    QHBoxLayout *m_buttonBar;
    int m_buttonsAdded = 0;
};
