#pragma once

#include "hct/HCTColumns.h"

#include <QList>
#include <functional>

class QWidget;
namespace platform {
class MessagePanel;
}

// What follows when suppliers were sent to the consignment list. Until the
// list window takes it over, the panel reports how many rows were added.
using HCTListOpener
    = std::function<void(QWidget* parent, platform::MessagePanel* panel, const QList<HCTListRecord>& added)>;
void SetHCTListOpener(HCTListOpener opener);
void OpenHCTList(QWidget* parent, platform::MessagePanel* panel, const QList<HCTListRecord>& added);

// The store's creation failure goes to the confirmation dialog.
void UseSureForHCTNotices();
