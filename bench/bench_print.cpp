// The reports of the program against the plainest way of doing the same
// work, and the memory an open preview adds against a grid holding the rows.
//
//   bench_print [rows ...]          2000 and 100000 suppliers by default
//   bench_print --keep dir [rows]   keeps the PDF and CSV files in dir
//
// Every measurement runs in a fresh process of its own, A and B taking turns
// to go first; each figure is the median with min-max. Targets, each printed
// with HOLDS or FAILS:
//   - the list report command to page 1 painted in the preview: at most
//     0.3 s for the largest list, and at most 1.5x the smallest list's;
//   - saving it as PDF from the preview: at most 1.3x a plain QPainter table
//     of the same cells on a QPdfWriter;
//   - writing its CSV file as 存檔 writes it (without the save dialog and
//     the folder it remembers): at most 1.3x the same lines written with
//     QFile;
//   - the memory the open preview adds after every page was painted: at
//     most 1.0x the resident growth of the grid holding the rows, filled
//     and shown as the supplier window shows it;
//   - 1,000 consignments' label sheets painted as the preview paints them:
//     at most 1.5x plain QPainter drawing the same texts and Code 39 bars.

#include "BenchSupport.h"
#include "hct/bmHCTLabel.h"
#include "hct/fmHCTListCols.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/WidgetInteraction.h"
#include "platform/print/Code39.h"
#include "platform/print/PrintDocument.h"
#include "print/PageView.h"
#include "print/PreviewWindow.h"
#include "print/Report.h"
#include "print/bmPrintGrid.h"
#include "supplier/bmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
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
};

// Supplier rows made one at a time, the same for every process.
class SupplierRows
{
public:
    QStringList row(int i)
    {
        Texts& t = m_texts;
        const QString shortName = t.hanzi(t.number(2, 4));
        const bool changed = t.number(0, 2) > 0;
        return {u"S%1"_s.arg(i, 6, 10, QChar(u'0')), shortName,
            shortName + t.hanzi(t.number(2, 6)) + u"有限公司"_s,
            u"%1"_s.arg(t.number(1, 9), 2, 10, QChar(u'0')), t.phone(),
            t.number(0, 1) ? t.phone() : QString(),
            u"09"_s + t.digits(2) + u'-' + t.digits(3) + u'-' + t.digits(3),
            t.hanzi(2) + u"、"_s + t.hanzi(3), t.digits(8), t.number(0, 3) ? QString() : t.phone(), QString(),
            t.digits(3), t.pick(m_cities), t.pick(m_streets) + QString::number(t.number(1, 500)) + u"號"_s,
            u"%1%2"_s.arg(QChar(u'A' + t.number(0, 5))).arg(t.number(1, 9), 2, 10, QChar(u'0')),
            t.pick(m_payTypes), QString::number(t.number(0, 12) * 5),
            u"%1"_s.arg(t.number(1, 6), 2, 10, QChar(u'0')), u"5"_s, t.number(0, 1) ? u"Y"_s : QString(),
            t.number(0, 3) ? QString() : u"Y"_s, t.pick(m_people), t.pick(m_people),
            t.number(0, 1) ? t.digits(3) : QString(), t.number(0, 1) ? u"男"_s : u"女"_s,
            u"order%1@supplier-%2.com.tw"_s.arg(t.number(1, 99)).arg(i), t.pick(m_remarks), t.pick(m_remarks),
            u"ZMSA"_s, changed ? u"ZMSB"_s : QString(), t.stamp(false), changed ? t.stamp(false) : QString(),
            u"Y"_s};
    }

private:
    Texts m_texts {724};
    const QStringList m_cities = {u"臺北市中山區"_s, u"新北市板橋區"_s, u"臺中市太平區"_s, u"高雄市前鎮區"_s};
    const QStringList m_streets = {u"中山路二段"_s, u"擴建路"_s, u"民生東路三段"_s, u"復興北路"_s};
    const QStringList m_people = {u"潘靜宜"_s, u"張秀英"_s, u"劉嘉偉"_s, u"林宗翰"_s, u"陳怡君"_s};
    const QStringList m_payTypes = {u"現金"_s, u"支票"_s, u"匯款"_s, u"月結"_s};
    const QStringList m_remarks
        = {QString(), u"配合多年,品質穩定"_s, u"可開立電子發票"_s, u"交期需提前兩週通知,急單另議"_s};
};

SupplierList supplierColumns()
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
    return list;
}

// The supplier window's grid holding count rows, every column marked for
// printing. Rows are made one at a time: no copy of the list stays behind.
std::unique_ptr<platform::Grid> supplierGrid(const SupplierList& list, int count)
{
    auto grid = std::make_unique<platform::Grid>();
    grid->setRedraw(false);
    grid->setFixedRows(1);
    grid->setCols(Columns);
    grid->setRows(1);
    grid->setFormatString(list.titles.join(u'|'));
    for (int c = 0; c < Columns; ++c) {
        grid->setColWidth(c, list.columns[c].width);
        grid->setColAlignment(c, list.columns[c].alignment);
    }
    SupplierRows rows;
    for (int i = 1; i <= count; ++i)
        grid->AddItem(rows.row(i).join(u'\t'));
    grid->setRedraw(true);
    SetPrintField(*grid, 0, true);
    return grid;
}

// On screen as the supplier window shows it, painted once.
void showGrid(platform::Grid& grid)
{
    grid.resize(800, 600);
    grid.show();
    grid.repaint();
    QCoreApplication::processEvents();
}

// What a report child measured.
struct ReportRun
{
    qint64 firstMs = -1; // command to page 1 painted
    qint64 saveMs = -1; // click to file written
    long addedKb = -1; // resident growth after paging through every page
    int pages = 0;
};

// The list report command as the supplier window gives it, the preview
// shown for real (offscreen) and, per what, its PDF or CSV saved or every
// page painted in turn.
ReportRun runReport(platform::Grid& grid, const QString& what, const QString& file)
{
    platform::ScriptedInteraction ui;
    ui.strict = false;
    ui.files = {file};
    ReportRun run;
    QElapsedTimer timer;
    const long before = statusKb("VmRSS:");
    platform::ModalHookScope hook([&](QDialog& dialog) {
        auto* preview = qobject_cast<PreviewWindow*>(&dialog);
        if (!preview)
            return;
        bool painted = false;
        QObject::connect(preview->pageView(), &PageView::pagePainted, &dialog, [&](int page) {
            if (page == 1 && !painted) {
                painted = true;
                run.firstMs = timer.elapsed();
            }
        });
        dialog.show();
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (what == u"pdf") {
            QElapsedTimer save;
            save.start();
            preview->cmdSavePdf()->click();
            run.saveMs = QFileInfo::exists(file) ? save.elapsed() : -1;
        } else if (what == u"csv") {
            // As 存檔 writes it, with its progress; the save dialog and the
            // folder it remembers (a settings file written) left out.
            QElapsedTimer save;
            save.start();
            const Report& report = preview->report();
            platform::Progress progress(u"CSV 檔製作中..."_s, report.lines.size());
            QString error;
            const bool saved
                = SaveReportCsv(report, file, &error, [&](qint64 done) { return progress.advance(done); });
            run.saveMs = saved && QFileInfo::exists(file) ? save.elapsed() : -1;
        } else if (what == u"memory") {
            // Paged through as a reader would, each page painted on screen.
            QWidget* paper = preview->pageView()->widget();
            for (int page = 1;; ++page) {
                preview->setCurrentPage(page);
                if (preview->currentPage() != page)
                    break;
                paper->repaint();
            }
            run.pages = preview->pageCount();
            run.addedKb = statusKb("VmRSS:") - before;
        }
        dialog.hide();
    });
    timer.start();
    if (!PrintReport(grid, u"廠商資料表"_s))
        run.firstMs = -1;
    return run;
}

// B of the PDF: the same cells read from the grid, drawn straight onto the
// writer, one line per row, no layout engine.
bool plainPdf(const SupplierList& list, const platform::GridModel& grid, const QString& pdf)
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
    QStringList cells;
    auto drawRow = [&](const QStringList& row, int y, const QColor& fill) {
        if (fill.isValid())
            painter.fillRect(QRect(left.front(), y, left.back() - left.front(), rowHeight), fill);
        for (int c = 0; c < Columns; ++c) {
            if (!row[c].isEmpty())
                painter.drawText(QRect(left[c] + 60, y + 30, left[c + 1] - left[c] - 120, rowHeight - 60),
                    int(list.columns[c].alignment | Qt::AlignVCenter | Qt::TextSingleLine), row[c]);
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
    for (int row = 1; row < grid.rows(); ++row) {
        if (y + rowHeight > bottom) {
            writer.newPage();
            y = 1200;
            drawRow(list.titles, y, QColor());
            y += rowHeight;
        }
        cells.clear();
        for (int c = 0; c < Columns; ++c)
            cells.append(grid.cell(row, c));
        drawRow(cells, y, QColor());
        y += rowHeight;
    }
    return painter.end();
}

// B of the CSV: the same lines made from the grid's cells and written with
// QFile directly.
bool plainCsv(const platform::GridModel& grid, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto line = [&](const QStringList& cells) -> QByteArray {
        QString text;
        for (int c = 0; c < Columns; ++c) {
            if (c > 0)
                text += u',';
            text += CsvCell(cells.value(c));
        }
        return platform::toCodePage(text) + "\r\n";
    };
    QStringList cells;
    file.write(line({u"廠商資料表"_s}));
    for (int row = 0; row < grid.rows(); ++row) {
        cells.clear();
        for (int c = 0; c < Columns; ++c)
            cells.append(grid.cell(row, c));
        if (file.write(line(cells)) < 0)
            return false;
    }
    return true;
}

// 1,000 consignments, one parcel each, as the consignment grid holds them.
QList<hct::HCTLabelRow> consignments()
{
    Texts t(39);
    QList<hct::HCTLabelRow> rows;
    for (int i = 0; i < 1000; ++i) {
        QStringList cells(12);
        cells[hct::ColHCTDate] = u"2026/%1/%2"_s.arg(t.number(1, 12)).arg(t.number(1, 28));
        cells[hct::ColHCTNo] = t.digits(10);
        cells[hct::ColSendName] = t.hanzi(t.number(4, 9)) + u"有限公司"_s;
        cells[hct::ColSendAddr]
            = u"臺中市太平區"_s + t.hanzi(3) + u"路"_s + QString::number(t.number(1, 500)) + u"號"_s;
        cells[hct::ColSendTEL] = t.phone();
        cells[hct::ColSendCount] = u"1"_s;
        cells[hct::ColPayAmt] = QString::number(t.number(0, 20000));
        cells[hct::ColSendTime] = t.number(0, 1) ? u"上午"_s : u"下午"_s;
        cells[hct::ColSendRemark] = t.number(0, 2) ? QString() : u"易碎品"_s;
        rows.append({cells, false});
    }
    return rows;
}

// A page as the preview paints it at 100 %.
QImage pageImage()
{
    QImage image(794, 1123, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A of the labels: the label sheets as the consignment window makes them,
// every sheet painted as the preview paints it.
bool labelSheets(const QList<hct::HCTLabelRow>& rows)
{
    const Report report = hct::HCTLabelReport(rows, false, 1, 1, u"測試公司"_s, u"04-2345-6789"_s);
    const platform::PrintDocument& doc = *report.document;
    QImage image = pageImage();
    for (int page = 1; page <= doc.pageCount(); ++page) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        doc.paintPage(painter, page, QRectF(image.rect()));
    }
    return doc.pageCount() == 167;
}

// B of the labels: the same texts and Code 39 bars painted straight onto
// the page images, six to a page.
bool plainLabels(const QList<hct::HCTLabelRow>& rows)
{
    QImage image = pageImage();
    QPainter painter;
    const qreal scale = image.width() / 11906.0;
    QFont small(u"新細明體"_s);
    small.setPixelSize(200);
    QFont middle = small;
    middle.setPixelSize(240);
    QFont large = small;
    large.setPixelSize(280);
    int place = 0;
    for (const hct::HCTLabelRow& row : rows) {
        if (place % 6 == 0) {
            if (painter.isActive())
                painter.end();
            painter.begin(&image);
            painter.fillRect(image.rect(), Qt::white);
            painter.scale(scale, scale);
        }
        const int x = (place % 2) * 5953 + 300;
        const int y = (place / 2 % 3) * 5613 + 300;
        ++place;
        const QStringList& c = row.cells;
        const QString number = hct::FormatHCTNo(c[hct::ColHCTNo]);
        painter.setClipRect(QRect(x - 300, y - 300, 5953, 5613));
        painter.setFont(small);
        painter.drawText(QPoint(x, y + 200), hct::LabelDate(c[hct::ColHCTDate]));
        painter.setFont(middle);
        painter.drawText(QPoint(x, y + 840), u"指配:"_s + c[hct::ColSendTime]);
        painter.drawText(QPoint(x, y + 1160), u"代收金額:"_s + c[hct::ColPayAmt]);
        painter.setFont(large);
        painter.drawText(QPoint(x, y + 2100), u"共  1  件  "_s);
        platform::Code39Symbol symbol;
        if (platform::encodeCode39(number, &symbol)) {
            for (size_t m = 0; m < symbol.modules.size(); ++m) {
                if (symbol.modules[m])
                    painter.fillRect(QRect(x + 1500 + int(m) * 20, y + 1800, 20, 600), Qt::black);
            }
        }
        painter.setFont(small);
        painter.drawText(QPoint(x + 1500, y + 2630), number);
        painter.setFont(large);
        painter.drawText(QPoint(x, y + 3030), c[hct::ColSendName]);
        painter.drawText(QPoint(x, y + 3400), c[hct::ColSendAddr]);
        painter.setFont(middle);
        painter.drawText(QPoint(x, y + 3900), u"TEL:"_s + c[hct::ColSendTEL]);
        painter.drawText(QPoint(x, y + 4220), u"備註:"_s + c[hct::ColSendRemark]);
        painter.drawText(QPoint(x, y + 4740), u"寄貨人:測試公司"_s);
        painter.drawText(QPoint(x + 900, y + 5060), u"04-2345-6789"_s);
    }
    return painter.end();
}

// One measurement in this fresh process; prints "value [value]".
int child(const QString& mode, int rows, const QString& dir)
{
    const SupplierList list = supplierColumns();
    if (mode == u"grid") {
        const long before = statusKb("VmRSS:");
        const std::unique_ptr<platform::Grid> grid = supplierGrid(list, rows);
        showGrid(*grid);
        std::printf("%ld\n", statusKb("VmRSS:") - before);
        return 0;
    }
    if (mode == u"labels" || mode == u"plainlabels") {
        const QList<hct::HCTLabelRow> consigned = consignments();
        QElapsedTimer timer;
        timer.start();
        const bool ok = mode == u"labels" ? labelSheets(consigned) : plainLabels(consigned);
        std::printf("%lld\n", qint64(timer.elapsed()));
        return ok ? 0 : 1;
    }
    const std::unique_ptr<platform::Grid> grid = supplierGrid(list, rows);
    showGrid(*grid);
    const QString file = QDir(dir).filePath(
        mode + u"-"_s + QString::number(rows) + (mode.contains(u"csv"_s) ? u".csv"_s : u".pdf"_s));
    QFile::remove(file);
    if (mode == u"plainpdf" || mode == u"plaincsv") {
        QElapsedTimer timer;
        timer.start();
        const bool ok = mode == u"plainpdf" ? plainPdf(list, grid->gridModel(), file)
                                            : plainCsv(grid->gridModel(), file);
        std::printf("%lld\n", qint64(timer.elapsed()));
        return ok ? 0 : 1;
    }
    const ReportRun run = runReport(*grid, mode, file);
    if (run.firstMs < 0)
        return 1;
    if (mode == u"first")
        std::printf("%lld\n", run.firstMs);
    else if (mode == u"memory")
        std::printf("%ld %d\n", run.addedKb, run.pages);
    else if (run.saveMs >= 0)
        std::printf("%lld\n", run.saveMs);
    else
        return 1;
    return 0;
}

// Runs a child; its numbers, none when it failed.
QList<double> measure(const QString& mode, int rows, const QString& dir)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The folder a save remembers goes into settings of the scratch folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, QDir(dir).filePath(u"config"_s));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {u"--child"_s, mode, QString::number(rows), dir});
    QList<double> values;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return values;
    for (const QString& part : QString::fromLatin1(process.readAllStandardOutput()).simplified().split(u' '))
        values.append(part.toDouble());
    return values;
}

// A and B, runs times each, in fresh processes taking turns to go first.
struct Pair
{
    Stats a;
    Stats b;
    double ratio = 0;
    bool ok = true;
};

Pair interleaved(
    const QString& modeA, int rowsA, const QString& modeB, int rowsB, int runs, const QString& dir)
{
    std::vector<double> as, bs;
    Pair pair;
    for (int run = 0; run < runs; ++run) {
        QList<double> a, b;
        if (run % 2 == 0) {
            a = measure(modeA, rowsA, dir);
            b = measure(modeB, rowsB, dir);
        } else {
            b = measure(modeB, rowsB, dir);
            a = measure(modeA, rowsA, dir);
        }
        if (a.isEmpty() || b.isEmpty()) {
            pair.ok = false;
            return pair;
        }
        as.push_back(a[0]);
        bs.push_back(b[0]);
    }
    pair.a = stats(as);
    pair.b = stats(bs);
    pair.ratio = pair.a.median / std::max(1.0, pair.b.median);
    return pair;
}

QString range(const Stats& s, const char* unit)
{
    return u"%1 %4 (%2-%3)"_s.arg(s.median, 0, 'f', 0)
        .arg(s.low, 0, 'f', 0)
        .arg(s.high, 0, 'f', 0)
        .arg(QString::fromLatin1(unit));
}

bool verdict(const char* what, double value, double limit, const QString& detail)
{
    const bool holds = value <= limit;
    std::printf("  %-58s %6.2f (<= %.2f) %s   %s\n", what, value, limit, holds ? "HOLDS" : "FAILS",
        qPrintable(detail));
    return holds;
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
    QString dir = scratch.path();
    if (args.value(0) == u"--keep") {
        dir = args.value(1);
        args = args.mid(2);
        QDir().mkpath(dir);
    }
    QList<int> sizes;
    for (const QString& arg : std::as_const(args))
        sizes.append(std::max(1, arg.toInt()));
    if (sizes.isEmpty())
        sizes = {2000, 100000};
    const int small = sizes.first();
    const int large = sizes.last();
    const auto runsFor = [](int rows) { return rows > 20000 ? 3 : 5; };
    bool met = true;
    const auto failed = [] {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    };

    std::printf("list report of the supplier grid, %d columns; every figure the median of fresh processes "
                "(min-max), A and B taking turns\n",
        Columns);

    // First page: the same command on the largest and the smallest list.
    const Pair first = interleaved(u"first"_s, large, u"first"_s, small, runsFor(large), dir);
    if (!first.ok)
        return failed();
    std::printf("\ncommand to page 1 painted in the preview\n  %d suppliers %s\n  %d suppliers %s\n", large,
        qPrintable(range(first.a, "ms")), small, qPrintable(range(first.b, "ms")));
    met &= verdict("first page, largest list (s)", first.a.median / 1000.0, 0.3, {});
    met &= verdict("first page, largest / smallest list", first.ratio, 1.5, {});

    for (const int rows : std::as_const(sizes)) {
        const int runs = runsFor(rows);
        std::printf("\n%d suppliers x %d columns, %d runs each\n", rows, Columns, runs);
        const Pair pdf = interleaved(u"pdf"_s, rows, u"plainpdf"_s, rows, runs, dir);
        const Pair csv = interleaved(u"csv"_s, rows, u"plaincsv"_s, rows, runs, dir);
        const Pair memory = interleaved(u"memory"_s, rows, u"grid"_s, rows, std::min(runs, 3), dir);
        if (!pdf.ok || !csv.ok || !memory.ok)
            return failed();
        std::printf("  PDF: saved from the preview %s; plain QPainter table %s\n",
            qPrintable(range(pdf.a, "ms")), qPrintable(range(pdf.b, "ms")));
        std::printf("  CSV: saved from the preview %s; the same lines by QFile %s\n",
            qPrintable(range(csv.a, "ms")), qPrintable(range(csv.b, "ms")));
        std::printf(
            "  memory: added by the preview after every page %.1f MB (%.1f-%.1f); grid holding the rows "
            "%.1f MB (%.1f-%.1f)\n",
            memory.a.median / 1024, memory.a.low / 1024, memory.a.high / 1024, memory.b.median / 1024,
            memory.b.low / 1024, memory.b.high / 1024);
        met &= verdict("PDF / plain table", pdf.ratio, 1.3, {});
        met &= verdict("CSV / QFile lines", csv.ratio, 1.3, {});
        met &= verdict("preview memory / grid memory", memory.ratio, 1.0, {});
    }

    const Pair labels = interleaved(u"labels"_s, 1000, u"plainlabels"_s, 1000, 5, dir);
    if (!labels.ok)
        return failed();
    std::printf("\n1,000 consignments' label sheets (167 pages) painted as the preview paints them\n"
                "  label report %s; plain QPainter texts and bars %s\n",
        qPrintable(range(labels.a, "ms")), qPrintable(range(labels.b, "ms")));
    met &= verdict("labels / plain", labels.ratio, 1.5, {});

    std::printf("\ntargets %s\n", met ? "all hold" : "NOT all hold");
    return met ? 0 : 2;
}
