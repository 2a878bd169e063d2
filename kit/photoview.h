#pragma once
// A student's photo (stored as PNG bytes) shown in a label, scaled to fit it;
// bytes that are no picture leave the label empty.
#include <QByteArray>

class QLabel;

void showPhoto(QLabel *view, const QByteArray &picture);
