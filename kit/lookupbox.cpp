/*
 * Fills a combo box from a dataset's rows and keeps the shown entry, the remembered key and the
 * dataset's current row in step. Both signals of the source lead to refill(), which rebuilds the
 * entries and looks the remembered key up again. A choice by the user or by setKeyValue() ends in
 * chosen(), which moves the dataset's row and announces a changed key. While m_filling is set,
 * chosen() ignores the index changes the rebuild itself causes.
 */
#include "kit/lookupbox.h"

#include "data/dataset.h"
#include "kit/teardown.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QStylePainter>
#include <QToolTip>

namespace {
// The dataset row of an entry; none for the empty entry.
constexpr int kRowRole = Qt::UserRole + 1;
}

LookupBox::LookupBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, &LookupBox::chosen);
}

LookupBox::~LookupBox()
{
    // A box going away, its items with it, must not choose a row of the
    // shared dataset.
    disconnectFromChildren(this);
}

void LookupBox::setDataSource(DataSource *source, const QString &listField,
                              const QString &keyField)
{
    // The null slot drops the old source's connections to this box, so after a change of source
    // only the new one refills it, and setting the same source twice does not refill it twice.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_listField = listField;
    m_keyField = keyField;
    if (source) {
        connect(source, &DataSource::changed, this, &LookupBox::refill);
        connect(source, &DataSource::rowChanged, this, &LookupBox::refill);
    }
    refill();
}

void LookupBox::allowEmpty()
{
    m_allowEmpty = true;
    refill();
}

void LookupBox::keyPressEvent(QKeyEvent *event)
{
    if (m_allowEmpty && !event->modifiers()
        && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        setCurrentIndex(0);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

QRect LookupBox::textRect() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
}

void LookupBox::paintEvent(QPaintEvent *)
{
    // As QComboBox paints, with the text cut short by "…".
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        opt.palette.setBrush(QPalette::ButtonText, opt.palette.placeholderText());
        opt.currentText = placeholderText();
    }
    opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, textRect().width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

bool LookupBox::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !toolTip().isEmpty())
        return QComboBox::event(event);
    if (fontMetrics().horizontalAdvance(currentText()) > textRect().width())
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), currentText(), this);
    else
        QToolTip::hideText();
    return true;
}

void LookupBox::refill()
{
    m_filling = true;
    clear();
    const Dataset *ds = m_source ? m_source->active() : nullptr;
    int keep = -1;
    if (m_allowEmpty)
        addItem(QString(), QVariant());
    if (ds) {
        for (int r = 0; r < ds->recordCount(); ++r) {
            const QVariant key = ds->valueAt(r, m_keyField);
            if (m_allowEmpty && key.isNull())
                continue;
            addItem(ds->valueAt(r, m_listField).toString(), key);
            // Entry and row numbers differ once allowEmpty() is on: for rows with keys 5 and 7,
            // entry 1 holds row 0 and entry 2 row 1.
            setItemData(count() - 1, r, kRowRole);
            if (!m_key.isNull() && key == m_key && keep < 0)
                keep = count() - 1;
        }
    }
    const bool found = keep >= 0;
    setCurrentIndex(found || !m_allowEmpty ? keep : 0);
    m_filling = false;
    // While detached the choice is kept for when the rows come back.
    if (ds && !found && !m_key.isNull()) {
        m_key = QVariant();
        emit keyChanged(m_key);
    }
}

void LookupBox::setKeyValue(const QVariant &key)
{
    const int index = key.isNull() ? (m_allowEmpty ? 0 : -1) : findData(key);
    // QComboBox emits nothing when the index stays the same, yet the dataset's row may have been
    // moved elsewhere since.
    if (index == currentIndex() && index >= 0)
        chosen(index);   // re-sync the dataset's current row
    else
        setCurrentIndex(index);
    // Index -1 makes chosen() return early, so the key is cleared here. For the empty first entry
    // chosen() has already cleared it, and the test on m_key prevents a second signal.
    if ((index < 0 || itemData(index).isNull()) && !m_key.isNull()) {
        m_key = QVariant();
        emit keyChanged(m_key);
    }
}

void LookupBox::chosen(int index)
{
    if (m_filling || index < 0)
        return;
    Dataset *ds = m_source ? m_source->active() : nullptr;
    const QVariant row = itemData(index, kRowRole);
    // The empty entry carries no row number, so choosing it leaves the dataset's current row where
    // it was.
    if (ds && row.isValid())
        ds->setCurrentRow(row.toInt());
    const QVariant key = itemData(index);
    if (key != m_key) {
        m_key = key;
        emit keyChanged(m_key);
    }
}

DataSource *LookupBox::dataSource() const
{
    return m_source.data();
}
