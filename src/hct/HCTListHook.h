#pragma once

#include "hct/HCTColumns.h"

#include <QList>
#include <functional>

class QWidget;
namespace platform {
class MessagePanel;
}

// What follows when suppliers were sent to the consignment list: the list
// window, once UseSureForHCTNotices has run; before, the panel reports how
// many rows were added.
using HCTListOpener
    = std::function<void(QWidget* parent, platform::MessagePanel* panel, const QList<HCTListRecord>& added)>;
void SetHCTListOpener(HCTListOpener opener);
void OpenHCTList(QWidget* parent, platform::MessagePanel* panel, const QList<HCTListRecord>& added);

// The store's creation failure goes to the confirmation dialog, and the list
// window becomes the opener.
void UseSureForHCTNotices();
