#include "patients/FolderScan.h"

#include "diaries/DiaryList.h"

#include <QHash>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace Patients {
namespace {
const QString kCancelled = QStringLiteral("Lettura annullata: premere F5 per leggere di nuovo.");
constexpr auto kWait = std::chrono::milliseconds(50);
} // namespace

void FolderScan::plan(const std::vector<Figures> &known) {
    QHash<QString, const Figures *> byName;
    byName.reserve(qsizetype(known.size()));
    for (const Figures &f : known)
        byName.insert(f.name, &f);
    rows_.clear();
    reused_ = 0;
    const QStringList names = DiaryList::names(folder_);
    rows_.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        const DiaryList::Chosen chosen = DiaryList::choose(folder_, name);
        const FileStamp diary = FileStamp::of(chosen.diaryPath);
        const FileStamp subject = FileStamp::of(chosen.iniPath);
        const Figures *before = byName.value(name);
        if (before && before->standsFor(diary, subject, today_)) {
            rows_.push_back(*before);
            ++reused_;
            continue;
        }
        Figures f;
        f.name = name;
        f.diary = diary;
        f.subject = subject;
        rows_.push_back(std::move(f));
    }
}

int FolderScan::pending() const {
    return int(std::count_if(rows_.begin(), rows_.end(),
                             [](const Figures &f) { return f.state == Figures::State::Pending; }));
}

bool FolderScan::read(const Arrived &arrived, const Progress &progress, int threads) {
    std::vector<int> todo;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].state == Figures::State::Pending)
            todo.push_back(int(i));
    const int total = int(todo.size());
    if (total == 0)
        return true;
    // Told once before the first diary, so a dialog due at once shows at once.
    bool cancelled = progress && !progress(0, total);
    if (threads <= 0)
        threads = qBound(1, QThread::idealThreadCount(), 8);
    threads = qMin(threads, total);

    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{cancelled};
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::pair<int, Figures>> ready;
    int running = 0;
    const auto work = [&] {
        for (;;) {
            const std::size_t k = next++;
            if (k >= todo.size() || stop)
                break;
            const int row = todo[k];
            Figures f;
            try {
                f = Patients::read(folder_, rows_[std::size_t(row)].name, today_,
                                   [&stop] { return stop.load(); });
            } catch (...) {
                f.name = rows_[std::size_t(row)].name;
                f.state = Figures::State::Failed;
                f.problem = QStringLiteral("Impossibile leggere il file.");
            }
            const std::lock_guard lock(m);
            ready.emplace_back(row, std::move(f));
            cv.notify_one();
        }
        const std::lock_guard lock(m);
        --running;
        cv.notify_one();
    };

    struct Workers { // joined on every path, a throwing callback included
        std::vector<std::thread> list;
        ~Workers() {
            for (std::thread &t : list)
                t.join();
        }
    } workers;
    running = threads;
    for (int t = 0; t < threads; ++t) {
        try {
            workers.list.emplace_back(work);
        } catch (const std::system_error &) {
            const std::lock_guard lock(m);
            --running; // fewer threads than asked for: the others share the rows
        }
    }
    if (workers.list.empty()) { // no thread to be had: read here, in order
        running = 1;
        work();
    }

    int done = 0;
    try {
        for (;;) {
            std::deque<std::pair<int, Figures>> batch;
            bool finished = false;
            {
                std::unique_lock lock(m);
                cv.wait_for(lock, kWait, [&] { return !ready.empty() || running == 0; });
                batch.swap(ready);
                finished = running == 0 && batch.empty();
            }
            if (finished)
                break;
            for (auto &[row, f] : batch) {
                rows_[std::size_t(row)] = std::move(f);
                ++done;
                if (arrived)
                    arrived(row);
            }
            if (progress && !cancelled && !progress(done, total)) {
                cancelled = true;
                stop = true;
            }
        }
    } catch (...) {
        stop = true;
        throw;
    }
    // Rows no thread came to when the reading was cancelled.
    for (int row : todo) {
        Figures &f = rows_[std::size_t(row)];
        if (f.state == Figures::State::Pending) {
            f.state = Figures::State::Failed;
            f.problem = kCancelled;
            if (arrived)
                arrived(row);
        }
    }
    return !cancelled;
}
} // namespace Patients
