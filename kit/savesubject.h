#pragma once
// The name of a money save in what the user reads once the server tells its
// outcome late (kit/unresolvedsaves.h): the window's work, the number saved
// and whose it is, "Transaksi Pembayaran, nota 3140324500122 (Hendra
// Santoso)". A blank number or name is left out.
#include <QString>

QString saveSubject(const QString &work, const QString &number, const QString &who = QString());
