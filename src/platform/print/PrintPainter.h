#pragma once

#include "platform/print/PrintPages.h"

#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QPagedPaintDevice;

// The one painter routine of the print document: laid-out pages drawn on
// the screen, on a printer and into a PDF file alike, so that what is
// previewed is what is printed.
namespace platform::pages {

// Draws one page (1-based) with the painter mapped so that target (in the
// painter's coordinates) shows the whole paper.
void paintPage(QPainter& painter, const PageStore& store, int page, const QRectF& target);
// Told the number of pages drawn so far after each page; false stops.
using PageProgress = std::function<bool(int pagesDone)>;

// Called before each page is drawn, to complete what it writes last.
using PagePrepare = std::function<void(int page)>;

// Draws pages from..to onto a printer or PDF writer, one device page each;
// false when the device failed or progress stopped it.
bool renderPages(QPagedPaintDevice& device, const PageStore& store, int fromPage, int toPage,
    const PageProgress& progress = {}, const PagePrepare& prepare = {});
// Every page as a PDF file; false and *error when it could not be written
// or progress stopped it (nothing is left behind then).
bool writePdf(const QString& path, const PageStore& store, QString* error, const PageProgress& progress = {},
    const PagePrepare& prepare = {});

} // namespace platform::pages
