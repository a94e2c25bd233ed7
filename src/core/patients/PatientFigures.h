#pragma once

#include "storage/FileStamp.h"
#include "trend/Trend.h"

#include <QDate>
#include <QString>

#include <functional>

// The figures of one diary that the patients overview shows, read from the
// diary and its subject file. They hold a few hundred bytes, never the cards:
// a practice's folder may hold hundreds of diaries of years each.
namespace Patients {
inline constexpr double kNone = Trend::kNone;
using Trend::has;

using FileStamp = ::FileStamp;

struct Figures {
    enum class State : quint8 {
        Read,    // the figures stand
        Pending, // listed, not read yet
        Failed,  // problem says why; no figures
    };

    QString name; // the diary's file name as listed, "Mario Rossi.dia"
    FileStamp diary, subject;
    State state = State::Pending;
    // Stamps taken within a moment of the file's last change: a change in the
    // same tick of a coarse clock would leave them alike, so the figures are
    // read again next time.
    bool racy = false;
    QDate computedOn; // the day the figures were read for
    QString problem;  // why the diary could not be read

    QString paziente;   // of the latest card
    qint64 cards = 0;   // whole cards in the diary
    qint64 undated = 0; // cards without a date or with one that is no real day
    QDate lastCard;     // latest day with a card; invalid when none
    // Bit i: a card on recentEnd minus i days. recentEnd is the last day with
    // a card up to the day of reading, as the trend window's periods end.
    QDate recentEnd;
    quint64 recent = 0;
    // The trend window's figures: "Tutto" for the latest weight, its target
    // and the change since the first weighing; "Ultimi 30 giorni" for the
    // change and the pace of the moving average.
    QDate lastWeighing;
    double weight = kNone;
    double target = kNone;
    double changeAll = kNone;
    double change30 = kNone;
    double pace = kNone;  // kg a week
    double kcal7 = kNone; // average of the last 7 days with a card, of those with kcal
    // From the subject file.
    double height = kNone; // cm
    QChar sex;             // as stored, upper case; null when none
    QString subjectNote;   // the subject file missing or refused

    double toTarget() const { return has(weight) && has(target) ? weight - target : kNone; }
    double bmi() const;          // two decimals; none without weight or height
    QString bmiCategory() const; // a plain name; empty when not known
    // Days from the latest card to today; -1 when there is no card.
    qint64 daysSince(const QDate &today) const;
    // Days with a card among the n days ending today (n at most 64).
    int daysWithCard(const QDate &today, int n) const;
    // The day the pace reaches the target from the latest weight; invalid
    // when the pace goes the wrong way, is below 0.05 kg a week or the target
    // is reached.
    QDate projection() const;
    // No card for more than `days` days, or none at all.
    bool notSeen(const QDate &today, int days) const;
    // Whether figures read on computedOn still stand on `today` for these
    // stamps of the diary and of its subject file.
    bool standsFor(const FileStamp &diaryNow, const FileStamp &subjectNow,
                   const QDate &today) const;
};

// Reads the diary `name` of the folder (ending in '/') and its subject file,
// under the diary's shared lock, as it stands on `today`. A missing diary is
// not created. `stop` is asked between blocks of cards: true gives up.
Figures read(const QString &folder, const QString &name, const QDate &today,
             const std::function<bool()> &stop = {});
} // namespace Patients
