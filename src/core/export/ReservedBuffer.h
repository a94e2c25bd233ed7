#pragma once

#include <QtGlobal>

#include <cstring>

// A byte buffer whose whole capacity is reserved up front as address space and
// paid for in memory only as it fills. On Linux it asks for huge pages, so
// filling a few hundred megabytes takes a few hundred page faults instead of
// tens of thousands.
class ReservedBuffer {
public:
    ReservedBuffer() = default;
    ~ReservedBuffer() { release(); }
    ReservedBuffer(const ReservedBuffer &) = delete;
    ReservedBuffer &operator=(const ReservedBuffer &) = delete;

    // Drops the content; false when the address space cannot be had.
    bool reserve(qint64 capacity);
    // The caller keeps within the capacity it reserved.
    void append(const char *bytes, qint64 n) {
        Q_ASSERT(size_ + n <= capacity_);
        std::memcpy(data_ + size_, bytes, size_t(n));
        size_ += n;
    }
    const char *data() const { return data_; }
    qint64 size() const { return size_; }

private:
    void release();
    char *data_ = nullptr;
    qint64 size_ = 0;
    qint64 capacity_ = 0;
};
