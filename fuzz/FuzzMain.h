#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Shared by the libFuzzer targets: the input as bytes, a scratch file for the
// readers that take a path, and an abort that libFuzzer records as a crash
// when a property of the code under test does not hold.
namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Some readers look up the program's folders, so an application object must
// exist; one is made per process.
inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "mq724-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

inline QString scratchFile(const char* stem)
{
    return QDir::tempPath() + u"/mq724-fuzz-" + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QString::fromLatin1(stem);
}

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace fuzz
