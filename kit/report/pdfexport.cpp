/*
 * Writes laid-out pages to a PDF and runs the save dialog around it. execute() asks for a name
 * through askSaveFileName(), hands it to exportToFile() and shows a failure. exportToFile() draws
 * through ReportPainter into a QSaveFile, so the target changes only at commit().
 */
#include "kit/report/pdfexport.h"

#include "kit/messages.h"
#include "kit/report/preparedreport.h"
#include "kit/report/reportpainter.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

// One shared, mutable instance made on the first call, so a changed Creator holds for later
// exports.
PdfExport &frxPDFExport1()
{
    static PdfExport instance;
    return instance;
}

bool PdfExport::exportToFile(const PreparedReport &report, const QString &path, QString *error) const
{
    auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (report.isEmpty())
        return failed(QStringLiteral("Laporan kosong"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    {
        // The block ends the writer before commit() closes the device it writes to. Leaving early
        // on a failed paint discards the temporary file and keeps the old one.
        QPdfWriter writer(&file);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setTitle(report.name);
        writer.setCreator(Creator);
        if (!ReportPainter::paint(&writer, report))
            return failed(QStringLiteral("PDF tidak dapat ditulis"));
    }
    if (!file.commit())
        return failed(file.errorString());
    return true;
}

QString PdfExport::execute(const PreparedReport &report)
{
    const QString suggested = report.name.isEmpty() ? QStringLiteral("laporan.pdf")
                                                    : report.name + QStringLiteral(".pdf");
    const QString path = ReportFiles::askSaveFileName(QStringLiteral("Ekspor ke PDF"),
                                                      QStringLiteral("File PDF (*.pdf)"),
                                                      QStringLiteral("pdf"), suggested);
    if (path.isEmpty())
        return QString();
    QString error;
    if (!exportToFile(report, path, &error)) {
        // The two-argument arg() fills both places at once, so a "%2" inside the path is not
        // replaced.
        Messages::error(QStringLiteral("Gagal menyimpan %1:\n%2").arg(path, error));
        return QString();
    }
    return path;
}

namespace ReportFiles {

QString askSaveFileName(const QString &title, const QString &filter, const QString &suffix,
                        const QString &suggested)
{
    QString path = Messages::saveFile(title, filter, suggested, false);
    if (path.isEmpty())
        return QString();
    // The suffix goes on before the existence test, so typing "rekap" asks about "rekap.pdf", the
    // file that would be replaced.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    if (QFileInfo::exists(path)
        && !Messages::confirm(QStringLiteral("File %1 sudah ada.\nGanti file tersebut?")
                                  .arg(QDir::toNativeSeparators(path))))
        return QString();
    return path;
}

} // namespace ReportFiles
