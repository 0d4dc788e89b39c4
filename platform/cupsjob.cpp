#include "platform/cupsjob.h"

#include <cups/cups.h>

namespace tervan {

namespace {

CupsJobSubmitter &Submitter() {
    static CupsJobSubmitter submitter;
    return submitter;
}

CupsJobResult SubmitThroughCups(const CupsJobRequest &r) {
    CupsJobResult result;
    if (r.printer.isEmpty()) {
        result.error = QStringLiteral("δεν ορίστηκε εκτυπωτής");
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
        const char *why = cupsLastErrorString();
        result.error = why && *why ? QString::fromUtf8(why) : QStringLiteral("άγνωστη αιτία");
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
