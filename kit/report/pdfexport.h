#pragma once
// The program's one PDF export (`frxPDFExport1`): laid-out pages to a PDF
// file with real text, pictures and no password. Asked from the preview, it
// lets the user choose the file and asks before replacing one.
#include <QString>

class PreparedReport;

class PdfExport {
public:
    QString Creator = QStringLiteral("Sistem Informasi Sekolah");

    // Writes the pages to path, replacing it only once the whole file is
    // written. PDF 1.6, the newest version Qt writes.
    bool exportToFile(const PreparedReport &report, const QString &path,
                      QString *error = nullptr) const;

    // Asks for the file name (suggested: the report's name), writes, shows a
    // failure in an error box. The file written, or empty when cancelled or failed.
    QString execute(const PreparedReport &report);
};

PdfExport &frxPDFExport1();

namespace ReportFiles {
// Asks where to save; adds suffix ("pdf") when the name has none and asks
// before replacing an existing file. Empty when the user cancels.
QString askSaveFileName(const QString &title, const QString &filter, const QString &suffix,
                        const QString &suggested);
}
