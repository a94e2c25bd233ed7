#pragma once

#include "patients/PatientFigures.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace Patients {
// One refresh of the overview: the folder is listed, the figures that still
// stand for each diary are taken over, and the others are read, several
// diaries at once, the results handed over on the calling thread as they come.
class FolderScan {
public:
    FolderScan(const QString &folder, const QDate &today) : folder_(folder), today_(today) {}

    // Lists the diaries in the list's order. Each takes the known figures of
    // its name that still stand (from memory or the cache, in any order), or
    // waits to be read.
    void plan(const std::vector<Figures> &known);
    std::vector<Figures> &rows() { return rows_; }
    int pending() const;
    // Rows taken over from the known figures.
    int reused() const { return reused_; }

    using Arrived = std::function<void(int row)>;
    using Progress = std::function<bool(int done, int total)>;
    // Reads the waiting rows on up to `threads` threads (0: one per core, at
    // most 8). On this thread, arrived(row) comes once the row's figures are
    // in rows(), and progress between; progress false cancels: the rows not
    // read by then stay with the reason. False when cancelled.
    bool read(const Arrived &arrived = {}, const Progress &progress = {}, int threads = 0);

private:
    QString folder_;
    QDate today_;
    std::vector<Figures> rows_;
    int reused_ = 0;
};
} // namespace Patients
