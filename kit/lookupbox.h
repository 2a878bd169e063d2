#pragma once
// A drop-down over one of the shared lookup datasets (or a window's own),
// showing one column and keyed on `kode`, in sync mode: choosing an entry
// makes its row the dataset's current row. It lists the dataset's rows
// whenever the dataset is reloaded, by this window or any other, and nothing
// while its source is detached. A chosen key survives a reload that still
// has it; otherwise the box becomes empty. A choice too long for the box ends
// in "…" and shows whole as a tooltip.
//
//   cxLookupComboBox1 = new LookupBox(this);
//   cxLookupComboBox1->setObjectName("cxLookupComboBox1");
//   cxLookupComboBox1->setDataSource(context.lists->source(SharedList::Classes), "skelas");
//   connect(cxLookupComboBox1, &LookupBox::keyChanged, this, [this] { ... });
//   ... cxLookupComboBox1->keyValue()   // null when nothing is chosen
#include <QComboBox>
#include <QPointer>
#include <QVariant>

class DataSource;
class Dataset;

class LookupBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupBox(QWidget *parent = nullptr);
    ~LookupBox() override;

    void setDataSource(DataSource *source, const QString &listField,
                       const QString &keyField = QStringLiteral("kode"));
    DataSource *dataSource() const;

    // The chosen entry's key; a null QVariant when none.
    QVariant keyValue() const { return m_key; }
    // Chooses the entry with this key (a null key or an unknown one empties
    // the box) and makes its row current.
    void setKeyValue(const QVariant &key);
    // Empties the choice.
    void clearChoice() { setKeyValue(QVariant()); }

    // A filter box: an empty first entry stands for "all" (a null key), and
    // Delete or Backspace goes back to it. Rows of the list with a null key
    // are then not listed again. Other boxes list their rows only, so an
    // entry's position is its row.
    void allowEmpty();
    bool allowsEmpty() const { return m_allowEmpty; }

signals:
    // The choice changed, by the user or by setKeyValue.
    void keyChanged(const QVariant &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Where the chosen text is drawn.
    QRect textRect() const;
    void refill();
    void chosen(int index);

    QPointer<DataSource> m_source;
    QString m_listField;
    QString m_keyField;
    QVariant m_key;
    bool m_filling = false;
    bool m_allowEmpty = false;
};
