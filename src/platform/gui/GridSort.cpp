#include "platform/gui/GridSort.h"

#include "platform/NumberText.h"
#include "platform/gui/GridRows.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <thread>
#include <unicode/ucol.h>
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace platform {

void* allocatePages(size_t bytes)
{
#ifdef Q_OS_UNIX
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
#else
    return ::operator new(bytes);
#endif
}

void freePages(void* p, size_t bytes)
{
#ifdef Q_OS_UNIX
    munmap(p, bytes);
#else
    Q_UNUSED(bytes);
    ::operator delete(p);
#endif
}

namespace {

// Runs part(from, to, helper) over [0, n): a long range is split, its second
// half done on a thread of its own (helper true). A half the helper could
// not do (part gives false) is done on the calling thread afterwards.
template<typename Part> void overTwoCores(size_t n, Part&& part)
{
    if (n < 20000 || std::thread::hardware_concurrency() < 2) {
        part(size_t(0), n, false);
        return;
    }
    const size_t half = n / 2;
    bool helped = false;
    std::thread helper([&] { helped = part(half, n, true); });
    part(size_t(0), half, false);
    helper.join();
    if (!helped)
        part(half, n, false);
}

// Asks for memory about to be read; a hint only.
inline void prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}

// The list's collation: Traditional Chinese (Taiwan), letter case
// ignored, set up as QCollator sets up ICU for that locale. Its sort keys
// are bytes that compare as the texts do, written into one arena.
class SortKeys
{
public:
    SortKeys()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open("zh_TW", &status);
        if (U_FAILURE(status)) {
            m_collator = nullptr;
            return;
        }
        ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status)) {
            ucol_close(m_collator);
            m_collator = nullptr;
        }
    }
    ~SortKeys()
    {
        if (m_collator)
            ucol_close(m_collator);
    }
    Q_DISABLE_COPY_MOVE(SortKeys)

    bool usable() const { return m_collator != nullptr; }

    // Appends the key of text to arena; returns its size.
    qsizetype append(QStringView text, std::vector<uint8_t>& arena) const
    {
        const qsizetype at = qsizetype(arena.size());
        qsizetype room = std::max<qsizetype>(32, 4 * text.size() + 16);
        for (;;) {
            arena.resize(size_t(at + room));
            const int32_t size = ucol_getSortKey(m_collator, reinterpret_cast<const UChar*>(text.utf16()),
                int32_t(text.size()), arena.data() + at, int32_t(room));
            if (size <= room) {
                arena.resize(size_t(at + size));
                return size;
            }
            room = size;
        }
    }

private:
    UCollator* m_collator = nullptr;
};

// Ranks of distinct texts in collation order, numbered on from next.
template<typename Text> PageVector<int> textRanks(size_t n, Text&& textAt, int& next)
{
    PageVector<int> rank(n);
    if (n == 0)
        return rank;
    const SortKeys keys;
    if (!keys.usable()) {
        // Without the engine's keys: the same order through QCollator.
        QCollator collator(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<int> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = int(i);
        auto less = [&](int a, int b) {
            return collator.compare(
                       RowCells::decoded(textAt(size_t(a))), RowCells::decoded(textAt(size_t(b))))
                < 0;
        };
        std::sort(order.begin(), order.end(), less);
        for (size_t i = 0; i < n; ++i) {
            if (i == 0 || less(order[i - 1], order[i]))
                ++next;
            rank[size_t(order[i])] = next;
        }
        return rank;
    }

    // Entries keep the first 24 bytes of each key: most texts differ
    // there. Texts that share them get their whole keys, run by run, so
    // the keys never all exist at once.
    constexpr int Words = 3;
    constexpr int Prefix = 8 * Words;
    struct Entry
    {
        std::array<quint64, Words> prefix;
        int size; // of the whole key
        int text;
    };
    PageVector<Entry> entries(n);
    auto fill = [&](const SortKeys& with, size_t from, size_t to) {
        std::vector<uint8_t> key;
        QString text;
        for (size_t i = from; i < to; ++i) {
            RowCells::decode(textAt(i), &text);
            key.clear();
            const qsizetype size = with.append(text, key);
            std::array<quint64, Words> prefix {};
            for (int b = 0; b < Prefix; ++b)
                prefix[size_t(b / 8)] = (prefix[size_t(b / 8)] << 8) | (b < size ? key[size_t(b)] : 0);
            entries[i] = {prefix, int(size), int(i)};
        }
    };
    // The keys are most of a first sort's time: a long column shares them
    // out over a second core, with a collator of its own.
    overTwoCores(n, [&](size_t from, size_t to, bool helper) {
        if (!helper) {
            fill(keys, from, to);
            return true;
        }
        const SortKeys own;
        if (own.usable())
            fill(own, from, to);
        return own.usable();
    });
    QString buffer;
    auto prefixLess = [](const Entry& a, const Entry& b) { return a.prefix < b.prefix; };
    std::sort(entries.begin(), entries.end(), prefixLess);

    std::vector<uint8_t> arena;
    std::vector<std::pair<qsizetype, qsizetype>> spans; // of each run member's key in arena
    std::vector<int> order;
    for (size_t begin = 0; begin < n;) {
        size_t end = begin + 1;
        while (end < n && !prefixLess(entries[begin], entries[end]))
            ++end;
        // A key ends with a zero byte, so a key of Prefix bytes or fewer is
        // whole in its entry: equal prefixes of such keys are equal keys.
        bool whole = true;
        for (size_t i = begin; i < end; ++i)
            whole = whole && entries[i].size <= Prefix;
        if (end - begin == 1 || whole) {
            ++next;
            for (size_t i = begin; i < end; ++i)
                rank[size_t(entries[i].text)] = next;
            begin = end;
            continue;
        }
        arena.clear();
        spans.clear();
        order.clear();
        for (size_t i = begin; i < end; ++i) {
            RowCells::decode(textAt(size_t(entries[i].text)), &buffer);
            const qsizetype at = qsizetype(arena.size());
            spans.emplace_back(at, keys.append(buffer, arena));
            order.push_back(int(i - begin));
        }
        auto compare = [&](int a, int b) {
            const auto [aAt, aSize] = spans[size_t(a)];
            const auto [bAt, bSize] = spans[size_t(b)];
            const int c = std::memcmp(arena.data() + aAt, arena.data() + bAt, size_t(std::min(aSize, bSize)));
            return c != 0 ? c : aSize == bSize ? 0 : aSize < bSize ? -1 : 1;
        };
        std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
        for (size_t k = 0; k < order.size(); ++k) {
            if (k == 0 || compare(order[k - 1], order[k]) < 0)
                ++next;
            rank[size_t(entries[begin + size_t(order[k])].text)] = next;
        }
        begin = end;
    }
    return rank;
}

} // namespace

std::vector<int> columnRanks(std::span<const GridRow> rows, int col)
{
    const int n = int(rows.size());
    auto stored = [&](int i) { return rows[size_t(i)].cells.bytes(col); };
    // Ranks from 1 up; while they are built a text cell holds -1 - the
    // number of its distinct text.
    std::vector<int> rank(size_t(n), 0);
    PageVector<std::pair<double, int>> numbers;
    PageVector<int> texts; // a row holding each distinct text
    {
        // Each cell read once: empty, a number, or a text with its hash.
        // The reads wait on memory more than they compute, so rows are
        // fetched a few ahead, and a long column is read on two cores.
        enum Kind : uint8_t { Empty, Number, Text };
        PageVector<Kind> kinds(static_cast<size_t>(n));
        PageVector<size_t> hashes(static_cast<size_t>(n));
        PageVector<std::pair<double, int>> secondHalf;
        overTwoCores(size_t(n), [&](size_t begin, size_t end, bool helper) {
            PageVector<std::pair<double, int>>& found = helper ? secondHalf : numbers;
            constexpr int Ahead = 8;
            const int to = int(end);
            QString text;
            for (int i = int(begin); i < to; ++i) {
                if (i + Ahead < to)
                    prefetch(rows[size_t(i + Ahead)].cells.address());
                const QByteArrayView bytes = stored(i);
                double value = 0;
                if (bytes.isEmpty()) {
                    kinds[size_t(i)] = Empty;
                    continue;
                }
                RowCells::decode(bytes, &text);
                if (readNumber(text, &value)) {
                    kinds[size_t(i)] = Number;
                    found.emplace_back(value, i);
                    continue;
                }
                kinds[size_t(i)] = Text;
                hashes[size_t(i)] = qHash(bytes);
            }
            return true;
        });
        numbers.insert(numbers.end(), secondHalf.begin(), secondHalf.end());

        // Open addressing: a slot holds a distinct text's number and part of
        // its hash, so that rows' bytes are compared only when hashes agree.
        struct Slot
        {
            int text = -1;
            quint32 tag = 0;
        };
        size_t capacity = 16;
        while (capacity < size_t(n) * 2)
            capacity *= 2;
        const size_t mask = capacity - 1;
        PageVector<Slot> table(capacity);
        constexpr int Ahead = 16;
        for (int i = 0; i < n; ++i) {
            if (i + Ahead < n && kinds[size_t(i + Ahead)] == Text)
                prefetch(&table[hashes[size_t(i + Ahead)] & mask]);
            if (kinds[size_t(i)] != Text)
                continue;
            const size_t hash = hashes[size_t(i)];
            const auto tag = quint32(quint64(hash) >> 32) ^ quint32(hash);
            size_t slot = hash & mask;
            QByteArrayView bytes;
            while (table[slot].text >= 0) {
                if (table[slot].tag == tag) {
                    if (bytes.isNull())
                        bytes = stored(i);
                    if (stored(texts[size_t(table[slot].text)]) == bytes)
                        break;
                }
                slot = (slot + 1) & mask;
            }
            if (table[slot].text < 0) {
                table[slot] = {int(texts.size()), tag};
                texts.push_back(i);
            }
            rank[size_t(i)] = -1 - table[slot].text;
        }
    }

    std::sort(numbers.begin(), numbers.end());
    int next = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i == 0 || numbers[i - 1].first < numbers[i].first)
            ++next;
        rank[size_t(numbers[i].second)] = next;
    }
    numbers = {};

    const PageVector<int> textRank = textRanks(
        texts.size(), [&](size_t k) { return stored(texts[k]); }, next);
    for (int& r : rank) {
        if (r < 0)
            r = textRank[size_t(-1 - r)];
    }
    return rank;
}

PageVector<int> sortedOrder(const std::vector<int>& ranks, Qt::SortOrder order)
{
    const size_t n = ranks.size();
    // Rank and row number in one word: equal cells keep their order.
    PageVector<quint64> keyed(n);
    for (size_t i = 0; i < n; ++i) {
        const int r = order == Qt::AscendingOrder ? ranks[i] : INT_MAX - ranks[i];
        keyed[i] = (quint64(quint32(r)) << 32) | quint32(i);
    }
    std::sort(keyed.begin(), keyed.end());
    PageVector<int> permutation(n);
    for (size_t i = 0; i < n; ++i)
        permutation[i] = int(keyed[i] & 0xffffffffU);
    return permutation;
}

void reorder(std::vector<std::vector<int>>& kept, const PageVector<int>& permutation)
{
    const size_t n = permutation.size();
    PageVector<int> moved(n);
    for (std::vector<int>& ranks : kept) {
        if (ranks.size() != n)
            continue;
        for (size_t i = 0; i < n; ++i)
            moved[i] = ranks[size_t(permutation[i])];
        std::copy(moved.begin(), moved.end(), ranks.begin());
    }
}

void permuteRows(std::span<GridRow> rows, PageVector<int>& permutation)
{
    const int n = int(permutation.size());
    for (int start = 0; start < n; ++start) {
        if (permutation[size_t(start)] < 0)
            continue;
        GridRow held = std::move(rows[size_t(start)]);
        int at = start;
        for (;;) {
            const int from = permutation[size_t(at)];
            permutation[size_t(at)] = -1;
            if (from == start) {
                rows[size_t(at)] = std::move(held);
                break;
            }
            rows[size_t(at)] = std::move(rows[size_t(from)]);
            at = from;
        }
    }
}

} // namespace platform
