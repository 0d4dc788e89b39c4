// Print jobs handed to CUPS directly, so that a job is known to exist: the
// answer is the job's number, or CUPS's own reason when it took none.
#pragma once

#include <QString>
#include <functional>

namespace tervan {

struct CupsJobRequest {
    QString printer; // the queue's name
    QString file;    // a PDF file, read before SubmitCupsJob returns
    QString title;   // the job's name in the queue
    int copies = 1;
};

struct CupsJobResult {
    int jobId = 0; // 0: no job
    QString error; // why there is no job
    bool queued() const { return jobId > 0; }
};

// Queues `request.file` on `request.printer` (the server of the user's CUPS
// settings and CUPS_SERVER).  The file may be removed once this returns.
CupsJobResult SubmitCupsJob(const CupsJobRequest &request);

// Replaces the CUPS call of SubmitCupsJob (the window tests see the job or
// make it fail); an empty function gives the real call back.
using CupsJobSubmitter = std::function<CupsJobResult(const CupsJobRequest &)>;
void SetCupsJobSubmitter(CupsJobSubmitter submitter);

// Where a queued job stands, as the server tells it.
struct CupsJobState {
    // The job's IPP job-state: 3 pending, 4 held, 5 processing, 6 stopped,
    // 7 cancelled, 8 aborted, 9 completed; 0 when the server cannot be
    // asked or does not know the job.
    int ippState = 0;
    QString reason; // the server's words on the job or its printer, when any
};

// Asks the server (of the user's CUPS settings and CUPS_SERVER) about job `jobId`.
CupsJobState QueryCupsJob(int jobId);

} // namespace tervan
