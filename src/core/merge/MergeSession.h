#pragma once

#include "merge/CardMatch.h"
#include "merge/SideFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;

// Merging another diary (a copy from a USB stick, a conflict copy, cards read
// from a spreadsheet) into a diary of the program folder: compared card by
// card and file by file first, written only once a person has seen the result
// and chosen for each conflict.
//
// The writing follows the diary's rules, all under the diary's exclusive lock:
// a copy of the diary and its subject file is kept among its copies first
// (Backups::keep), the merged diary is written as a new file beside it and
// renamed into place in one step, then the files beside it. A diary or another
// file changed since the comparison is not written over: the comparison must
// be made again.
namespace Merge {
struct Other {
    QString diaryPath; // another diary; empty for `cards` (or for no cards at all)
    QByteArray cards;  // records of Scheda::kSize bytes read from a spreadsheet
    QString sideBase;  // its files beside are "<sideBase><suffix>"; empty for none
};

class Session {
public:
    // Compares the diary "<folder><name>.dia" with the other. False when
    // either is refused, with the Italian sentence naming the file.
    bool compare(const QString &folder, const QString &name, const Other &other, QString *problem);

    // The comparison, with the choices of its conflicts.
    CardMatch::Result &cards() { return match_; }
    const CardMatch::Result &cards() const { return match_; }
    std::vector<SideFiles::Diff> &sides() { return sides_; }
    const std::vector<SideFiles::Diff> &sides() const { return sides_; }
    const std::vector<CardMatch::Key> &oursKeys() const { return ours_; }
    const std::vector<CardMatch::Key> &theirsKeys() const { return theirs_; }
    const QString &diaryPath() const { return diaryPath_; }
    const QString &name() const { return name_; }
    bool fromFile() const { return !other_.diaryPath.isEmpty(); }

    // One card of either side as stored, for the screen; empty when it
    // cannot be read now.
    QByteArray oursCard(qint64 k) const;
    QByteArray theirsCard(qint64 k) const;

    // Whether the choices change any file.
    bool changes() const;

    enum class Result {
        Written,
        Unchanged, // nothing to bring in: no file touched
        Changed,   // a file changed since the comparison: nothing written
        Locked,    // another workstation holds the diary: nothing written
        Failed,    // nothing written, or (said so) the files beside the diary not
    };
    struct Outcome {
        Result result = Result::Failed;
        QString message; // Italian, naming the file; empty when Written or Unchanged
    };
    Outcome apply(const QDateTime &now);

private:
    // Reads the other diary's keys into theirs_; empty, else the sentence.
    QString readOtherFile();

    QString folder_, name_, diaryPath_;
    Other other_;
    std::vector<CardMatch::Key> ours_, theirs_;
    CardMatch::Result match_;
    std::vector<SideFiles::Diff> sides_;
};

// The merged diary's bytes: each card of `order` as `card` gives it. False
// when a card cannot be read or the device takes fewer bytes.
bool writeCards(QIODevice &out, const std::vector<CardMatch::Source> &order,
                const std::function<bool(bool theirs, qint64 k, QByteArray &record)> &card);
} // namespace Merge
