#include "kit/messagelistbox.h"

#include <QAbstractTextDocumentLayout>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

namespace {

// A window manager adds its title bar and borders outside the box.
constexpr int kFrameRoom = 48;

// The lines' own height as the preferred one, so a short list takes no
// more room than it needs and a long one asks for all it could use.
class ItemsView : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

    QSize sizeHint() const override
    {
        const QSize base = QTextEdit::sizeHint();
        return {base.width(), int(document()->size().height()) + 2 * frameWidth() + 2};
    }
};

QString showDetailsText() { return QStringLiteral("Tampilkan Rincian..."); }
QString hideDetailsText() { return QStringLiteral("Sembunyikan Rincian..."); }

} // namespace

MessageListBox::MessageListBox(const QString &title, const QString &text, const QStringList &items,
                               const QString &detail, QWidget *parent)
    : QDialog(parent), detailsButton(nullptr), detailsView(nullptr)
{
    setObjectName(QStringLiteral("MessageListBox"));
    setWindowTitle(title);

    auto *icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));

    textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setWordWrap(true);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Each line a paragraph with a hanging indent, so a wrapped line is
    // told from the next one.
    itemsView = new ItemsView(this);
    itemsView->setObjectName(QStringLiteral("itemsView"));
    itemsView->setReadOnly(true);
    itemsView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    itemsView->setFocusPolicy(Qt::ClickFocus);
    QTextCursor cursor(itemsView->document());
    QTextBlockFormat paragraph;
    paragraph.setLeftMargin(16);
    paragraph.setTextIndent(-16);
    paragraph.setBottomMargin(2);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i == 0)
            cursor.setBlockFormat(paragraph);
        else
            cursor.insertBlock(paragraph);
        cursor.insertText(items.at(i));
    }
    itemsView->moveCursor(QTextCursor::Start);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(textLabel, 0, 1);
    grid->addWidget(itemsView, 1, 1);
    grid->setRowStretch(1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    if (!detail.isEmpty()) {
        detailsButton = buttons->addButton(showDetailsText(), QDialogButtonBox::ActionRole);
        detailsButton->setObjectName(QStringLiteral("detailsButton"));
        detailsButton->setAutoDefault(false);
        // As wide as its longer caption, so the box does not move it when it turns.
        detailsButton->setText(hideDetailsText());
        const int wide = detailsButton->sizeHint().width();
        detailsButton->setText(showDetailsText());
        detailsButton->setMinimumWidth(std::max(wide, detailsButton->sizeHint().width()));
        connect(detailsButton, &QPushButton::clicked, this, &MessageListBox::toggleDetails);
        detailsView = new QPlainTextEdit(detail, this);
        detailsView->setObjectName(QStringLiteral("detailsView"));
        detailsView->setReadOnly(true);
        detailsView->setFixedHeight(detailsView->fontMetrics().lineSpacing() * 5);
        detailsView->hide();
        grid->addWidget(detailsView, 3, 0, 1, 2);
    }
    okButton->setFocus();
    fitToScreen();
}

void MessageListBox::toggleDetails()
{
    const bool show = detailsView->isHidden();
    detailsView->setVisible(show);
    detailsButton->setText(show ? hideDetailsText() : showDetailsText());
    fitToScreen();
}

// Wide enough for the text and, up to three quarters of the screen (at most
// 960 px), for the lines; as tall as the lines want, never taller than the
// screen leaves.
void MessageListBox::fitToScreen()
{
    const QScreen *shown = parentWidget() ? parentWidget()->screen() : screen();
    const QRect available = shown->availableGeometry();
    const QFontMetrics metrics = itemsView->fontMetrics();
    int widest = metrics.horizontalAdvance(windowTitle()) + 120;
    for (const QString &line : textLabel->text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    for (QTextBlock b = itemsView->document()->begin(); b.isValid(); b = b.next())
        widest = std::max(widest, metrics.horizontalAdvance(b.text()) + 40);
    const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right()
                        + layout()->spacing() + style()->pixelMetric(QStyle::PM_MessageBoxIconSize)
                        + 2 * itemsView->frameWidth() + 24;
    const int width = std::clamp(widest + margins, 420, std::max(420, std::min(available.width() * 3 / 4, 960)));
    // The lines wrapped at the width they will have.
    itemsView->document()->setTextWidth(width - margins);
    const int maxHeight = available.height() - kFrameRoom;
    setMaximumSize(available.width(), maxHeight);
    layout()->activate();
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalSizeHint().height();
    resize(width, std::min(wanted, maxHeight));
    // Grown while shown (the details opened): moved up as far as it must.
    if (isVisible()) {
        const QRect frame = frameGeometry();
        const int below = frame.bottom() - available.bottom();
        if (below > 0)
            move(x(), std::max(available.top(), y() - below));
    }
}
