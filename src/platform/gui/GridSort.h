#pragma once

#include <QtCore/qnamespace.h>
#include <cstddef>
#include <span>
#include <vector>

// The grid's sort engine: title clicks on long lists sort by ranks that are
// built once per column and kept while the cells stay as they are.
namespace platform {

struct GridRow; // GridRows.h

// The sort's large temporaries come straight from the system and go back
// to it: through malloc they would stay with the process after the sort.
void* allocatePages(size_t bytes);
void freePages(void* p, size_t bytes);

template<typename T> struct PageAllocator
{
    using value_type = T;
    PageAllocator() = default;
    template<typename U> PageAllocator(const PageAllocator<U>&) { }
    T* allocate(size_t n) { return static_cast<T*>(allocatePages(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { freePages(p, n * sizeof(T)); }
    template<typename U> bool operator==(const PageAllocator<U>&) const { return true; }
};
template<typename T> using PageVector = std::vector<T, PageAllocator<T>>;

// The rank of each row's cell in column col, from 1 up. Empty cells, then
// numbers, then texts: a total order even when a column mixes numbers and
// words. Equal cells share a rank, so sorting by ranks gives what sorting
// by the cells gives. Each distinct text gets one collation key, and the
// keys go once the ranks are known.
std::vector<int> columnRanks(std::span<const GridRow> rows, int col);

// The order that sorts rows by their ranks: place i takes row
// permutation[i]. Equal ranks keep their order.
PageVector<int> sortedOrder(const std::vector<int>& ranks, Qt::SortOrder order);
// Each list in kept that has one rank per row moves with its rows.
void reorder(std::vector<std::vector<int>>& kept, const PageVector<int>& permutation);
// Rows move along the permutation's cycles, without a second row list; a
// placed position is marked in the permutation itself, which is used up.
void permuteRows(std::span<GridRow> rows, PageVector<int>& permutation);

} // namespace platform
