/*
 * Lays out a cash window as a column of labelled fields above a button bar fixed at the bottom.
 * The constructor installs both layouts, then the add functions append in call order, so a
 * caller's sequence of calls is the screen from top to bottom and the bar from left to right. Each
 * widget ends up owned by the window or its bar, so the form object itself may be a local that
 * dies once the window is built.
 */
#include "cashbook/cashform.h"

#include "kit/buttons.h"
#include "kit/daterange.h"
#include "kit/formdialog.h"
#include "kit/moneyedit.h"
#include "kit/memoedit.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CashForm::CashForm(QWidget *window, int leftMargin) : m_window(window)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_fields = new QVBoxLayout;
    m_fields->setContentsMargins(leftMargin, 10, 10, 10);
    m_fields->setSpacing(2);
    layout->addLayout(m_fields);
    // Takes up the spare height, so the fields stay packed at the top and the bar stays at the
    // bottom edge.
    layout->addStretch();
    auto *barPanel = new QFrame(window);
    barPanel->setFrameShape(QFrame::StyledPanel);
    barPanel->setFixedHeight(57);
    m_bar = new QHBoxLayout(barPanel);
    layout->addWidget(barPanel);
}

void CashForm::add(const QString &label, QWidget *field, int width)
{
    // The field may have been made with another parent; the window owns it from here on.
    field->setParent(m_window);
    field->setFixedWidth(width);
    auto *caption = new QLabel(label, m_window);
    caption->setBuddy(field);
    m_fields->addWidget(caption);
    m_fields->addWidget(field);
    m_fields->addSpacing(6);
}

QDateEdit *CashForm::addDate(const QString &name, const QString &label)
{
    QDateEdit *box = newDateEdit(name, m_window);
    add(label, box, 121);
    return box;
}

QLineEdit *CashForm::addShown(const QString &name, const QString &label, int width)
{
    auto *box = new QLineEdit(m_window);
    box->setObjectName(name);
    box->setReadOnly(true);
    showReadOnly(box);
    add(label, box, width);
    return box;
}

QPlainTextEdit *CashForm::addMemo(const QString &name, const QString &label, int width, int height)
{
    auto *memo = new MemoEdit(m_window);
    memo->setObjectName(name);
    memo->setFixedHeight(height);
    add(label, memo, width);
    return memo;
}

MoneyEdit *CashForm::addMoney(const QString &name, const QString &label, int width)
{
    auto *box = new MoneyEdit(m_window);
    box->setObjectName(name);
    box->setCaption(label);
    add(label, box, width);
    return box;
}

QPushButton *CashForm::addButton(const QString &name, const QString &caption)
{
    // The window is only a first parent: adding the button to the bar's layout moves it into the
    // bar's frame.
    QPushButton *button = newBarButton(name, caption, m_window);
    m_bar->addWidget(button);
    return button;
}

void CashForm::stretch()
{
    m_bar->addStretch();
}
