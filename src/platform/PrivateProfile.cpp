#include "platform/PrivateProfile.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace platform::profile {
namespace {

struct ProfileText
{
    QStringList lines;
    bool utf8 = true;
    bool byteOrderMark = false;
};

QStringDecoder utf8Decoder()
{
    return QStringDecoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

// A code-page file is written back in the code page, unless those bytes,
// once a stray byte became "?", would read as UTF-8 text of other lines
// (the code page takes "[" or "]" after a lead byte into its character):
// then it is written as UTF-8, which reads back as written.
QByteArray codePageBytes(const QString& text)
{
    const QByteArray bytes = toCodePage(text);
    QStringDecoder utf8 = utf8Decoder();
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError() && asUtf8 != fromCodePage(bytes))
        return text.toUtf8();
    return bytes;
}

ProfileText readProfile(const QString& path)
{
    ProfileText text;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return text;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        text.byteOrderMark = true;
    }
    // A second mark stays in the text as U+FEFF, as it does when the bytes
    // are read as the code page: the two readings must find the same lines.
    QStringDecoder utf8 = utf8Decoder();
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError()) {
        decoded = fromCodePage(bytes);
        text.utf8 = false;
    }
    decoded.replace(u"\r\n"_s, u"\n"_s);
    decoded.replace(u'\r', u'\n');
    text.lines = decoded.split(u'\n');
    if (!text.lines.isEmpty() && text.lines.last().isEmpty())
        text.lines.removeLast();
    return text;
}

bool isSectionLine(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool isKeyLine(const QString& line, const QString& key, QString* value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || line.trimmed().startsWith(u';'))
        return false;
    if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

QString unquote(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString getString(const QString& file, const QString& section, const QString& key,
    const QString& defaultValue, int bufferBytes)
{
    const ProfileText text = readProfile(file);
    QString value = defaultValue;
    bool inSection = false;
    for (const QString& line : text.lines) {
        QString name;
        if (isSectionLine(line, &name)) {
            if (inSection)
                break;
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString found;
        if (inSection && isKeyLine(line, key, &found)) {
            value = unquote(found);
            break;
        }
    }
    if (bufferBytes > 0)
        value = cutToCodePageBytes(value, bufferBytes - 1);
    return value;
}

bool writeString(const QString& file, const QString& section, const QString& key, const QString& value)
{
    ProfileText text = readProfile(file);
    const bool exists = QFile::exists(file);
    qsizetype sectionAt = -1;
    qsizetype insertAt = -1;
    qsizetype keyAt = -1;
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        QString name;
        if (isSectionLine(text.lines[i], &name)) {
            if (sectionAt >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                sectionAt = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionAt < 0)
            continue;
        if (isKeyLine(text.lines[i], key, nullptr)) {
            keyAt = i;
            break;
        }
        if (!text.lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    const QString line = key + u'=' + value;
    if (keyAt >= 0) {
        if (value.isNull())
            text.lines.removeAt(keyAt);
        else // the key keeps its spelling in the file
            text.lines[keyAt]
                = text.lines[keyAt].left(text.lines[keyAt].indexOf(u'=')).trimmed() + u'=' + value;
    } else if (!value.isNull()) {
        if (sectionAt < 0) {
            text.lines.append(u'[' + section + u']');
            text.lines.append(line);
        } else {
            text.lines.insert(insertAt, line);
        }
    } else {
        return true;
    }

    QString joined = text.lines.join(u"\r\n"_s) + u"\r\n"_s;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const bool utf8 = !exists || text.utf8;
    // The mark goes back too: without it the next read would take the first
    // bytes of a code-page file that happens to start like one for a mark.
    if (text.byteOrderMark)
        out.write("\xEF\xBB\xBF");
    out.write(utf8 ? joined.toUtf8() : codePageBytes(joined));
    return out.commit();
}

} // namespace platform::profile
