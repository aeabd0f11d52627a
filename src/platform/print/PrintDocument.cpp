#include "platform/print/PrintDocument.h"

#include "platform/CodePage.h"
#include "platform/print/PrintLayout.h"
#include "platform/print/PrintPainter.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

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
    if (!name.isEmpty())
        d->fontName = name;
}

QString PrintDocument::fontName() const
{
    return d->fontName;
}

void PrintDocument::setFontSize(qreal points)
{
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
    d->clear();
    d->inDocument = true;
    d->pages.emplace_back();
    d->currentX = d->marginLeft;
    d->currentY = d->marginTop;
}

void PrintDocument::endDoc()
{
    if (!d->inDocument)
        return;
    d->inDocument = false;
    d->overlayPage = 0;
}

bool PrintDocument::inDocument() const
{
    return d->inDocument;
}

void PrintDocument::newPage()
{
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

int PrintDocument::pageCount() const
{
    return d->pageCount();
}

void PrintDocument::startOverlay(int page)
{
    if (page < 1 || page > int(d->pages.size()))
        return;
    if (d->overlayPage == 0)
        d->beforeOverlay = QPoint(d->currentX, d->currentY);
    d->overlayPage = page;
}

void PrintDocument::endOverlay()
{
    if (d->overlayPage == 0)
        return;
    d->overlayPage = 0;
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
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = fromCodePage(bytes); // files written by the older programs
    if (text.endsWith(u'\n'))
        text.chop(text.endsWith(u"\r\n"_s) ? 2 : 1);
    if (!d->inDocument && d->pages.empty())
        startDoc();
    writeParagraph(text);
    return true;
}
QList<PageText> PrintDocument::pageTexts(int page) const
{
    return d->pageTexts(page);
}

QList<PageFrame> PrintDocument::pageFrames(int page) const
{
    return d->pageFrames(page);
}

QStringList PrintDocument::pageStrings(int page) const
{
    QStringList result;
    const QList<PageText> texts = pageTexts(page);
    result.reserve(texts.size());
    for (const PageText& text : texts)
        result.append(text.text);
    return result;
}
void PrintDocument::paintPage(QPainter& painter, int page, const QRectF& target) const
{
    pages::paintPage(painter, *d, page, target);
}

bool PrintDocument::render(QPagedPaintDevice& device, int fromPage, int toPage) const
{
    return pages::renderPages(device, *d, fromPage, toPage);
}

bool PrintDocument::writePdf(const QString& path, QString* error) const
{
    return pages::writePdf(path, *d, error);
}

} // namespace platform
