/*
 * The document keeps all its state in Data, which is a pages::DocumentLayout, and most methods
 * pass straight through to it after clamping or rejecting bad values. Writing, tables and filled
 * rectangles go to the layout at once, or through a step installed with setLayoutStep that the
 * readers run later. Every reader that needs whole pages (pageCount, pageTexts, pageFrames,
 * render, writePdf) first runs the pending steps to the end. It then writes the page header onto
 * the page it reads with decorate, which uses an overlay on that page. The order is startDoc, then
 * writing, then endDoc; overlays write onto pages that already exist.
 */
#include "platform/print/PrintDocument.h"

#include "platform/CodePage.h"
#include "platform/print/PrintLayout.h"
#include "platform/print/PrintPainter.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace platform {

// All the document holds lives in its layout: paper, text state and pages.
struct PrintDocument::Data : pages::DocumentLayout
{
};

PrintDocument::PrintDocument()
    : d(std::make_unique<Data>())
{ }

PrintDocument::~PrintDocument() = default;

// The shorter side always becomes the width and the longer the height, so 16838 x 11906 gives the
// same portrait paper as 11906 x 16838; only the orientation turns it. A zero or negative side
// leaves the paper unchanged.
void PrintDocument::setPaperSize(int widthTwips, int heightTwips)
{
    if (widthTwips <= 0 || heightTwips <= 0)
        return;
    d->paperWidth = std::min(widthTwips, heightTwips);
    d->paperHeight = std::max(widthTwips, heightTwips);
}

void PrintDocument::setOrientation(PageOrientation orientation)
{
    d->orientation = orientation;
}

PageOrientation PrintDocument::orientation() const
{
    return d->orientation;
}

int PrintDocument::pageWidth() const
{
    return d->pageWidth();
}

int PrintDocument::pageHeight() const
{
    return d->pageHeight();
}

void PrintDocument::setMargins(int left, int top, int right, int bottom)
{
    setMarginLeft(left);
    setMarginTop(top);
    setMarginRight(right);
    setMarginBottom(bottom);
}

// Negative margins are stored as 0; the other three margin setters do the same.
void PrintDocument::setMarginLeft(int twips)
{
    d->marginLeft = std::max(0, twips);
}

void PrintDocument::setMarginTop(int twips)
{
    d->marginTop = std::max(0, twips);
}

void PrintDocument::setMarginRight(int twips)
{
    d->marginRight = std::max(0, twips);
}

void PrintDocument::setMarginBottom(int twips)
{
    d->marginBottom = std::max(0, twips);
}

int PrintDocument::marginLeft() const
{
    return d->marginLeft;
}

int PrintDocument::marginTop() const
{
    return d->marginTop;
}

int PrintDocument::marginRight() const
{
    return d->marginRight;
}

int PrintDocument::marginBottom() const
{
    return d->marginBottom;
}

void PrintDocument::setPhysicalPage(bool on)
{
    d->physicalPage = on;
}

bool PrintDocument::physicalPage() const
{
    return d->physicalPage;
}

void PrintDocument::setFontName(const QString& name)
{
    // An empty name keeps the current font.
    if (!name.isEmpty())
        d->fontName = name;
}

QString PrintDocument::fontName() const
{
    return d->fontName;
}

void PrintDocument::setFontSize(qreal points)
{
    // Sizes outside 0 to 1000 points, both ends excluded, are ignored and keep the current size.
    if (points > 0 && points < 1000)
        d->fontSize = points;
}

qreal PrintDocument::fontSize() const
{
    return d->fontSize;
}

void PrintDocument::setFontBold(bool bold)
{
    d->fontBold = bold;
}

bool PrintDocument::fontBold() const
{
    return d->fontBold;
}

void PrintDocument::setTextAlign(int code)
{
    d->textAlign = code;
}

int PrintDocument::textAlign() const
{
    return d->textAlign;
}

void PrintDocument::setCurrentX(int twips)
{
    // Not clamped: the position may lie outside the margins.
    d->currentX = twips;
}

int PrintDocument::currentX() const
{
    return d->currentX;
}

void PrintDocument::setCurrentY(int twips)
{
    d->currentY = twips;
}

int PrintDocument::currentY() const
{
    return d->currentY;
}

void PrintDocument::setTableSeparators(const QString& separators)
{
    // Fewer than two characters are ignored, and only the first two are kept, so "|;x" stores
    // "|;".
    if (separators.size() >= 2)
        d->separators = separators.left(2);
}

QString PrintDocument::tableSeparators() const
{
    return d->separators;
}

void PrintDocument::setTableBorder(int code)
{
    d->border = code;
}

int PrintDocument::tableBorder() const
{
    return d->border;
}

void PrintDocument::startDoc()
{
    // Clearing the layout also drops any pending layout step, its progress readers and the page
    // decoration, so a decoration has to be set again after startDoc.
    d->clear();
    d->producer = nullptr;
    d->work = 0;
    d->workDone = nullptr;
    d->decoration = nullptr;
    d->inDocument = true;
    // A new document starts with one empty page, written from the top-left margin corner.
    d->pages.emplace_back();
    d->currentX = d->marginLeft;
    d->currentY = d->marginTop;
}

void PrintDocument::endDoc()
{
    if (!d->inDocument)
        return;
    // Closes an open overlay without restoring the position that endOverlay would restore.
    d->inDocument = false;
    d->overlayPage = 0;
}

bool PrintDocument::inDocument() const
{
    return d->inDocument;
}

void PrintDocument::newPage()
{
    // While writing onto an overlay page no page is added, so a header cannot grow the document.
    if (d->overlayPage != 0)
        return;
    d->addPage();
}

void PrintDocument::writeParagraph(const QString& text)
{
    d->write(text, true);
}

void PrintDocument::writeText(const QString& text)
{
    d->write(text, false);
}
void PrintDocument::fillRects(const QList<QRect>& rects, const QColor& colour)
{
    d->fillRects(rects, colour);
}

void PrintDocument::setClipRect(const QRect& twips)
{
    d->clip = twips.normalized();
}

QRect PrintDocument::clipRect() const
{
    return d->clip;
}

int PrintDocument::cellWidthFor(const QString& text)
{
    // fontIndex is not const, which is why this method is not const either.
    const pages::FontEntry& font = *d->fonts[d->fontIndex()];
    qreal widest = 0;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        // A line ended by "\r\n" is measured without its "\r".
        if (line.endsWith(u'\r'))
            line.chop(1);
        widest = std::max(widest, font.metrics->horizontalAdvance(line.toString()));
    }
    // The widest advance is rounded up, then padding on both sides and one more twip are added: a
    // widest line of 40.2 gives 41 + 2 * CellPadX + 1.
    return int(std::ceil(widest)) + 2 * pages::CellPadX + 1;
}

QList<QStringList> PrintDocument::splitTableText(const QString& text) const
{
    return d->splitTableText(text);
}

bool PrintDocument::addTable(const QString& format, const QString& header, const QString& body,
    const QColor& headerBack, const QColor& bodyBack, bool append)
{
    return d->addTable(format, header, body, headerBack, bodyBack, append);
}

bool PrintDocument::addTable(const QList<TableColumn>& columns, const QList<QStringList>& header,
    const QList<QStringList>& body, const QColor& headerBack, const QColor& bodyBack, bool append)
{
    return d->addTable(columns, header, body, headerBack, bodyBack, append);
}

bool PrintDocument::addTableRows(const QList<QStringList>& header, const QColor& headerBack,
    const std::shared_ptr<const TableRowSource>& source, qint64 from, qint64 to, const QColor& bodyBack)
{
    return d->addTableRows(header, headerBack, source, from, to, bodyBack);
}

void PrintDocument::setLayoutStep(LayoutStep step, qint64 work, std::function<qint64()> workDone)
{
    // Replaces any step still pending.
    d->producer = std::move(step);
    d->work = work;
    d->workDone = std::move(workDone);
}

bool PrintDocument::layoutDone() const
{
    return !d->producer;
}

qint64 PrintDocument::layoutWork() const
{
    return d->work;
}

qint64 PrintDocument::layoutWorkDone() const
{
    // Once the layout has ended this is the whole work; while it runs without a workDone reader it
    // is 0.
    if (!d->producer)
        return d->work;
    return d->workDone ? d->workDone() : 0;
}

int PrintDocument::pagesLaidOut() const
{
    const int pages = d->pageCount();
    // While a step is pending the last page may still grow, so it is not counted: 5 pages with a
    // pending step give 4.
    return d->producer ? std::max(0, pages - 1) : pages;
}

// Laying out more is no change the reader sees: the pages it reads are
// there either way, so the const readers lay out as they go.
bool PrintDocument::layOutStep() const
{
    if (!d->producer)
        return false;
    // The step is taken out and the slot cleared before it runs, so that the step may call
    // setLayoutStep to install the step that follows it.
    LayoutStep step = std::move(d->producer);
    d->producer = nullptr;
    const bool more = step();
    // A step that wants to go on and installed no successor is put back; a successor it installed
    // takes its place.
    if (more && !d->producer)
        d->producer = std::move(step);
    return more;
}

int PrintDocument::layOutTo(int page) const
{
    // Runs until page is whole or no step is left, so for a page past the end it lays out
    // everything.
    while (d->producer && pagesLaidOut() < page)
        layOutStep();
    return pagesLaidOut();
}

bool PrintDocument::finishLayout(const std::function<bool(qint64 workDone)>& progress) const
{
    while (layOutStep()) {
        // Stopping leaves the pending step in place, so a later call goes on from there.
        if (progress && !progress(layoutWorkDone()))
            return false;
    }
    return true;
}

void PrintDocument::setPageDecoration(PageDecoration decoration)
{
    // A null decoration removes the header.
    if (!decoration) {
        d->decoration = nullptr;
        return;
    }
    // The stored callable captures this and adds the document argument itself; the layout calls it
    // with the page and the count only.
    d->decoration
        = [this, decoration = std::move(decoration)](int page, int pages) { decoration(*this, page, pages); };
}

// Writes the page header onto page, again when the page count it shows
// has changed since; the text state and position stay as they were.
void PrintDocument::decorate(int page) const
{
    if (!d->decoration || page < 1 || page > d->pageCount())
        return;
    // While the layout is still running the count shown is 0, and the page is written again once
    // the real count is known.
    const int known = d->producer ? 0 : d->pageCount();
    pages::Page& target = d->pages[size_t(page - 1)];
    // decoratedFor holds the count the page was last decorated with; a value below 0 means it
    // never was.
    if (target.decoratedFor == known)
        return;
    // The first decoration records where the body entries end. A later one cuts the old header
    // entries off first, so going from 0 to 12 does not leave two headers on the page.
    if (target.decoratedFor >= 0)
        target.entries.resize(target.bodyEntries);
    else
        target.bodyEntries = quint32(target.entries.size());
    // The overlay writes into the layout, so the const reader casts its const away here, as
    // layOutStep does for the layout.
    auto& self = const_cast<PrintDocument&>(*this);
    // The font, alignment and similar text state the decoration sets are restored afterwards, so
    // the body written next is not affected.
    const pages::DocumentLayout::TextState state = d->textState();
    self.startOverlay(page);
    d->decoration(page, known);
    self.endOverlay();
    d->restoreTextState(state);
    target.decoratedFor = known;
}

int PrintDocument::pageCount() const
{
    finishLayout();
    return d->pageCount();
}

void PrintDocument::startOverlay(int page)
{
    // A page that does not exist is ignored.
    if (page < 1 || page > int(d->pages.size()))
        return;
    // Only the first overlay saves the position, so moving from one overlay page to another still
    // returns to where the body writing stood.
    if (d->overlayPage == 0)
        d->beforeOverlay = QPoint(d->currentX, d->currentY);
    d->overlayPage = page;
}

void PrintDocument::endOverlay()
{
    if (d->overlayPage == 0)
        return;
    d->overlayPage = 0;
    // The position is restored from before the first overlay.
    d->currentX = d->beforeOverlay.x();
    d->currentY = d->beforeOverlay.y();
}

bool PrintDocument::printTextFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"The file %1 cannot be read: %2"_s.arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The bytes are read as UTF-8 first; any decoding error makes the whole file be read with the
    // code page instead.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = fromCodePage(bytes); // files written by the older programs
    // One trailing line end is dropped, so the file's last line does not add an empty line.
    if (text.endsWith(u'\n'))
        text.chop(text.endsWith(u"\r\n"_s) ? 2 : 1);
    // A document is started only when none is open and no pages exist; otherwise the text goes
    // where the current position is.
    if (!d->inDocument && d->pages.empty())
        startDoc();
    // The whole file is one paragraph: write splits it into lines.
    writeParagraph(text);
    return true;
}
QList<PageText> PrintDocument::pageTexts(int page) const
{
    // Like pageFrames below, this finishes the layout and decorates the page before reading it.
    finishLayout();
    decorate(page);
    return d->pageTexts(page);
}

QList<PageFrame> PrintDocument::pageFrames(int page) const
{
    finishLayout();
    decorate(page);
    return d->pageFrames(page);
}

QStringList PrintDocument::pageStrings(int page) const
{
    QStringList result;
    // Goes through pageTexts, so it also finishes the layout and decorates the page.
    const QList<PageText> texts = pageTexts(page);
    result.reserve(texts.size());
    for (const PageText& text : texts)
        result.append(text.text);
    return result;
}
void PrintDocument::paintPage(QPainter& painter, int page, const QRectF& target) const
{
    // Lays out only up to page, so its header may be written with a count of 0 and written again
    // later.
    layOutTo(page);
    decorate(page);
    pages::paintPage(painter, *d, page, target);
}

bool PrintDocument::render(
    QPagedPaintDevice& device, int fromPage, int toPage, const PageProgress& progress) const
{
    finishLayout();
    // Each page is decorated just before renderPages draws it.
    return pages::renderPages(device, *d, fromPage, toPage, progress, [this](int page) { decorate(page); });
}

bool PrintDocument::writePdf(const QString& path, QString* error, const PageProgress& progress) const
{
    finishLayout();
    // As in render, each page gets its header as it is written.
    return pages::writePdf(path, *d, error, progress, [this](int page) { decorate(page); });
}

} // namespace platform
