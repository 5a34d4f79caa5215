// A vector of plain values in 16 bytes (a pointer and 32-bit size and
// capacity) with the part of std::vector's interface the drawing uses: a
// drawing holds millions of objects, and each keeps two of these.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace standin {

// Blocks of up to this many bytes (a triangle's points, a line's ends) come
// from the drawing objects' pool: millions of them cost less there than in
// the general heap, and sit on the pool's huge pages.
constexpr std::size_t kPooledBlockBytes = 64;
void* TakePooledBlock(std::size_t bytes);                  // ObjectPool.cpp
// bytes must equal what was passed to TakePooledBlock. Free recomputes it from fCap, so the
// capacity must not change while a block is held.
void GivePooledBlock(void* p, std::size_t bytes) noexcept;  // of the size it was taken at
// A fresh block about to be written whole, of this many bytes: from
// kHugeCopyBytes up it is asked for huge pages, so that a copy of a long
// outline takes a few page faults instead of thousands.
constexpr std::size_t kHugeCopyBytes = std::size_t(2) << 20;
void AdviseHugePages(void* p, std::size_t bytes) noexcept;  // ObjectPool.cpp

// Capacity counts elements. Both Allocate and Free decide pool or heap from fCap·sizeof(T), so
// fCap must always be the count the current block was allocated for. An empty vector that never
// reserved holds no block at all.
template <class T>
class CompactVector {
    // These traits let memcpy and memmove move elements between blocks, and let clear, pop_back
    // and erase just lower fSize.
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "elements are moved as bytes and never destroyed");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    CompactVector() = default;
    // The copy gets exactly o.size() slots, not o's capacity. An empty source allocates nothing.
    CompactVector(const CompactVector& o) { CopyFrom(o.begin(), o.size()); }
    // The source is left with no block, so its destructor frees nothing and it can be reused as
    // empty.
    CompactVector(CompactVector&& o) noexcept : fData(o.fData), fSize(o.fSize), fCap(o.fCap) { o.Forget(); }
    CompactVector(std::initializer_list<T> l) { CopyFrom(l.begin(), l.size()); }
    CompactVector(const std::vector<T>& v) { CopyFrom(v.data(), v.size()); }
    CompactVector(size_type n, const T& value) { assign(n, value); }
    // The category parameter keeps two integers from matching here, so CompactVector(3, 7) picks
    // the count-and-value constructor.
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    CompactVector(It first, It last) {
        assign(first, last);
    }
    ~CompactVector() { Free(fData, fCap); }

    CompactVector& operator=(const CompactVector& o) {
        // Goes through assign, which reuses this vector's block when it already has room for o's
        // elements.
        if (this != &o) assign(o.begin(), o.end());
        return *this;
    }
    CompactVector& operator=(CompactVector&& o) noexcept {
        if (this != &o) {
            // The old block is freed before the steal. Self-move is caught by the check above.
            Free(fData, fCap);
            fData = o.fData;
            fSize = o.fSize;
            fCap = o.fCap;
            o.Forget();
        }
        return *this;
    }
    CompactVector& operator=(std::initializer_list<T> l) {
        assign(l.begin(), l.end());
        return *this;
    }
    CompactVector& operator=(const std::vector<T>& v) {
        assign(v.begin(), v.end());
        return *this;
    }

    // A copy as a std::vector, for code written against one.
    std::vector<T> ToStd() const {
        std::vector<T> v;
        v.reserve(fSize);
        // Huge pages are advised for the std::vector's block after reserve and before assign
        // writes all of it.
        AdviseHugePages(v.data(), fSize * sizeof(T));
        v.assign(begin(), end());
        return v;
    }

    size_type size() const { return fSize; }
    bool empty() const { return fSize == 0; }
    size_type capacity() const { return fCap; }
    // Bounded by the 32-bit size and capacity fields.
    static constexpr size_type max_size() { return UINT32_MAX; }

    T* data() { return fData; }
    const T* data() const { return fData; }
    iterator begin() { return fData; }
    iterator end() { return fData + fSize; }
    const_iterator begin() const { return fData; }
    const_iterator end() const { return fData + fSize; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    // Unchecked, as are front and back, which need a non-empty vector.
    T& operator[](size_type i) { return fData[i]; }
    const T& operator[](size_type i) const { return fData[i]; }
    T& at(size_type i) {
        if (i >= fSize) throw std::out_of_range("CompactVector::at");
        return fData[i];
    }
    const T& at(size_type i) const {
        if (i >= fSize) throw std::out_of_range("CompactVector::at");
        return fData[i];
    }
    T& front() { return fData[0]; }
    const T& front() const { return fData[0]; }
    T& back() { return fData[fSize - 1]; }
    const T& back() const { return fData[fSize - 1]; }

    void reserve(size_type n) {
        if (n > fCap) Reallocate(n);
    }
    void shrink_to_fit() {
        // Shrinking an empty vector frees its block and leaves fData null.
        if (fSize < fCap) Reallocate(fSize);
    }
    // Keeps the block and its capacity.
    void clear() { fSize = 0; }

    void push_back(const T& value) {
        if (fSize == fCap) {
            const T copy = value;  // value may live in the block being replaced
            // Example: size and capacity 4 give Grown(5) = max(5, 4+4) = 8.
            Reallocate(Grown(fSize + 1));
            new (fData + fSize) T(copy);
        } else {
            new (fData + fSize) T(value);
        }
        ++fSize;
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        // The element is built before any growth, so arguments that refer to this vector's
        // elements are read while still valid.
        const T value(std::forward<Args>(args)...);
        push_back(value);
        return back();
    }
    // Needs a non-empty vector, otherwise fSize wraps.
    void pop_back() { --fSize; }

    void resize(size_type n) {
        // Reserves exactly n, not a doubled amount, and the new elements are value-initialised.
        reserve(n);
        for (size_type i = fSize; i < n; ++i) new (fData + i) T();
        fSize = static_cast<uint32_t>(n);
    }
    void resize(size_type n, const T& value) {
        // Growth goes through insert, which doubles capacity through Open.
        if (n > fSize) insert(end(), n - fSize, value);
        else fSize = static_cast<uint32_t>(n);
    }

    void assign(size_type n, const T& value) {
        // Copied first because value may be an element, and reserve below may free its block.
        const T copy = value;
        clear();
        reserve(n);
        for (size_type i = 0; i < n; ++i) new (fData + i) T(copy);
        fSize = static_cast<uint32_t>(n);
    }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    void assign(It first, It last) {
        clear();
        // Clearing first keeps the block, so the insert reallocates only past the current
        // capacity.
        insert(end(), first, last);
    }
    void assign(std::initializer_list<T> l) { assign(l.begin(), l.end()); }

    iterator insert(const_iterator pos, const T& value) { return insert(pos, size_type(1), value); }
    iterator insert(const_iterator pos, size_type n, const T& value) {
        // Copied before Open, which may move or free the block value lives in.
        const T copy = value;
        T* at = Open(pos, n);
        for (size_type i = 0; i < n; ++i) new (at + i) T(copy);
        return at;
    }
    // As with std::vector, [first, last) is not a range of this vector.
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    iterator insert(const_iterator pos, It first, It last) {
        using Category = typename std::iterator_traits<It>::iterator_category;
        if constexpr (std::is_base_of<std::forward_iterator_tag, Category>::value) {
            // Forward iterators can be counted, so the gap is opened once and filled in a single
            // pass.
            T* at = Open(pos, static_cast<size_type>(std::distance(first, last)));
            for (T* p = at; first != last; ++first, ++p) new (p) T(*first);
            return at;
        } else {
            // Single-pass input gets one insert per element. An offset is kept because each insert
            // may reallocate and invalidate pos.
            const size_type offset = static_cast<size_type>(pos - begin());
            for (size_type i = offset; first != last; ++first, ++i) insert(begin() + i, T(*first));
            return begin() + offset;
        }
    }
    iterator insert(const_iterator pos, std::initializer_list<T> l) { return insert(pos, l.begin(), l.end()); }

    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        // Turns the const iterator into a writable pointer by its offset from fData.
        T* f = fData + (first - fData);
        const size_type n = static_cast<size_type>(last - first);
        if (n) {
            // Moves the tail down over the gap. Example: size 5, erasing [1,3) moves the 2
            // elements at 3 and 4 to 1 and 2. The result points at what followed the erased range.
            std::memmove(static_cast<void*>(f), f + n, (static_cast<size_type>(end() - f) - n) * sizeof(T));
            fSize -= static_cast<uint32_t>(n);
        }
        return f;
    }

    void swap(CompactVector& o) noexcept {
        std::swap(fData, o.fData);
        std::swap(fSize, o.fSize);
        std::swap(fCap, o.fCap);
    }

    friend bool operator==(const CompactVector& a, const CompactVector& b) {
        // Sizes are compared first, so std::equal never reads past b's end.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator!=(const CompactVector& a, const CompactVector& b) { return !(a == b); }
    friend bool operator==(const CompactVector& a, const std::vector<T>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const std::vector<T>& a, const CompactVector& b) { return b == a; }
    friend bool operator!=(const CompactVector& a, const std::vector<T>& b) { return !(a == b); }
    friend bool operator!=(const std::vector<T>& a, const CompactVector& b) { return !(b == a); }

private:
    // Null while no block is held. The fields keep the object at 16 bytes on a 64-bit target.
    T* fData = nullptr;
    uint32_t fSize = 0;
    uint32_t fCap = 0;

    // Drops the block without freeing it, for use only after another vector has taken it.
    void Forget() {
        fData = nullptr;
        fSize = fCap = 0;
    }

    // Into an empty vector.
    void CopyFrom(const T* p, size_type n) {
        // Needs an empty vector. Reallocate then copies nothing and frees any old block, and the
        // new capacity is exactly n.
        if (!n) return;
        Reallocate(n);
        // The whole block is about to be written, so huge pages are advised first.
        AdviseHugePages(fData, n * sizeof(T));
        std::memcpy(static_cast<void*>(fData), p, n * sizeof(T));
        fSize = static_cast<uint32_t>(n);
    }

    static_assert(alignof(T) <= alignof(void*), "pooled blocks are aligned for a pointer");
    static T* Allocate(size_type n) {
        const size_type bytes = n * sizeof(T);
        // Example: an 8-byte T with n=8 needs 64 bytes and comes from the pool, while n=9 needs 72
        // and uses operator new.
        return static_cast<T*>(bytes <= kPooledBlockBytes ? TakePooledBlock(bytes) : ::operator new(bytes));
    }
    static void Free(T* p, uint32_t cap) {
        if (!p) return;
        const size_type bytes = size_type(cap) * sizeof(T);
        // The same size rule as Allocate, so each block goes back where it came from.
        if (bytes <= kPooledBlockBytes) GivePooledBlock(p, bytes);
        else ::operator delete(p);  // unsized: not every compiler enables sized deallocation
    }

    // Doubling, as std::vector grows.
    size_type Grown(size_type needed) const {
        if (needed > max_size()) throw std::length_error("CompactVector: too many elements");
        // Grows to at least needed and at least double the size, and at least 1 from empty, capped
        // at max_size.
        return std::min<size_type>(max_size(), std::max<size_type>(needed, size_type(fSize) + std::max<size_type>(fSize, 1)));
    }

    void Reallocate(size_type cap) {
        if (cap > max_size()) throw std::length_error("CompactVector: too many elements");
        // A capacity of 0 holds no block. Callers never ask for less than fSize, so the copy
        // always fits.
        T* fresh = cap ? Allocate(cap) : nullptr;
        if (fSize) std::memcpy(static_cast<void*>(fresh), fData, fSize * sizeof(T));
        // The new block is taken before the old one is freed, so a throwing allocation leaves the
        // vector unchanged.
        Free(fData, fCap);
        fData = fresh;
        fCap = static_cast<uint32_t>(cap);
    }

    // Room for n elements at pos, the ones after it moved up; where they go.
    T* Open(const_iterator pos, size_type n) {
        // Taken as an offset before Reallocate, since pos points into the old block.
        const size_type offset = static_cast<size_type>(pos - fData);
        if (n == 0) return fData + offset;
        if (fSize + n > fCap) Reallocate(Grown(fSize + n));
        T* at = fData + offset;
        // Example: size 5, offset 2 and n 3 move elements 2 to 4 up to 5 to 7. The n slots
        // returned must then be written by the caller.
        std::memmove(static_cast<void*>(at + n), at, (fSize - offset) * sizeof(T));
        fSize += static_cast<uint32_t>(n);
        return at;
    }
};

}  // namespace standin
