/*
 * Resolves printer names to CUPS destinations and submits print jobs through libcups so that a
 * refused job is reported. destination splits "name/instance", asks CUPS for that destination with
 * its saved options, and owns the result so cupsFreeDests releases it. printToCupsQueue renders
 * the request into a temporary PDF, flushes it, looks the queue up and hands the file with the
 * destination's options to cupsPrintFile2. Each failure sets *error and returns false.
 */
#include "platform/gui/PrintQueue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <cups/cups.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

struct FreeDest
{
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, FreeDest>;

// The queue's destination with the options set for it (lpoptions); null
// when CUPS knows none.
Dest destination(const QString& printerName)
{
    // An empty name asks CUPS for the default destination by passing null name and instance.
    if (printerName.isEmpty())
        return Dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    // Splits at the first slash: "lp/duplex" gives name "lp" and instance "duplex"; without a
    // slash the whole text is the name.
    const qsizetype slash = printerName.indexOf(u'/');
    const QByteArray name = (slash < 0 ? printerName : printerName.first(slash)).toUtf8();
    const QByteArray instance = slash < 0 ? QByteArray() : printerName.sliced(slash + 1).toUtf8();
    return Dest(cupsGetNamedDest(
        CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData()));
}

} // namespace

QString cupsQueue(const QString& printerName)
{
    const Dest dest = destination(printerName);
    if (!dest)
        return {};
    // Built from what CUPS returned, so an empty printerName yields the default queue's real name.
    QString queue = QString::fromUtf8(dest->name);
    if (dest->instance)
        queue += u'/' + QString::fromUtf8(dest->instance);
    return queue;
}

bool printToCupsQueue(const QString& queue, const PrintRequest& request, QString* error)
{
    // error is written without a null check, so callers must pass one.
    const auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    QTemporaryFile file(QDir::tempPath() + u"/mq724-print-XXXXXX.pdf"_s);
    if (!file.open())
        return fail(u"無法建立列印暫存檔 %1: %2"_s.arg(file.fileTemplate(), file.errorString()));
    {
        // The writer lives only in this block, so it is gone before the file is flushed and handed
        // to CUPS.
        QPdfWriter pdf(&file);
        pdf.setTitle(request.documentName);
        pdf.setCreator(u"MQ724"_s);
        if (!request.render(pdf, request.fromPage, request.toPage))
            return fail(u"列印內容無法寫入暫存檔 %1."_s.arg(file.fileName()));
    }
    if (!file.flush())
        return fail(u"列印暫存檔 %1 無法寫入: %2"_s.arg(file.fileName(), file.errorString()));
    const Dest dest = destination(queue);
    if (!dest)
        return fail(u"找不到印表機 %1: %2"_s.arg(queue, QString::fromUtf8(cupsLastErrorString())));
    const int job
        = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, QFile::encodeName(file.fileName()).constData(),
            request.documentName.toUtf8().constData(), dest->num_options, dest->options);
    // A job id of 0 means the queue refused the job; cupsLastErrorString gives the reason.
    if (job == 0)
        return fail(u"印表機 %1 未接受列印工作: %2"_s.arg(queue, QString::fromUtf8(cupsLastErrorString())));
    return true;
}

} // namespace platform
