// The supplier list report laid out by the print document and written to
// PDF, against the same cells drawn as a plain table straight onto a
// QPdfWriter (no layout engine), and the memory of a grid holding the rows.
//
//   bench_print [rows ...]          2000 and 100000 by default
//   bench_print --keep dir [rows]   also keeps one PDF of each kind in dir
//
// Every measurement runs first thing in a fresh process of its own; the
// document and the plain table take turns. Targets: the document within
// 1.5x the plain table's time; its time per row flat (at most 1.25x from the
// smallest to the largest list); its peak added memory for the largest list
// under 2x the resident growth of a grid holding the rows.

#include "BenchSupport.h"
#include "platform/gui/Grid.h"
#include "platform/print/PrintDocument.h"
#include "supplier/bmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

constexpr int Columns = 33;

// The supplier list as the grid shows it: titles, widths, alignments and
// the cells of every row.
struct SupplierList
{
    QStringList titles;
    QList<platform::TableColumn> columns;
    QList<QStringList> rows;

    QString format() const
    {
        QString text;
        for (const platform::TableColumn& column : columns)
            text += (column.alignment == Qt::AlignRight            ? u'>'
                            : column.alignment == Qt::AlignHCenter ? u'^'
                                                                   : u'<')
                + QString::number(column.width) + u'|';
        text.back() = u';';
        return text;
    }
};

SupplierList supplierList(int count)
{
    SupplierList list;
    const struct
    {
        const char16_t* title;
        int width;
        Qt::Alignment alignment;
    } columns[Columns] = {{u"廠商編號", 1000, Qt::AlignLeft}, {u"簡稱", 1000, Qt::AlignLeft},
        {u"廠商名稱", 2600, Qt::AlignLeft}, {u"類別", 500, Qt::AlignHCenter}, {u"電話", 1400, Qt::AlignLeft},
        {u"傳真", 1400, Qt::AlignLeft}, {u"行動電話", 1400, Qt::AlignLeft},
        {u"產品說明", 1400, Qt::AlignLeft}, {u"統一編號", 1000, Qt::AlignLeft},
        {u"工廠電話", 1400, Qt::AlignLeft}, {u"工廠傳真", 1400, Qt::AlignLeft},
        {u"郵遞區號", 700, Qt::AlignLeft}, {u"地址一", 1600, Qt::AlignLeft}, {u"地址二", 2200, Qt::AlignLeft},
        {u"地區", 600, Qt::AlignLeft}, {u"付款方式", 800, Qt::AlignLeft}, {u"付款天數", 800, Qt::AlignRight},
        {u"付款條件", 800, Qt::AlignLeft}, {u"稅率", 500, Qt::AlignRight}, {u"材料", 500, Qt::AlignHCenter},
        {u"外包", 500, Qt::AlignHCenter}, {u"負責人", 900, Qt::AlignLeft}, {u"聯絡人", 900, Qt::AlignLeft},
        {u"分機", 600, Qt::AlignLeft}, {u"性別", 500, Qt::AlignHCenter}, {u"電子郵件", 2800, Qt::AlignLeft},
        {u"其他", 2000, Qt::AlignLeft}, {u"備註", 2000, Qt::AlignLeft}, {u"建檔人", 800, Qt::AlignLeft},
        {u"修改人", 800, Qt::AlignLeft}, {u"建檔日期", 1800, Qt::AlignLeft},
        {u"修改日期", 1800, Qt::AlignLeft}, {u"狀態", 500, Qt::AlignHCenter}};
    for (const auto& c : columns) {
        list.titles.append(QString::fromUtf16(c.title));
        platform::TableColumn column;
        column.width = c.width;
        column.alignment = c.alignment;
        list.columns.append(column);
    }
    const QStringList cities = {u"臺北市中山區"_s, u"新北市板橋區"_s, u"臺中市太平區"_s, u"高雄市前鎮區"_s};
    const QStringList streets = {u"中山路二段"_s, u"擴建路"_s, u"民生東路三段"_s, u"復興北路"_s};
    const QStringList people = {u"潘靜宜"_s, u"張秀英"_s, u"劉嘉偉"_s, u"林宗翰"_s, u"陳怡君"_s};
    const QStringList payTypes = {u"現金"_s, u"支票"_s, u"匯款"_s, u"月結"_s};
    const QStringList remarks
        = {QString(), u"配合多年,品質穩定"_s, u"可開立電子發票"_s, u"交期需提前兩週通知,急單另議"_s};
    Texts t(724);
    list.rows.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const QString shortName = t.hanzi(t.number(2, 4));
        const bool changed = t.number(0, 2) > 0;
        list.rows.append({u"S%1"_s.arg(i, 6, 10, QChar(u'0')), shortName,
            shortName + t.hanzi(t.number(2, 6)) + u"有限公司"_s,
            u"%1"_s.arg(t.number(1, 9), 2, 10, QChar(u'0')), t.phone(),
            t.number(0, 1) ? t.phone() : QString(),
            u"09"_s + t.digits(2) + u'-' + t.digits(3) + u'-' + t.digits(3),
            t.hanzi(2) + u"、"_s + t.hanzi(3), t.digits(8), t.number(0, 3) ? QString() : t.phone(), QString(),
            t.digits(3), t.pick(cities), t.pick(streets) + QString::number(t.number(1, 500)) + u"號"_s,
            u"%1%2"_s.arg(QChar(u'A' + t.number(0, 5))).arg(t.number(1, 9), 2, 10, QChar(u'0')),
            t.pick(payTypes), QString::number(t.number(0, 12) * 5),
            u"%1"_s.arg(t.number(1, 6), 2, 10, QChar(u'0')), u"5"_s, t.number(0, 1) ? u"Y"_s : QString(),
            t.number(0, 3) ? QString() : u"Y"_s, t.pick(people), t.pick(people),
            t.number(0, 1) ? t.digits(3) : QString(), t.number(0, 1) ? u"男"_s : u"女"_s,
            u"order%1@supplier-%2.com.tw"_s.arg(t.number(1, 99)).arg(i), t.pick(remarks), t.pick(remarks),
            u"ZMSA"_s, changed ? u"ZMSB"_s : QString(), t.stamp(false), changed ? t.stamp(false) : QString(),
            u"Y"_s});
    }
    return list;
}

// A: the report as the program builds it, a title, the column titles as a
// yellow first row, then one appended row per supplier, then the PDF.
bool runDocument(const SupplierList& list, const QStringList& rowTexts, const QString& pdf)
{
    platform::PrintDocument doc;
    doc.setTableSeparators(u"|;"_s);
    doc.setMarginTop(1200);
    doc.setMarginBottom(1000);
    doc.setFontName(u"標楷體"_s);
    doc.setOrientation(platform::PageOrientation::Landscape);
    doc.startDoc();
    doc.setTextAlign(7);
    doc.setFontSize(14);
    doc.setFontBold(true);
    doc.writeParagraph(u"廠商資料"_s);
    doc.setFontSize(10);
    doc.setFontBold(false);
    const QString format = list.format();
    const QString header = list.titles.join(u'|') + u';';
    if (!doc.addTable(format, QString(), header, QColor(), QColor(255, 255, 0)))
        return false;
    for (const QString& row : rowTexts) {
        if (!doc.addTable(format, header, row, QColor(), QColor(), true))
            return false;
    }
    doc.endDoc();
    QString error;
    if (!doc.writePdf(pdf, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

// B: the same cells drawn straight onto the writer, one line per row.
bool runPlain(const SupplierList& list, const QString& pdf)
{
    QPdfWriter writer(pdf);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.scale(writer.logicalDpiX() / 1440.0, writer.logicalDpiY() / 1440.0);
    QFont font(u"標楷體"_s);
    font.setPixelSize(200);
    QFont title = font;
    title.setPixelSize(280);
    title.setBold(true);
    const int rowHeight = int(QFontMetricsF(font).lineSpacing()) + 60;
    const int pageWidth = 16838;
    const int bottom = 11906 - 1000;
    std::vector<int> left {1440};
    for (const platform::TableColumn& column : list.columns)
        left.push_back(left.back() + column.width);
    QVector<QLineF> lines;
    auto drawRow = [&](const QStringList& cells, int y, const QColor& fill) {
        if (fill.isValid())
            painter.fillRect(QRect(left.front(), y, left.back() - left.front(), rowHeight), fill);
        for (int c = 0; c < Columns; ++c) {
            if (!cells[c].isEmpty())
                painter.drawText(QRect(left[c] + 60, y + 30, left[c + 1] - left[c] - 120, rowHeight - 60),
                    int(list.columns[c].alignment | Qt::AlignVCenter | Qt::TextSingleLine), cells[c]);
        }
        lines.clear();
        lines.append(QLineF(left.front(), y, left.back(), y));
        lines.append(QLineF(left.front(), y + rowHeight, left.back(), y + rowHeight));
        for (const int x : left)
            lines.append(QLineF(x, y, x, y + rowHeight));
        painter.drawLines(lines);
    };
    painter.setFont(title);
    painter.drawText(QRect(0, 1200, pageWidth, 400), Qt::AlignHCenter, u"廠商資料"_s);
    painter.setFont(font);
    int y = 1600;
    drawRow(list.titles, y, QColor(255, 255, 0));
    y += rowHeight;
    for (const QStringList& row : list.rows) {
        if (y + rowHeight > bottom) {
            writer.newPage();
            y = 1200;
            drawRow(list.titles, y, QColor());
            y += rowHeight;
        }
        drawRow(row, y, QColor());
        y += rowHeight;
    }
    return painter.end();
}

// C: the grid of the supplier window holding the same rows.
long gridKb(const SupplierList& list)
{
    const long before = statusKb("VmRSS:");
    auto grid = std::make_unique<platform::Grid>();
    grid->setFixedRows(1);
    grid->setCols(Columns);
    grid->setRows(1);
    grid->setFormatString(list.titles.join(u'|'));
    for (const QStringList& row : list.rows)
        grid->AddItem(row.join(u'\t'));
    if (grid->Rows() != list.rows.size() + 1)
        return -1;
    return statusKb("VmRSS:") - before;
}

// One measurement in this fresh process; prints "ms peakKb".
int child(const QString& mode, int rows, const QString& dir)
{
    const SupplierList list = supplierList(rows);
    QStringList rowTexts;
    if (mode == u"doc") {
        rowTexts.reserve(rows);
        for (const QStringList& row : list.rows)
            rowTexts.append(row.join(u'|') + u';');
    }
    const QString pdf = QDir(dir).filePath(mode + u"-"_s + QString::number(rows) + u".pdf"_s);
    const long base = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    long kb = 0;
    if (mode == u"doc")
        ok = runDocument(list, rowTexts, pdf);
    else if (mode == u"plain")
        ok = runPlain(list, pdf);
    else
        ok = (kb = gridKb(list)) >= 0;
    const qint64 ms = timer.elapsed();
    if (!ok)
        return 1;
    if (mode != u"grid")
        kb = statusKb("VmHWM:") - base;
    std::printf("%lld %ld\n", qint64(ms), kb);
    return 0;
}

struct Sample
{
    qint64 ms = -1;
    long kb = -1;
};

Sample measure(const QString& mode, int rows, const QString& dir)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {u"--child"_s, mode, QString::number(rows), dir});
    Sample sample;
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return sample;
    const QStringList parts = QString::fromLatin1(process.readAllStandardOutput()).simplified().split(u' ');
    sample.ms = parts.value(0).toLongLong();
    sample.kb = parts.value(1).toLong();
    return sample;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareEnvironment();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--child")
        return child(args.value(1), args.value(2).toInt(), args.value(3));

    QTemporaryDir scratch;
    QString keep;
    if (args.value(0) == u"--keep") {
        keep = args.value(1);
        args = args.mid(2);
        QDir().mkpath(keep);
    }
    QList<int> sizes;
    for (const QString& arg : std::as_const(args))
        sizes.append(std::max(1, arg.toInt()));
    if (sizes.isEmpty())
        sizes = {2000, 100000};

    bool met = true;
    double firstPerRow = 0;
    double lastPerRow = 0;
    for (int s = 0; s < sizes.size(); ++s) {
        const int rows = sizes[s];
        const int runs = rows > 20000 ? 3 : 5;
        std::vector<double> docMs, plainMs, docKb;
        for (int run = 0; run < runs; ++run) {
            const QString dir = run == 0 && !keep.isEmpty() ? keep : scratch.path();
            // Alternate which goes first so neither always finds a warm machine.
            const bool docFirst = run % 2 == 0;
            Sample a, b;
            if (docFirst) {
                a = measure(u"doc"_s, rows, dir);
                b = measure(u"plain"_s, rows, dir);
            } else {
                b = measure(u"plain"_s, rows, dir);
                a = measure(u"doc"_s, rows, dir);
            }
            if (a.ms < 0 || b.ms < 0) {
                std::fprintf(stderr, "a run failed\n");
                return 1;
            }
            docMs.push_back(double(a.ms));
            plainMs.push_back(double(b.ms));
            docKb.push_back(double(a.kb));
        }
        const Stats a = stats(docMs);
        const Stats b = stats(plainMs);
        const Stats m = stats(docKb);
        const double ratio = a.median / std::max(1.0, b.median);
        std::printf(
            "\n%d suppliers x %d columns, %d runs each, each in a fresh process\n", rows, Columns, runs);
        std::printf("  print document + PDF %8.0f ms (%.0f-%.0f)  %.3f ms/row  peak added %.1f MB\n",
            a.median, a.low, a.high, a.median / rows, m.median / 1024.0);
        std::printf("  plain table on PDF   %8.0f ms (%.0f-%.0f)  %.3f ms/row\n", b.median, b.low, b.high,
            b.median / rows);
        std::printf("  time ratio %.2f (target <= 1.5): %s\n", ratio, ratio <= 1.5 ? "holds" : "FAILS");
        met = met && ratio <= 1.5;
        if (s == 0)
            firstPerRow = a.median / rows;
        lastPerRow = a.median / rows;
        if (s == sizes.size() - 1) {
            const Sample grid = measure(u"grid"_s, rows, scratch.path());
            const double limit = 2.0 * double(grid.kb);
            std::printf("  grid holding the rows %.1f MB; document peak %.2f x that (target < 2): %s\n",
                double(grid.kb) / 1024.0, m.median / std::max(1.0, double(grid.kb)),
                grid.kb > 0 && m.median < limit ? "holds" : "FAILS");
            met = met && grid.kb > 0 && m.median < limit;
        }
    }
    if (sizes.size() > 1) {
        const double growth = lastPerRow / std::max(1e-9, firstPerRow);
        std::printf("\ntime per row from %d to %d rows x %.2f (target <= 1.25): %s\n", sizes.first(),
            sizes.last(), growth, growth <= 1.25 ? "holds" : "FAILS");
        met = met && growth <= 1.25;
    }
    std::printf("\ntargets %s\n", met ? "met" : "NOT met");
    return met ? 0 : 2;
}
