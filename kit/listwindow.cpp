/*
 * Builds a window around one list: filters above, the grid, and buttons below. reload() takes the
 * SQL and parameters from listQuery() and starts a background load into listSource, from which the
 * grid shows the rows. Search boxes and added buttons do nothing while a load runs. Dialogs and
 * saves come back through openEntry() and saveListedRow(), which bring the list up to date or run
 * the caller's follow-up.
 */
#include "kit/buttons.h"
#include "kit/listwindow.h"

#include "data/dataset.h"
#include "kit/backgroundload.h"
#include "kit/busyindicator.h"
#include "kit/daterange.h"
#include "kit/dbgrideh.h"
#include "kit/modal.h"
#include "kit/queryhelpers.h"
#include "kit/report/report.h"
#include "kit/unresolvedsaves.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ListWindow::ListWindow(const WindowContext &context, const QString &className,
                       const QString &caption, QWidget *parent)
    : TabWindow(parent), m_context(context)
{
    setObjectName(className);
    setWindowTitle(caption);

    list = new Dataset(QStringLiteral("UniQuery1"), this);
    listSource = new DataSource(list, QStringLiteral("UniDataSource1"), this);
    grid = new DBGridEh(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setDataSource(listSource);

    m_filterBar = new QHBoxLayout;
    // This stretch stays last in the bar. addFilter() counts on it when it works out where to
    // insert.
    m_filterBar->addStretch();
    m_buttonBar = new QHBoxLayout;
    m_buttonBar->addStretch();
    auto *closeButton = newButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"), this);
    // Connected directly and not through addButton(), so the window can be closed during a load
    // too.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    m_buttonBar->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_filterBar);
    layout->addWidget(grid, 1);
    layout->addLayout(m_buttonBar);

    busyIndicator = new BusyIndicator(this);
    loader = new BackgroundLoad(this, busyIndicator, m_context.loadConnection());
}

void ListWindow::FormShow()
{
    reload();
}

bool ListWindow::reload()
{
    // With the dates out of order the list is emptied, so rows of an earlier range do not stand
    // under dates they do not belong to.
    if (!datesInOrder()) {
        list->clear();
        return false;
    }
    const ListQuery q = listQuery();
    return loader->start(LoadPlan().query(listSource, q.sql, q.params));
}

bool ListWindow::isLoading() const
{
    return loader->isRunning();
}

QVariantMap ListWindow::currentRow() const
{
    QVariantMap row;
    // Without a current row the map is empty, which callers can test with isEmpty().
    if (list->currentRow() < 0)
        return row;
    for (const RowSetColumn &c : list->rows().columns)
        row.insert(c.name, list->value(c.name));
    return row;
}

bool ListWindow::datesInOrder() const
{
    // A window without a date range has nothing to check and counts as in order.
    const DateRange *dates = findChild<DateRange *>();
    return !dates || dates->inOrder();
}

void ListWindow::addFilter(const QString &caption, QWidget *box, int stretch)
{
    // With only the stretch in the bar, count() is 1: the caption goes to 0, the count becomes 2,
    // and the box goes to 1, still before the stretch. The position is worked out again for the
    // box because the caption may have been left out.
    const int at = m_filterBar->count() - 1;   // before the closing stretch
    if (!caption.isEmpty())
        m_filterBar->insertWidget(at, new QLabel(caption, this));
    m_filterBar->insertWidget(m_filterBar->count() - 1, box, stretch);
}

QLineEdit *ListWindow::newSearchBox(const QString &name)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    connect(box, &QLineEdit::returnPressed, this, [this] {
        // Tested at the moment Enter is pressed, so the box stays usable for typing during a load.
        if (!isLoading())
            searchEntered();
    });
    return box;
}

QLineEdit *ListWindow::addSearchBox(const QString &name, const QString &caption, int width)
{
    QLineEdit *box = newSearchBox(name);
    box->setMaximumWidth(width);
    addFilter(caption, box);
    return box;
}

DateRange *ListWindow::addDateRange()
{
    auto *range = new DateRange(this);
    range->setToday();
    addFilter(QString(), range);
    return range;
}

QPushButton *ListWindow::addButton(const QString &name, const QString &caption,
                                   std::function<void()> action)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        if (!isLoading())
            action();
    });
    // The running count is the insert position, so buttons stand in the order added, ahead of the
    // stretch and "Keluar".
    m_buttonBar->insertWidget(m_buttonsAdded++, button);
    return button;
}

QPushButton *ListWindow::addPrintButton(const QString &name, const QString &caption,
                                        const QString &templatePath, const QString &datasetName)
{
    report = new Report(this);
    report->setObjectName(QStringLiteral("frxReport1"));
    report->load(templatePath);
    report->useContext(m_context);
    report->setDataset(datasetName, list);
    return addButton(name, caption, [this] {
        // Dates may have been changed since the last load, so they are checked again before
        // printing.
        if (datesInOrder())
            report->ShowReportIfRows(list, this);
    });
}

bool ListWindow::openEntry(QDialog *dialog)
{
    const bool accepted = runModal(dialog) == QDialog::Accepted;
    if (accepted)
        reload();
    else   // closed while its save's outcome was unknown: read again once stored
        UnresolvedSaves::instance().whenStored(m_context.connection(), this, [this] { reload(); });
    return accepted;
}

bool ListWindow::saveListedRow(const QVariant &key, const QString &subject, const std::function<void()> &action,
                               const std::function<void()> &after)
{
    // The follow-up has two ways to run: directly below when guardedSave() returns true, or from
    // this callback. The callback first checks that the row is still listed, since the list may
    // have been loaded anew in between. Key and follow-up are captured by value because the
    // callback may outlive this call.
    const bool saved = guardedSave(m_context.connection(), this, subject, action, [this, key, after] {
        if (lists(key))
            after();
    });
    if (saved)
        after();
    return saved;
}

bool ListWindow::lists(const QVariant &key) const
{
    for (int i = 0; i < list->recordCount(); ++i)
        if (list->valueAt(i, QStringLiteral("kode")) == key)
            return true;
    return false;
}
