#pragma once

#include "platform/Interaction.h"

#include <QString>

// Print jobs for CUPS queues. Qt's own CUPS printing ignores the answer of
// the queue, so a printer that refuses a job would pass for one that printed
// it; these hand the job over through libcups and read the answer.
namespace platform {

// The CUPS queue that prints for printerName ("name" or "name/instance"; ""
// the default printer), or "" when CUPS knows no such queue.
QString cupsQueue(const QString& printerName);

// Draws the job's pages into a temporary PDF file and submits it to the
// queue. False with *error naming the queue and the reason CUPS gives when
// the queue did not take the job. The file is removed either way.
bool printToCupsQueue(const QString& queue, const PrintRequest& request, QString* error);

} // namespace platform
