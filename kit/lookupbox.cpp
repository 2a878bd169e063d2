#include "kit/lookupbox.h"

#include "data/dataset.h"
#include "kit/teardown.h"

#include <QKeyEvent>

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
    if (index == currentIndex() && index >= 0)
        chosen(index);   // re-sync the dataset's current row
    else
        setCurrentIndex(index);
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
