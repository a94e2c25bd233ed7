/*
 * reserve frees any earlier buffer, then maps anonymous memory without a swap reservation on
 * Linux, or mallocs elsewhere. release frees by the same branch and zeroes both size and capacity.
 * A capacity of zero or less leaves the buffer empty and still returns true.
 */
#include "export/ReservedBuffer.h"

#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

bool ReservedBuffer::reserve(qint64 capacity) {
    // Releasing first means a reserve that fails leaves an empty buffer with a null data pointer.
    release();
    if (capacity <= 0)
        return true;
#ifdef Q_OS_LINUX
    void *p = mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    madvise(p, size_t(capacity), MADV_HUGEPAGE); // a hint; without it the pages are small
#else
    void *p = std::malloc(size_t(capacity));
    if (!p)
        return false;
#endif
    data_ = static_cast<char *>(p);
    capacity_ = capacity;
    return true;
}

void ReservedBuffer::release() {
    if (data_) {
#ifdef Q_OS_LINUX
        munmap(data_, size_t(capacity_));
#else
        std::free(data_);
#endif
    }
    data_ = nullptr;
    size_ = capacity_ = 0;
}
