/*
 * Searches one column of a grid for a text and reports when nothing is found. prepare() must fill
 * the column box before a search, since findNext() takes the field name from the chosen item and
 * leaves the search itself to the grid.
 */
#include "kit/buttons.h"
#include "kit/gridfinddialog.h"

#include "kit/dbgrideh.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

GridFindDialog::GridFindDialog(DBGridEh *grid) : QDialog(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("GridFindDialog"));
    setWindowTitle(QStringLiteral("Cari"));
    cbKolom = new QComboBox;
    cbKolom->setObjectName(QStringLiteral("cbKolom"));
    edTeks = new QLineEdit;
    edTeks->setObjectName(QStringLiteral("edTeks"));
    btnCari = newButton(QStringLiteral("btnCari"), QStringLiteral("Cari"));
    // Enter in the text box presses this button, so repeated Enter goes from match to match.
    btnCari->setDefault(true);
    btnTutup = newButton(QStringLiteral("btnTutup"), QStringLiteral("Tutup"));
    lbStatus = new QLabel;
    lbStatus->setObjectName(QStringLiteral("lbStatus"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Kolom"), cbKolom);
    form->addRow(QStringLiteral("Teks"), edTeks);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lbStatus, 1);
    buttons->addWidget(btnCari);
    buttons->addWidget(btnTutup);
    form->addRow(buttons);

    connect(btnCari, &QPushButton::clicked, this, &GridFindDialog::findNext);
    connect(btnTutup, &QPushButton::clicked, this, &QDialog::close);
}

void GridFindDialog::prepare()
{
    // Emptied first, or a second prepare() would list each column twice.
    cbKolom->clear();
    for (const GridColumn &c : m_grid->columns())
        cbKolom->addItem(QString(c.title).replace(QLatin1Char('|'), QLatin1Char(' ')), c.field);
    // Items are added in the order of columns(), so a model column number is also the item's
    // index. Without a current cell the first column is chosen.
    const int current = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
    cbKolom->setCurrentIndex(current);
    lbStatus->clear();
}

void GridFindDialog::focusText()
{
    edTeks->setFocus(Qt::ShortcutFocusReason);
    edTeks->selectAll();
}

void GridFindDialog::findNext()
{
    const bool found = m_grid->findNext(cbKolom->currentData().toString(), edTeks->text());
    lbStatus->setText(found ? QString() : QStringLiteral("Tidak ditemukan"));
}
