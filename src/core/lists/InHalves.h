#pragma once

#include <QtGlobal>

#include <system_error>
#include <thread>

// Runs work(begin, end) over [0, n) in two halves at once, the first half on
// a thread of its own, and returns when both are done. The whole-diary jobs
// are bound by memory and the machines are at least two cores. Small jobs, or
// a thread that cannot be had, run here in order.
template <class Work> void inHalves(qsizetype n, const Work &work, qsizetype minSplit = 4096) {
    if (n < minSplit) {
        work(qsizetype(0), n);
        return;
    }
    const qsizetype mid = n / 2;
    struct Joined { // also when the second half throws
        std::thread t;
        ~Joined() {
            if (t.joinable())
                t.join();
        }
    } first;
    try {
        first.t = std::thread([&work, mid] { work(qsizetype(0), mid); });
    } catch (const std::system_error &) {
        work(qsizetype(0), mid);
    }
    work(mid, n);
}
