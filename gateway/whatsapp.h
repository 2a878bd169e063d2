#pragma once
// Sends one WhatsApp text through the messaging gateway. Safe on any thread:
// each call has its own request. It shows nothing; callers do.
#include <QString>

struct ProgramSettings;

// `phone` must begin with "0"; it is sent to "62" + the (at most 15) characters
// after the "0", trimmed, "@" + the WhatsApp user domain. `message` is plain
// text (lines separated by line feeds); it is written into the JSON body here.
//
// true: the gateway took the message (a 2xx answer; its body is not read).
// false, *error == wrongNumberText() ("No. HP Salah"): the number does not
//   begin with "0"; nothing was sent, so a caller sending many goes on.
// false, *error set: the gateway could not be reached ("server WhatsApp tidak
//   dapat dihubungi"), did not answer in time ("server WhatsApp tidak menjawab
//   dalam N detik") or answered outside 2xx ("server WhatsApp menolak pesan
//   (HTTP n)"); the same words for every number. *detail is the gateway's
//   address with the network layer's own text, when there is one.
QString wrongNumberText();

bool sendWhatsApp(const ProgramSettings &settings, const QString &token, const QString &sesion,
                  const QString &phone, const QString &message, QString *error = nullptr,
                  QString *detail = nullptr);
