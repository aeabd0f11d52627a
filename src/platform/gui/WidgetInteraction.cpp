#include "platform/gui/WidgetInteraction.h"

#include "platform/gui/PrintQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace platform {
namespace {

ModalHook g_modalHook;

// The box's button of each answer.
constexpr std::pair<MsgAnswer, QMessageBox::StandardButton> AnswerButtons[] = {
    {MsgAnswer::Ok, QMessageBox::Ok},
    {MsgAnswer::Cancel, QMessageBox::Cancel},
    {MsgAnswer::Abort, QMessageBox::Abort},
    {MsgAnswer::Retry, QMessageBox::Retry},
    {MsgAnswer::Ignore, QMessageBox::Ignore},
    {MsgAnswer::Yes, QMessageBox::Yes},
    {MsgAnswer::No, QMessageBox::No},
};

// The suite writes file filters as "description|pattern|description|pattern|";
// the dialog takes "description (pattern);;description (pattern)".
QString qtFileFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString pattern = parts[i + 1].trimmed().replace(QLatin1Char(','), QLatin1Char(' '));
        if (pattern.isEmpty())
            continue;
        if (pattern == QStringLiteral("*.*"))
            pattern = QStringLiteral("*");
        filters.append(description.contains(QLatin1Char('('))
                ? description
                : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

QMessageBox::StandardButton standardButton(MsgAnswer answer)
{
    for (const auto& [which, button] : AnswerButtons) {
        if (which == answer)
            return button;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons standardButtons(MsgButtons buttons)
{
    QMessageBox::StandardButtons set;
    for (const MsgAnswer answer : buttonAnswers(buttons))
        set |= standardButton(answer);
    return set;
}

QMessageBox::Icon icon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

MsgAnswer answer(int button)
{
    for (const auto& [which, standard] : AnswerButtons) {
        if (standard == button)
            return which;
    }
    return MsgAnswer::Ok;
}

// The program speaks Traditional Chinese, its boxes too.
void setButtonCaptions(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, const char16_t*> captions[] = {
        {QMessageBox::Ok, u"確定"},
        {QMessageBox::Cancel, u"取消"},
        {QMessageBox::Yes, u"是(&Y)"},
        {QMessageBox::No, u"否(&N)"},
        {QMessageBox::Abort, u"中止"},
        {QMessageBox::Retry, u"重試"},
        {QMessageBox::Ignore, u"略過"},
    };
    for (const auto& [which, caption] : captions) {
        if (QAbstractButton* button = box.button(which))
            button->setText(QString::fromUtf16(caption));
    }
}

// Qt's own dialog reads a '"' in the typed name as quoting a list of names
// and a '/' or '~' as a path, so the file it gives back may lie in another
// folder or bear another name than was typed: only one file straight in the
// folder the dialog shows, typed without '"', is what the user chose.
bool isOneFileIn(const QStringList& files, const QString& folder, const QString& typed)
{
    if (files.size() != 1 || typed.contains(QLatin1Char('"')))
        return false;
    const QFileInfo file(files.first());
    if (QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(folder))
        return true;
    // The same folder reached through a link.
    const QString canonical = QFileInfo(file.absolutePath()).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(folder).canonicalFilePath();
}

} // namespace

MsgAnswer WidgetInteraction::messageBox(const MessageBoxRequest& request)
{
    QMessageBox box(icon(request.icon), request.title, request.text, standardButtons(request.buttons),
        QApplication::activeWindow());
    setButtonCaptions(box);
    box.setDefaultButton(standardButton(request.defaultAnswer));
    // Message texts use CR LF; the box wants plain line feeds.
    box.setText(QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return answer(box.exec());
}

QString WidgetInteraction::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString WidgetInteraction::fileDialog(const FileDialogRequest& request)
{
    // Without a folder the dialog opens in the user's documents, not in the
    // program folder that start-up makes current.
    QString folder = request.directory;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString filter = qtFileFilter(request.filter);
    if (!request.save) {
        const QString start
            = request.fileName.isEmpty() ? folder : folder + QLatin1Char('/') + request.fileName;
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title, start, filter);
    }
    QString name = request.fileName;
    for (;;) {
        QFileDialog dialog(QApplication::activeWindow(), request.title, folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!name.isEmpty())
            dialog.selectFile(name);
        if (execModal(dialog) != QDialog::Accepted)
            return {};
        const QStringList files = dialog.selectedFiles();
        folder = dialog.directory().absolutePath();
        // Qt's own dialog has a name box; a platform dialog takes names as
        // they are typed.
        const auto* nameBox = dialog.findChild<const QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = nameBox ? nameBox->text() : QString();
        if (isOneFileIn(files, folder, typed))
            return files.first();
        name = nameBox ? typed : QFileInfo(files.value(0)).fileName();
        msgBox(QStringLiteral("檔名 %1 不是所選資料夾 %2 中的一個檔案: 檔名不可含有 \" 或 /, "
                              "一次只能存一個檔案. 請重新輸入檔名.")
                   .arg(nameBox ? typed : files.join(QStringLiteral(", ")), folder),
            MsgButtons::Ok, MsgIcon::Warning);
    }
}

QStringList WidgetInteraction::printerNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString fallback = QPrinterInfo::defaultPrinterName();
    if (!fallback.isEmpty()) {
        names.removeAll(fallback);
        names.prepend(fallback);
    }
    return names;
}

bool WidgetInteraction::printerDialog(PrinterDialogRequest& request)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!request.printerName.isEmpty())
        printer.setPrinterName(request.printerName);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setMinMax(request.minPage, request.maxPage);
    dialog.setFromTo(request.fromPage, request.toPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (execModal(dialog) != QDialog::Accepted)
        return false;
    if (printer.printRange() == QPrinter::PageRange) {
        request.fromPage = printer.fromPage();
        request.toPage = printer.toPage();
    } else {
        request.fromPage = request.minPage;
        request.toPage = request.maxPage;
    }
    request.printerName = printer.printerName();
    request.outputFile = printer.outputFileName();
    return true;
}

bool WidgetInteraction::print(const PrintRequest& request, QString* error)
{
    if (!request.render) {
        *error = QStringLiteral("Nothing to print.");
        return false;
    }
    const QPageLayout::Orientation orientation
        = request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (!request.outputFile.isEmpty()) {
        QPdfWriter pdf(request.outputFile);
        pdf.setTitle(request.documentName);
        pdf.setPageOrientation(orientation);
        if (!request.render(pdf, request.fromPage, request.toPage)) {
            *error = QStringLiteral("The document could not be written to ") + request.outputFile;
            return false;
        }
        return true;
    }
    // A CUPS queue gets the job through libcups, which tells whether the
    // queue took it; Qt's printer would report a refused job as printed.
    const QString queue = cupsQueue(request.printerName);
    if (!queue.isEmpty())
        return printToCupsQueue(queue, request, error);
    QPrinter printer(QPrinter::HighResolution);
    if (!request.printerName.isEmpty())
        printer.setPrinterName(request.printerName);
    if (!printer.isValid()) {
        *error = request.printerName.isEmpty() ? QStringLiteral("沒有安裝印表機.")
                                               : QStringLiteral("找不到印表機 %1.").arg(request.printerName);
        return false;
    }
    printer.setDocName(request.documentName);
    printer.setPageOrientation(orientation);
    if (!request.render(printer, request.fromPage, request.toPage)) {
        *error = QStringLiteral("印表機 %1 無法列印這份報表.").arg(printer.printerName());
        return false;
    }
    return true;
}

void WidgetInteraction::beep()
{
    QApplication::beep();
}

void WidgetInteraction::restoreCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

QString WidgetInteraction::passwordBox(
    const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        QApplication::activeWindow(), title, prompt, QLineEdit::Password, defaultText, &ok);
    return ok ? text : QString();
}

void WidgetInteraction::waitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WidgetInteraction::endWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void setModalHook(ModalHook hook)
{
    g_modalHook = std::move(hook);
}

ModalHookScope::ModalHookScope(ModalHook hook)
    : m_previous(std::exchange(g_modalHook, std::move(hook)))
{ }

ModalHookScope::~ModalHookScope()
{
    g_modalHook = std::move(m_previous);
}

namespace {

// While long work runs the events are handled now and then, so that the
// windows paint and the progress dialog's 取消 answers. Clicks and keys
// meant for any other window are dropped rather than held: they would run
// commands in the middle of the work, or all at once after it.
class InputBlock final : public QObject
{
public:
    explicit InputBlock(QProgressDialog* dialog)
        : m_dialog(dialog)
    {
        qApp->installEventFilter(this);
    }
    ~InputBlock() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(InputBlock)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            break;
        default:
            return false;
        }
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (!widget)
            return false; // the window-system windows pass them on to widgets, filtered then
        return !(m_dialog && widget->window() == m_dialog);
    }

private:
    QPointer<QProgressDialog> m_dialog;
};

} // namespace

void WidgetInteraction::progressBegin(const ProgressRequest& request)
{
    m_inputBlock.reset();
    delete m_progress;
    m_progressTotal = request.total;
    // Shown only once the work takes a while; steps of a thousandth keep a
    // total beyond an int's range on the bar.
    m_progress = new QProgressDialog(
        request.text, QStringLiteral("取消"), 0, 1000, QApplication::activeWindow(), Qt::Dialog);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(500);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_inputBlock = std::make_unique<InputBlock>(m_progress);
    m_progress->setValue(0);
}

bool WidgetInteraction::progressStep(qint64 done)
{
    if (!m_progress)
        return true;
    const qint64 total = std::max<qint64>(m_progressTotal, 1);
    // A window-modal dialog lets the windows paint and the cancel button
    // answer while the value is set.
    m_progress->setValue(int(std::clamp<qint64>(done, 0, total) * 1000 / total));
    return !m_progress->wasCanceled();
}

void WidgetInteraction::progressEnd()
{
    m_inputBlock.reset();
    delete m_progress;
}

int execModal(QDialog& dialog)
{
    // The calling window gets the focus back when the modal window closes,
    // as an owned window returns it on Windows.
    const QPointer<QWidget> caller = QApplication::activeWindow();
    if (g_modalHook) {
        ModalHook hook = g_modalHook;
        QTimer::singleShot(0, &dialog, [hook, &dialog] { hook(dialog); });
    }
    const int result = dialog.exec();
    if (caller && caller != &dialog && caller->isVisible()) {
        QApplication::setActiveWindow(caller);
        caller->activateWindow();
    }
    return result;
}

} // namespace platform
