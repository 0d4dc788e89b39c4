#include "platform/cupsjob.h"

#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <cstring>

#include <cups/cups.h>

namespace tervan {

namespace {

// libcups, and the two dozen libraries it brings (TLS, Kerberos, Avahi), is
// loaded with the first print job or question about one, not with every
// start of the program.  Its header gives every function's type.
#define TERVAN_CUPS_FUNCTIONS(X)                                                                             \
    X(cupsAddOption)                                                                                         \
    X(cupsDoRequest)                                                                                         \
    X(cupsEncryption)                                                                                        \
    X(cupsFreeDests)                                                                                         \
    X(cupsFreeOptions)                                                                                       \
    X(cupsGetNamedDest)                                                                                      \
    X(cupsLastErrorString)                                                                                   \
    X(cupsPrintFile)                                                                                         \
    X(cupsServer)                                                                                            \
    X(cupsUser)                                                                                              \
    X(httpClose)                                                                                             \
    X(httpConnect2)                                                                                          \
    X(ippAddString)                                                                                          \
    X(ippAddStrings)                                                                                         \
    X(ippDelete)                                                                                             \
    X(ippFindAttribute)                                                                                      \
    X(ippGetCount)                                                                                           \
    X(ippGetInteger)                                                                                         \
    X(ippGetStatusCode)                                                                                      \
    X(ippGetString)                                                                                          \
    X(ippNewRequest)                                                                                         \
    X(ippPort)

struct CupsLibrary {
#define TERVAN_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
    TERVAN_CUPS_FUNCTIONS(TERVAN_CUPS_MEMBER)
#undef TERVAN_CUPS_MEMBER
    bool loaded = false;
};

// The library once loaded (it stays for the program's life), or null when
// this machine has none.
const CupsLibrary *Cups() {
    static const CupsLibrary cups = [] {
        CupsLibrary c;
        QLibrary library(QStringLiteral("cups"), 2);
        if (!library.load())
            return c;
        bool all = true;
#define TERVAN_CUPS_RESOLVE(name)                                                                            \
    c.name = reinterpret_cast<decltype(c.name)>(library.resolve(#name));                                     \
    all = all && c.name != nullptr;
        TERVAN_CUPS_FUNCTIONS(TERVAN_CUPS_RESOLVE)
#undef TERVAN_CUPS_RESOLVE
        c.loaded = all;
        return c;
    }();
    return cups.loaded ? &cups : nullptr;
}

const QString kNoCupsLibrary = QStringLiteral("δεν βρέθηκε η βιβλιοθήκη εκτυπώσεων (libcups)");

CupsJobSubmitter &Submitter() {
    static CupsJobSubmitter submitter;
    return submitter;
}

// Why CUPS took no job.  libcups answers a server it cannot reach and a
// queue it does not know with the last system error ("No such file or
// directory"), which would send the user after a file: those two are told
// apart here; any other refusal keeps CUPS's own words.
QString WhyNoJob(const CupsLibrary &cups, const QByteArray &printer) {
    const char *said = cups.cupsLastErrorString();
    const QString cupsSaid = said && *said ? QString::fromUtf8(said) : QStringLiteral("άγνωστη αιτία");
    http_t *http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                                     cups.cupsEncryption(), 1, 30000, nullptr);
    if (!http)
        return QStringLiteral("δεν απαντά ο διακομιστής εκτυπώσεων (CUPS)");
    cups_dest_t *dest = cups.cupsGetNamedDest(http, printer.constData(), nullptr);
    cups.httpClose(http);
    if (!dest)
        return QStringLiteral("δεν υπάρχει στον διακομιστή εκτυπώσεων (CUPS)");
    cups.cupsFreeDests(1, dest);
    return cupsSaid;
}

CupsJobResult SubmitThroughCups(const CupsJobRequest &r) {
    CupsJobResult result;
    if (r.printer.isEmpty()) {
        result.error = QStringLiteral("δεν ορίστηκε εκτυπωτής");
        return result;
    }
    const CupsLibrary *cups = Cups();
    if (!cups) {
        result.error = kNoCupsLibrary;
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
    count = cups->cupsAddOption("copies", copies.constData(), count, &options);
    count = cups->cupsAddOption("document-format", "application/pdf", count, &options);
    const QByteArray printer = r.printer.toUtf8();
    const QByteArray file = r.file.toLocal8Bit();
    const QByteArray title = r.title.toUtf8();
    result.jobId =
        cups->cupsPrintFile(printer.constData(), file.constData(), title.constData(), count, options);
    cups->cupsFreeOptions(count, options);
    if (result.jobId <= 0) {
        result.jobId = 0;
        result.error = WhyNoJob(*cups, printer);
    }
    return result;
}

QString StringsOf(const CupsLibrary &cups, ipp_attribute_t *a) {
    QStringList out;
    for (int i = 0; a && i < cups.ippGetCount(a); ++i)
        if (const char *v = cups.ippGetString(a, i, nullptr); v && *v && std::strcmp(v, "none") != 0)
            out << QString::fromUtf8(v);
    return out.join(QStringLiteral(", "));
}

} // namespace

CupsJobState QueryCupsJob(int jobId) {
    CupsJobState state;
    const CupsLibrary *cups = Cups();
    if (jobId <= 0 || !cups)
        return state;
    ipp_t *request = cups->ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                       cups->cupsUser());
    static const char *const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    cups->ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                        wanted);
    ipp_t *response = cups->cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return state;
    if (cups->ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t *a = cups->ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
            state.ippState = cups->ippGetInteger(a, 0);
        const QString message =
            StringsOf(*cups, cups->ippFindAttribute(response, "job-printer-state-message", IPP_TAG_ZERO));
        const QString reasons =
            StringsOf(*cups, cups->ippFindAttribute(response, "job-state-reasons", IPP_TAG_ZERO));
        state.reason = message.isEmpty() ? reasons : message;
    }
    cups->ippDelete(response);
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
