#pragma once
// The WhatsApp bill sent to a student's guardian: the lines the bill letter
// shows, joined by line feeds. The asterisks are WhatsApp's bold marks.
#include "data/money.h"

#include <QList>
#include <QString>

struct BillMessageLine {
    QString ket;
    Money tunggakan;
};

struct BillMessage {
    QString sekolah;
    QString nama;
    QString skelas;
    QList<BillMessageLine> lines;   // by month, as the letter lists them
};

// Amounts follow the default locale (id_ID: "1.250.000").
QString billWhatsAppText(const BillMessage &m);
