#include "platform/cupsjob.h"

#include <QFile>
#include <QStringList>
#include <cstring>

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

QString StringsOf(ipp_attribute_t *a) {
    QStringList out;
    for (int i = 0; a && i < ippGetCount(a); ++i)
        if (const char *v = ippGetString(a, i, nullptr); v && *v && std::strcmp(v, "none") != 0)
            out << QString::fromUtf8(v);
    return out.join(QStringLiteral(", "));
}

} // namespace

CupsJobState QueryCupsJob(int jobId) {
    CupsJobState state;
    if (jobId <= 0)
        return state;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return state;
    if (ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t *a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
            switch (static_cast<ipp_jstate_t>(ippGetInteger(a, 0))) {
            case IPP_JSTATE_PENDING:
            case IPP_JSTATE_HELD:
                state.stage = CupsJobState::Stage::Waiting;
                break;
            case IPP_JSTATE_PROCESSING:
                state.stage = CupsJobState::Stage::Printing;
                break;
            case IPP_JSTATE_STOPPED:
                state.stage = CupsJobState::Stage::Stopped;
                break;
            case IPP_JSTATE_CANCELED:
                state.stage = CupsJobState::Stage::Cancelled;
                break;
            case IPP_JSTATE_ABORTED:
                state.stage = CupsJobState::Stage::Aborted;
                break;
            case IPP_JSTATE_COMPLETED:
                state.stage = CupsJobState::Stage::Completed;
                break;
            }
        }
        const QString message =
            StringsOf(ippFindAttribute(response, "job-printer-state-message", IPP_TAG_ZERO));
        const QString reasons = StringsOf(ippFindAttribute(response, "job-state-reasons", IPP_TAG_ZERO));
        state.reason = message.isEmpty() ? reasons : message;
    }
    ippDelete(response);
    return state;
}

CupsJobResult SubmitCupsJob(const CupsJobRequest &request) {
    if (Submitter())
        return Submitter()(request);
    return SubmitThroughCups(request);
}

void SetCupsJobSubmitter(CupsJobSubmitter submitter) {
    Submitter() = std::move(submitter);
}

} // namespace tervan
