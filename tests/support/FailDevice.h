#pragma once

#include <QBuffer>

// A device that takes the first `limit` bytes and fails every write after
// them, as a full disk does, so writers can be failed at any byte.
class FailDevice : public QBuffer {
public:
    explicit FailDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 writeData(const char *data, qint64 len) override {
        const qint64 room = qMax<qint64>(0, limit_ - size());
        if (room == 0) {
            setErrorString(QStringLiteral("device full"));
            return -1;
        }
        return QBuffer::writeData(data, qMin(len, room));
    }

private:
    qint64 limit_;
};
