#include "platform/print/PrintPages.h"

#include <QTextLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform::pages {

int alignCode(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

Qt::Alignment alignFromCode(int code)
{
    return code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

QTextOption wrapOption(Qt::Alignment align)
{
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

QString layoutText(const QString& text)
{
    QString s = text;
    s.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    s.replace(u'\n', QChar::LineSeparator);
    s.replace(u'\r', QChar::LineSeparator);
    return s;
}

qreal layoutLines(QTextLayout& layout, qreal width)
{
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

quint16 PageStore::fontIndex(const QString& name, qreal size, bool bold)
{
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontEntry& f = *fonts[i];
        if (f.size == size && f.bold == bold && f.name == name)
            return quint16(i);
    }
    auto entry = std::make_unique<FontEntry>();
    entry->name = name;
    entry->size = size;
    entry->bold = bold;
    entry->font = QFont(name);
    entry->font.setPixelSize(std::max(1, qRound(size * TwipsPerPoint)));
    entry->font.setBold(bold);
    entry->font.setHintingPreference(QFont::PreferNoHinting);
    entry->metrics = std::make_unique<QFontMetricsF>(entry->font);
    entry->lineSpacing = entry->metrics->lineSpacing();
    // CJK drawn from a fallback face is an em wide, whatever this face says.
    entry->charBound = std::max(entry->metrics->maxWidth(), qreal(entry->font.pixelSize()));
    fonts.push_back(std::move(entry));
    return quint16(fonts.size() - 1);
}

quint16 PageStore::colourIndex(const QColor& colour)
{
    if (!colour.isValid())
        return 0;
    for (size_t i = 1; i < colours.size(); ++i) {
        if (colours[i] == colour)
            return quint16(i);
    }
    if (colours.size() >= 65535)
        return 0;
    colours.push_back(colour);
    return quint16(colours.size() - 1);
}

void PageStore::clear()
{
    pages.clear();
    texts.clear();
    bars.clear();
    rows.clear();
    cellEnds.clear();
    cellFlags.clear();
    tables.clear();
    colours.assign(1, QColor());
}

QStringView PageStore::cellText(const RowRecord& row, qsizetype column) const
{
    const quint32 start = column == 0 ? 0 : cellEnds[row.cellBase + quint32(column) - 1];
    const quint32 end = cellEnds[row.cellBase + quint32(column)];
    return QStringView(row.text).mid(start, end - start);
}

QRect PageStore::cellRect(const RowRecord& row, qsizetype column) const
{
    const TableLayout& table = tables[row.table];
    const int left = table.left[size_t(column)];
    const int right = table.left[size_t(column) + 1];
    return QRect(left + CellPadX, row.y + CellPadY, std::max(1, right - left - 2 * CellPadX),
        std::max(1, row.height - 2 * CellPadY));
}

QList<PageText> PageStore::pageTexts(int page) const
{
    QList<PageText> result;
    if (page < 1 || page > pageCount())
        return result;
    for (const PageEntry& entry : pages[size_t(page - 1)].entries) {
        if (entry.kind == EntryText) {
            const TextItem& item = texts[entry.index];
            const FontEntry& fe = *fonts[item.font];
            result.append({item.rect, item.text, fe.name, fe.size, fe.bold, alignFromCode(item.align), false,
                item.clip});
            continue;
        }
        if (entry.kind != EntryRow)
            continue;
        const RowRecord& row = rows[entry.index];
        const TableLayout& table = tables[row.table];
        const FontEntry& fe = *fonts[table.font];
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            const QStringView cell = cellText(row, c);
            if (cell.isEmpty())
                continue;
            result.append({cellRect(row, c), cell.toString(), fe.name, fe.size, fe.bold,
                table.columns[c].alignment, cellFlags[row.cellBase + quint32(c)] == CellClipped, QRect()});
        }
    }
    return result;
}

QList<PageFrame> PageStore::pageFrames(int page) const
{
    QList<PageFrame> result;
    if (page < 1 || page > pageCount())
        return result;
    for (const PageEntry& entry : pages[size_t(page - 1)].entries) {
        if (entry.kind == EntryBars) {
            const BarItem& item = bars[entry.index];
            for (const QRect& rect : item.rects)
                result.append({rect, colours[item.colour], false, item.clip});
            continue;
        }
        if (entry.kind != EntryRow)
            continue;
        const RowRecord& row = rows[entry.index];
        const TableLayout& table = tables[row.table];
        const int left = table.left.front();
        const int right = table.left.back();
        if (row.background != 0)
            result.append(
                {QRect(left, row.y, right - left, row.height), colours[row.background], false, QRect()});
        if (table.border == 0)
            continue;
        for (size_t c = 0; c + 1 < table.left.size(); ++c)
            result.append({QRect(table.left[c], row.y, table.left[c + 1] - table.left[c], row.height),
                QColor(), true, QRect()});
    }
    return result;
}

} // namespace platform::pages
