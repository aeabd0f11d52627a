#include "supplier/bmMain.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "app/gui/FieldBehaviour.h"
#include "app/gui/KeptWindow.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/Rights.h"
#include "platform/Interaction.h"
#include "platform/UserSettings.h"
#include "platform/gui/FocusVisible.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <future>

using namespace Qt::StringLiterals;

void PrepareEnvironment()
{
    // Without TZ the C library reads the zone file again for every local
    // time it converts, which long lists of dates feel.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

void InstallFontSubstitutions()
{
    QFont::insertSubstitution(u"新細明體"_s, u"AR PL UMing TW"_s);
    QFont::insertSubstitution(u"細明體"_s, u"AR PL UMing TW"_s);
    QFont::insertSubstitution(u"標楷體"_s, u"AR PL UKai TW"_s);
    QFont::insertSubstitution(u"PMingLiU"_s, u"AR PL UMing TW"_s);
    QFont::insertSubstitution(u"DFKai-SB"_s, u"AR PL UKai TW"_s);
}

void InstallApplicationFont()
{
    // A screen face for the windows; reports keep the fonts they name.
    if (QFontDatabase::families().contains(u"Noto Sans CJK TC"_s)) {
        QFont font(u"Noto Sans CJK TC"_s);
        font.setPointSizeF(QApplication::font().pointSizeF());
        QApplication::setFont(font);
    }
}

namespace {

const QString QtTranslation = u"qtbase_zh_TW"_s;

// Owned by the application object, so that it goes with it.
QPointer<QTranslator>& qtTranslator()
{
    static QPointer<QTranslator> translator;
    return translator;
}

// Why Qt's dialogs speak English, for the text log; "" when they do not.
QString& qtTranslationMissing()
{
    static QString why;
    return why;
}

// The group sees only the commands it may use.
void HideRefusedButtons(fmMQ724& window, const ProgramRights& rights)
{
    QStringList refused = rights.refusedButtons();
    // The bank-account report lists every account number: it needs the
    // print right as much as the list does.
    if (refused.contains(u"cmdPrint"_s))
        refused.append(u"cmdPrintS"_s);
    for (const QString& name : std::as_const(refused)) {
        if (QPushButton* button = window.button(name))
            button->setVisible(false);
    }
}

} // namespace

bool InstallQtTranslation(const QString& folder)
{
    QPointer<QTranslator>& installed = qtTranslator();
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed.data();
    }
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QtTranslation, from) || !QCoreApplication::installTranslator(translator.get())) {
        qtTranslationMissing()
            = u"Qt 的繁體中文翻譯檔 %1.qm 無法載入 (資料夾 %2), 檔案、列印等對話框以英文顯示."_s.arg(
                QtTranslation, QDir::toNativeSeparators(from));
        return false;
    }
    translator->setParent(QCoreApplication::instance());
    installed = translator.release();
    qtTranslationMissing().clear();
    return true;
}

Started Main()
{
    Started started;
    Reported(u"sub_Main"_s, [&] {
        // Taking the lock waits for the disk; the window is built meanwhile,
        // and shown only once the lock is ours.
        std::future<std::unique_ptr<platform::RunningCopyLock>> locking = std::async(
            std::launch::async, [id = ExeName()] { return std::make_unique<platform::RunningCopyLock>(id); });
        started.window = std::make_unique<fmMQ724>();
        started.lock = locking.get();
        if (!started.lock->acquired()) {
            started.lock.reset();
            started.window.reset();
            platform::endProgram(0);
            return;
        }
        QDir::setCurrent(ProgramFolder());
        InitGlobal(settings::ParamFileName.toString());
        if (!qtTranslationMissing().isEmpty())
            WriteLog(qtTranslationMissing());
        InitMsgDB();
        if (!InitGCNT()) {
            started.window.reset();
            return;
        }
        QString message;
        ProgramRights rights;
        if (!SetRight(ExeName(), &message, &rights)) {
            platform::msgBox(message + u"\r\n"_s + LocalMsg(u"ProgStopRun"_s), platform::MsgButtons::Ok,
                platform::MsgIcon::Critical);
            started.window.reset();
            platform::endProgram(1);
            return;
        }
        HideRefusedButtons(*started.window, rights);
        platform::showFocusAlways();
        started.window->ensureLoaded();
        MoveFormLowerRight(started.window.get());
        started.window->show();
    });
    return started;
}

void ReleaseAtExit()
{
    // The windows kept between uses go before the application object does.
    ReleaseKeptWindows();
    CloseMsgDB();
    gCnnHolder().reset();
    platform::FinishSettingsWrites();
}
