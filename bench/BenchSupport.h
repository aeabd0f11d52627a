#pragma once

// What the benchmark programs share: memory readings of this process, and
// repeatable supplier-like texts.

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace bench {

using namespace Qt::StringLiterals;

// Kilobytes from a line of /proc/self/status ("VmRSS:", "VmHWM:").
inline long statusKb(const char* key)
{
    QFile file(u"/proc/self/status"_s);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Resets the peak resident size to the current one (Linux 4.0 on).
inline bool resetPeak()
{
    QFile file(u"/proc/self/clear_refs"_s);
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

class Texts
{
public:
    explicit Texts(quint32 seed)
        : m_random(seed)
    { }

    int number(int low, int high) { return int(m_random.bounded(low, high + 1)); }
    QString pick(const QStringList& list) { return list[number(0, int(list.size()) - 1)]; }
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + number(0, 9));
        return s;
    }
    QString hanzi(int n)
    {
        static const QString pool
            = u"順發五金益新樹脂企業有限公司建材興業電子科技工業股份國際貿易實業精密機械塑膠"
              "化工印刷包裝紙器鋼鐵鋁門窗油漆玻璃木材五金行照明電線電纜布料紡織"_s;
        QString s;
        for (int i = 0; i < n; ++i)
            s += pool[number(0, int(pool.size()) - 1)];
        return s;
    }
    QString phone() { return u"0"_s + QString::number(number(2, 8)) + u'-' + digits(4) + u'-' + digits(4); }
    // "YYYY/MM/DD hh:mm:ss", or without the seconds as the grid shows them.
    QString stamp(bool seconds = true)
    {
        const QString minute = u"%1/%2/%3 %4:%5"_s.arg(number(2015, 2024))
                                   .arg(number(1, 12), 2, 10, QChar(u'0'))
                                   .arg(number(1, 28), 2, 10, QChar(u'0'))
                                   .arg(number(7, 19), 2, 10, QChar(u'0'))
                                   .arg(number(0, 59), 2, 10, QChar(u'0'));
        return seconds ? minute + u':' + QString::number(number(0, 59)).rightJustified(2, u'0') : minute;
    }

private:
    QRandomGenerator m_random;
};

struct Stats
{
    double median = 0;
    double low = 0;
    double high = 0;
};

// Median with min and max.
inline Stats stats(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return {n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.front(), values.back()};
}

} // namespace bench
