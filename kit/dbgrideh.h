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
// Columns declared hideRepeats show a value only where it changes from the
// row above (GridColumn); cellText() gives what is shown.
// Within the grid's width, every column first gets its declared width, its
// title (a group no narrower than its group title), a whole date (Date
// columns), for amounts their widest value and a summed column its footer as
// shown; text columns widen to their values (up to a cap), and what is left
// goes to the widest declared text column (the name or "Keterangan" column),
// not to the last one. Short of room, columns wider than their values and
// titles give way first, down to them; then free text (names, addresses,
// notes) is cut before numbers, phones and codes, each down to its title,
// where that brings every column into view; otherwise the grid scrolls.
// Amounts, dates and titles are never cut. A cell cut short (by its width or
// by more lines than the row shows) and a footer cut short show their text as
// a tooltip. Columns the user has resized keep their width, never narrower
// than their declared width and the least above.
#include "kit/gridcolumn.h"
#include "kit/gridheader.h"

#include <QSet>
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

    // The widest the room left makes a text column for its values.
    static constexpr int kMaxFitWidth = 360;

signals:
    void tickToggled(int row, const QString &field, bool checked);
    // Enter on a row: a picker takes it as the choice.
    void rowEntered(int row);

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // Space: the first tickable column of the current row; false when none.
    bool toggleCurrentTick();
    void applyRowHeight();
    // Width a text needs in a cell, and in a footer cell.
    int cellWidthFor(const QString &text) const;
    int footerWidthFor(const QString &text) const;
    // What is never cut: title, whole date, for amounts the widest value
    // and the footer as shown.
    int wholeWidth(int column) const;
    // The declared width and wholeWidth().
    int baseColumnWidth(int column) const;
    // The widest loaded value of each column (text capped at kMaxFitWidth)
    // and its footer, measured once per load.
    void measureContent();
    int contentWidth(int column) const;
    // What a text column's values need: their width, or when one is longer
    // than the cap, the declared width if wider.
    int valuesWidth(int column) const;
    // A cell or footer text that does not show whole where it is.
    bool cellCut(const QModelIndex &index) const;
    bool footerCut(int column) const;
    // The part of a column inside the viewport.
    int shownWidth(int column) const;
    // The least width of a column: its base width, and its share of its group's.
    int minimumColumnWidth(int column) const;
    // The column that takes the width left over; -1 when none may.
    int stretchColumn() const;
    void fitColumns();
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
    QSet<int> m_userSized;   // columns the user resized: loads leave them be
    QList<int> m_contentWidths;
    QList<int> m_footerWidths;
    QList<bool> m_capped;      // a value longer than kMaxFitWidth
    QList<bool> m_freeText;    // values of words (a space or line break)

    friend class GridFooter;
};
