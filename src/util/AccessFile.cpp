/*
 * Recognises an Access database by the 15-byte text at offset 4 of its header, and builds the
 * message telling the user how to rename and convert such a file.
 */
#include "util/AccessFile.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

AccessFileKind accessFileKind(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return AccessFileKind::None;
    const QByteArray head = file.read(20);
    // Nineteen bytes cover offset 4 plus the 15-byte mark; a shorter file, or one that cannot be
    // opened, counts as no Access file.
    if (head.size() < 19)
        return AccessFileKind::None;
    const QByteArrayView mark(head.constData() + 4, 15);
    if (mark == "Standard Jet DB")
        return AccessFileKind::Jet;
    if (mark == "Standard ACE DB")
        return AccessFileKind::Ace;
    return AccessFileKind::None;
}

QString accessFileAdvice(const QString& path, const QString& what)
{
    const QFileInfo info(path);
    // For C:/d/msg.db the new name is C:/d/msg.OLD.db, in the same folder.
    const QString old = info.absolutePath() + u'/' + info.completeBaseName() + u".OLD."_s + info.suffix();
    return what + u"是舊系統的 Access 資料庫檔，本系統無法直接開啟: "_s + info.absoluteFilePath() + u"\r\n"_s
        + u"請先將它改名為 "_s + old + u"，再以下列指令轉換:\r\n"_s + u"zmmenu import-access \""_s + old
        + u"\" --connection \"Provider=SQLite;Data Source="_s + info.absoluteFilePath() + u'"';
}
