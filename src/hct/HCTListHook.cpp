#include "hct/HCTListHook.h"

#include "data/Messages.h"
#include "hct/fdHCTList.h"
#include "hct/fmHCTList.h"
#include "pickers/frmSure.h"
#include "platform/gui/MessagePanel.h"

using namespace Qt::StringLiterals;

namespace {

HCTListOpener& opener()
{
    static HCTListOpener o;
    return o;
}

} // namespace

void SetHCTListOpener(HCTListOpener o)
{
    opener() = std::move(o);
}

void OpenHCTList(QWidget* parent, platform::MessagePanel* panel, const QList<HCTListRecord>& added)
{
    if (opener()) {
        opener()(parent, panel, added);
        return;
    }
    if (panel)
        panel->setCaption(LocalMsg(u"ADDED"_s) + u" ("_s + QString::number(added.size()) + u')');
}

void UseSureForHCTNotices()
{
    // The consignment command comes through here first: the list window takes
    // over from the panel message unless another opener was set.
    if (!opener())
        SetHCTListOpener(
            [](QWidget*, platform::MessagePanel*, const QList<HCTListRecord>&) { fmHCTList::ShowForm(); });
    SetHCTListNotice([](const QString& text) {
        frmSure::instance().SHOWMSG(text, u"訊息視窗"_s, u"N"_s, nullptr, u"確定"_s, u"取消"_s);
    });
}
