#pragma once
// The WhatsApp receipt sent to a student's guardian: plain lines joined by
// line feeds (the gateway client does the JSON escaping). The asterisks and
// underscores are WhatsApp's bold and italic marks.
//
//   ReceiptMessage m;
//   m.sekolah = ...; m.lines = {{"SPP Juli", Money::rupiah(150000)}}; m.total = ...;
//   m.today = QDate::currentDate();
//   mainWindow->KirimWA(tokenwa, sesion, nohpWali, receiptWhatsAppText(m));
#include "data/money.h"

#include <QDate>
#include <QList>
#include <QString>

struct ReceiptMessageLine {
    QString ket1;
    Money debet;
};

struct ReceiptMessage {
    QString sekolah;
    QString kota;
    QString telp;
    QString noinduk;
    QString nama;
    QString skelas;
    QList<ReceiptMessageLine> lines;   // in the order the receipt lists them
    Money total;                       // the receipt's total as the window holds it
    QDate today;                       // the date written, not the receipt's
};

// Amounts and the month name follow the default locale (id_ID: "1.500.000",
// "05 Juli 2024").
QString receiptWhatsAppText(const ReceiptMessage &m);
