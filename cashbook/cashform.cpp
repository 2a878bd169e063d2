#include "cashbook/cashform.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CashForm::CashForm(QWidget *window, int leftMargin) : m_window(window)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_fields = new QVBoxLayout;
    m_fields->setContentsMargins(leftMargin, 10, 10, 10);
    m_fields->setSpacing(2);
    layout->addLayout(m_fields);
    layout->addStretch();
    auto *barPanel = new QFrame(window);
    barPanel->setFrameShape(QFrame::StyledPanel);
    barPanel->setFixedHeight(57);
    m_bar = new QHBoxLayout(barPanel);
    layout->addWidget(barPanel);
}

void CashForm::add(const QString &label, QWidget *field, int width)
{
    field->setParent(m_window);
    field->setFixedWidth(width);
    auto *caption = new QLabel(label, m_window);
    caption->setBuddy(field);
    m_fields->addWidget(caption);
    m_fields->addWidget(field);
    m_fields->addSpacing(6);
}

QLineEdit *CashForm::newReadOnlyBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    box->setPalette(palette);
    return box;
}

QPlainTextEdit *CashForm::newMemo(const QString &name, int height, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setFixedHeight(height);
    memo->setTabChangesFocus(true);
    return memo;
}
