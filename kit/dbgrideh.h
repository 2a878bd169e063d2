#pragma once
// DBGridEh: the one list grid of every window. A window creates it, names it
// (setObjectName("DBGridEh1")), declares its columns and binds a DataSource:
//
//   DBGridEh1 = new DBGridEh(this);
//   DBGridEh1->setObjectName("DBGridEh1");
//   DBGridEh1->addColumn({"nama", "Nama", 200});
//   DBGridEh1->addColumn({"tagihan", "Besar|Tagihan", 110, GridFormat::Currency, true});
//   DBGridEh1->addColumn({"potongan", "Besar|Potongan", 110, GridFormat::Currency, true});
//   DBGridEh1->setDataSource(UniDataSource1);
//
// It shows record numbers in the row header, selects whole rows, edits
// nothing (except Bool columns declared editable: ticking emits tickToggled
// and the window saves), colours alternate rows light green, draws grouped
// titles ("Besar" over "Tagihan" and "Potongan"), keeps a footer with the sums
// of footerSum columns, and offers a find dialog on Ctrl+F. Choosing a row
// makes it the dataset's current row and the other way round. Space ticks
// the current row's first tickable column; Enter on a row emits rowEntered
// (and goes no further when a window listens). A detached
// source shows no rows. doubleClicked() is the window's DblClick handler.
// The last column takes the width left over, and no column is narrower than
// its title (nor a group narrower than the group title), whatever width the
// window declared or the user drags it to.
#include "kit/gridcolumn.h"
#include "kit/gridheader.h"

#include <QTableView>

class DataSource;
class Dataset;
class GridModel;
class GridFooter;
class GridFindDialog;

class DBGridEh : public QTableView {
    Q_OBJECT
public:
    explicit DBGridEh(QWidget *parent = nullptr);
    ~DBGridEh() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    // The bound dataset while attached, else nullptr.
    Dataset *dataset() const;

    void addColumn(const GridColumn &column);
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    int columnOf(const QString &field) const;   // -1 when not declared

    // Row height in text lines (2 by default) or in pixels.
    void setRowLines(int lines);
    void setRowHeight(int pixels);
    // Tahoma at this pixel size (13 by default).
    void setFontPixelSize(int pixels);

    // What a cell and a footer cell show.
    QString cellText(int row, const QString &field) const;
    QString footerText(const QString &field) const;
    bool hasFooter() const;
    QList<TitleGroup> titleGroups() const;

    // Moves to the next row (after the current one, wrapping round) whose
    // cell in the column contains the text, case-insensitively.
    bool findNext(const QString &field, const QString &text);
    void showFindDialog();
    GridFindDialog *findDialog() const { return m_find; }

signals:
    void tickToggled(int row, const QString &field, bool checked);
    // Enter on a row: a picker takes it as the choice.
    void rowEntered(int row);

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Space: the first tickable column of the current row; false when none.
    bool toggleCurrentTick();
    void applyRowHeight();
    // The least width of a column: its title, and its share of its group's.
    int minimumColumnWidth(int column) const;
    void fitTitles();
    void selectDatasetRow();
    void placeFooter();
    int footerHeight() const;

    GridModel *m_model;
    GridHeader *m_header;
    GridFooter *m_footer;
    GridFindDialog *m_find = nullptr;
    int m_rowLines = 2;
    int m_rowPixels = 0;
    bool m_syncing = false;
    bool m_fitting = false;
};
