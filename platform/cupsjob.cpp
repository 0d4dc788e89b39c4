#include "platform/cupsjob.h"

#include <QFile>

#include <cups/cups.h>

namespace tervan {

namespace {

CupsJobSubmitter &Submitter() {
    static CupsJobSubmitter submitter;
    return submitter;
}

// Why CUPS took no job.  libcups answers a server it cannot reach and a
// queue it does not know with the last system error ("No such file or
// directory"), which would send the user after a file: those two are told
// apart here; any other refusal keeps CUPS's own words.
QString WhyNoJob(const QByteArray &printer) {
    const char *said = cupsLastErrorString();
    const QString cupsSaid = said && *said ? QString::fromUtf8(said) : QStringLiteral("άγνωστη αιτία");
    http_t *http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http)
        return QStringLiteral("δεν απαντά ο διακομιστής εκτυπώσεων (CUPS)");
    cups_dest_t *dest = cupsGetNamedDest(http, printer.constData(), nullptr);
    httpClose(http);
    if (!dest)
        return QStringLiteral("δεν υπάρχει στον διακομιστή εκτυπώσεων (CUPS)");
    cupsFreeDests(1, dest);
    return cupsSaid;
}

CupsJobResult SubmitThroughCups(const CupsJobRequest &r) {
    CupsJobResult result;
    if (r.printer.isEmpty()) {
        result.error = QStringLiteral("δεν ορίστηκε εκτυπωτής");
        return result;
    }
    // A file that cannot be read is refused before a job is made (libcups
    // would make one and cancel it).
    if (QFile file(r.file); !file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("το αρχείο «%1» δεν διαβάζεται: %2").arg(r.file, file.errorString());
        return result;
    }
    cups_option_t *options = nullptr;
    int count = 0;
    const QByteArray copies = QByteArray::number(std::max(1, r.copies));
    count = cupsAddOption("copies", copies.constData(), count, &options);
    count = cupsAddOption("document-format", "application/pdf", count, &options);
    const QByteArray printer = r.printer.toUtf8();
    const QByteArray file = r.file.toLocal8Bit();
    const QByteArray title = r.title.toUtf8();
    result.jobId = cupsPrintFile(printer.constData(), file.constData(), title.constData(), count, options);
    cupsFreeOptions(count, options);
    if (result.jobId <= 0) {
        result.jobId = 0;
        result.error = WhyNoJob(printer);
    }
    return result;
}

} // namespace

CupsJobResult SubmitCupsJob(const CupsJobRequest &request) {
    if (Submitter())
        return Submitter()(request);
    return SubmitThroughCups(request);
}

void SetCupsJobSubmitter(CupsJobSubmitter submitter) {
    Submitter() = std::move(submitter);
}

} // namespace tervan
