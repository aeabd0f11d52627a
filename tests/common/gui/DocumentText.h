#pragma once

#include "platform/print/PrintDocument.h"

#include <QStringList>

namespace testenv {

// The texts of every page of a document, page after page, in drawing order.
inline QStringList documentStrings(const platform::PrintDocument& doc)
{
    QStringList texts;
    for (int page = 1; page <= doc.pageCount(); ++page)
        texts += doc.pageStrings(page);
    return texts;
}

} // namespace testenv
