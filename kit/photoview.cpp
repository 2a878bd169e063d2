/*
 * Decodes picture bytes and shows them scaled in a label.
 */
#include "kit/photoview.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

void showPhoto(QLabel *view, const QByteArray &picture)
{
    QImage image;
    if (picture.isEmpty() || !image.loadFromData(picture)) {
        view->clear();
        return;
    }
    // The aspect ratio is kept: in a 104 x 104 label, a 100 x 200 picture becomes 50 x 100.
    view->setPixmap(QPixmap::fromImage(image.scaled(view->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation)));
}
