/*
 * Parses a table column-format text into TableColumn values. The text is trimmed and one trailing
 * ';' is dropped, then it is split at '|'. Each entry is read left to right: an optional alignment
 * mark, a run of ASCII digits for the width, then any remaining marks kept as options. The first
 * bad entry stops the parse with a message naming its 1-based column number and the whole format
 * as given. For example, "<1200|^800|>1000~;" gives three columns, and the last one has the
 * options "~".
 */
#include "platform/print/PrintTypes.h"

using namespace Qt::StringLiterals;

namespace platform {

std::optional<QList<TableColumn>> parseTableFormat(const QString& format, QString* error)
{
    // Every failure goes through here: the message is written only when the caller passed an error
    // pointer, and the result is always nullopt.
    auto refuse = [&](const QString& why) -> std::optional<QList<TableColumn>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QString text = format.trimmed();
    if (text.endsWith(u';'))
        text.chop(1);
    if (text.isEmpty())
        return refuse(u"The column format is empty."_s);
    QList<TableColumn> columns;
    // An empty entry, as in "100||200", has no digits and is refused as having no width.
    const QStringList entries = text.split(u'|');
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        TableColumn column;
        qsizetype i = 0;
        if (i < entry.size()) {
            const QChar mark = entry[i];
            if (mark == u'<' || mark == u'^' || mark == u'>') {
                column.alignment = mark == u'<' ? Qt::AlignLeft
                    : mark == u'^'              ? Qt::AlignHCenter
                                                : Qt::AlignRight;
                ++i;
            }
        }
        const qsizetype digitsStart = i;
        // Only ASCII digits count, because QChar::isDigit also accepts digits from other scripts.
        while (i < entry.size() && entry[i].isDigit() && entry[i].unicode() < 128)
            ++i;
        if (i == digitsStart)
            return refuse(
                u"Column %1 of the format \"%2\" has no width."_s.arg(columns.size() + 1).arg(format));
        bool ok = false;
        const int width = entry.mid(digitsStart, i - digitsStart).toInt(&ok);
        // A digit run too long for an int makes toInt fail. Any value from 1 to 1000000 is
        // accepted.
        if (!ok || width <= 0 || width > 1000000)
            return refuse(
                u"Column %1 of the format \"%2\" has a bad width."_s.arg(columns.size() + 1).arg(format));
        column.width = width;
        column.options = entry.mid(i);
        // The options may not hold a second width, alignment mark or ';'. For example, "100;;"
        // leaves "100;" after the chop, and that is refused here.
        for (const QChar c : std::as_const(column.options)) {
            if (c.isDigit() || c == u'<' || c == u'^' || c == u'>' || c == u';')
                return refuse(
                    u"Column %1 of the format \"%2\" has bad marks."_s.arg(columns.size() + 1).arg(format));
        }
        columns.append(column);
    }
    return columns;
}

} // namespace platform
