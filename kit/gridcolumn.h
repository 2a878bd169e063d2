#pragma once
// A column of a DBGridEh as a window declares it.
#include <QString>
#include <QVariant>

enum class GridFormat {
    Text,      // as stored
    Memo,      // text column shown as its plain text
    Currency,  // locale currency, no decimals; text that is no amount as it is
    Number,    // thousands separators, no decimals
    Date,      // dd/MM/yyyy
    Bool       // a tick
};

struct GridColumn {
    QString field;
    // "Besar|Tagihan": group title "Besar" drawn over the sub-title "Tagihan";
    // neighbouring columns with the same group share one group title.
    QString title;
    int width = 100;
    GridFormat format = GridFormat::Text;
    bool footerSum = false;   // footer cell shows the column's sum, as Money (a money column)
    bool editable = false;    // Bool only: the user may tick; the grid emits tickToggled
    // Shown blank while the row repeats the one above in this column and in
    // every such column declared before it (a student's number, name and
    // class over his bill lines); shown again where any of them changes.
    bool hideRepeats = false;

    QString groupTitle() const;
    QString subTitle() const;
};

// How a grid cell (or footer) shows a value; empty for null.
QString formatGridValue(const QVariant &value, GridFormat format);
