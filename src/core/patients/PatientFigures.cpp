#include "patients/PatientFigures.h"

#include "diaries/DiaryList.h"
#include "storage/DiaryFile.h"
#include "storage/Numbers.h"
#include "storage/Scheda.h"
#include "storage/Win1252.h"
#include "workspace/Bmi.h"
#include "workspace/DatiPersonali.h"

#include <QDateTime>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace Patients {
namespace {
// A change this close to the moment the stamp was taken may share its tick.
constexpr qint64 kRacyNs = qint64(2) * 1000 * 1000 * 1000;
constexpr int kRecentDays = 64;
constexpr int kKcalDays = 7;

// Neutral names of the index's categories, in the order of Bmi::categoryIndex.
constexpr std::array<const char *, 10> kCategories = {
    "Grave sottopeso",    "Sottopeso",          "Normopeso",
    "Lieve sovrappeso",   "Sovrappeso",         "Obesità",
    "Obesità grave",      "Obesità patologica", "Super-obesità",
    "Obesità gravissima",
};

QString openProblem(SafeIo::Problem p) {
    switch (p) {
    case SafeIo::Problem::Missing:
        return QStringLiteral("Il diario non si trova più nella cartella.");
    case SafeIo::Problem::Link:
        return QStringLiteral("È un collegamento simbolico: per sicurezza il programma non lo "
                              "apre.");
    case SafeIo::Problem::NotRegular:
        return QStringLiteral("Non è un file ordinario (cartella, coda FIFO o dispositivo): il "
                              "programma non lo apre.");
    case SafeIo::Problem::Locked:
        return QStringLiteral("In uso da un'altra postazione: riprovare fra qualche istante "
                              "(F5).");
    default:
        return QStringLiteral("Impossibile leggere il file.");
    }
}

// The Paziente of the latest dated card (the later in the file among cards of
// one day, as the trend keeps), else of the last card.
class LatestName {
public:
    void add(qint64 k, qint64 last, const char *record) {
        const QDate d = Trend::parseDate(Scheda::fieldBytes(record, Scheda::Data));
        if (d.isValid() && d.toJulianDay() >= day_) {
            day_ = d.toJulianDay();
            keep(record);
        } else if (k == last && day_ == kNoDay) {
            keep(record);
        }
    }
    QString name() const { return Win1252::decode(QByteArrayView(bytes_.data(), len_)); }

private:
    void keep(const char *record) {
        const QByteArrayView v = Scheda::fieldBytes(record, Scheda::Paziente);
        len_ = qMin<qsizetype>(v.size(), qsizetype(bytes_.size()));
        std::memcpy(bytes_.data(), v.data(), std::size_t(len_));
    }
    static constexpr qint64 kNoDay = std::numeric_limits<qint64>::min();
    qint64 day_ = kNoDay;
    std::array<char, 64> bytes_{};
    qsizetype len_ = 0;
};

void readSubject(Figures &f, const QString &iniPath) {
    if (!f.subject.exists()) {
        f.subjectNote = QStringLiteral("Dati personali mancanti.");
        return;
    }
    const Result<DatiPersonali::Values> read = DatiPersonali::load(iniPath);
    const DatiPersonali::Values &v = read.value;
    if (!read.ok()) {
        f.subjectNote = QStringLiteral("Dati personali rifiutati (collegamento, file speciale o "
                                       "troppo grande).");
        return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Scheda::Field field = DatiPersonali::keys()[i].field;
        if (field == Scheda::Statura) {
            const auto h = Numbers::read(v[i]);
            if (h && *h >= 1)
                f.height = *h;
        } else if (field == Scheda::Sesso && !v[i].isEmpty()) {
            f.sex = v[i].front().toUpper();
        }
    }
}

void fillFromSeries(Figures &f, const Trend::Series &s, const QDate &today) {
    f.undated = s.skipped.noDate + s.skipped.badDate;
    if (s.days.empty())
        return;
    f.lastCard = s.days.back().date;
    const Trend::Summary all = Trend::summarize(s, Trend::Period::All, today);
    f.lastWeighing = all.lastDate;
    f.weight = all.last;
    f.target = all.target;
    f.changeAll = all.change;
    const Trend::Summary month = Trend::summarize(s, Trend::Period::Days30, today);
    f.change30 = month.change;
    f.pace = month.averagePerWeek;
    f.recentEnd = month.to;
    for (int i = month.end - 1; i >= 0; --i) {
        const qint64 back = s.days[std::size_t(i)].date.daysTo(f.recentEnd);
        if (back >= kRecentDays)
            break;
        f.recent |= quint64(1) << back;
    }
    // The days up to the same end as the trend window's periods.
    double sum = 0;
    int n = 0;
    for (int i = qMax(0, month.end - kKcalDays); i < month.end; ++i) {
        if (has(s.days[std::size_t(i)].kcal)) {
            sum += s.days[std::size_t(i)].kcal;
            ++n;
        }
    }
    if (n > 0)
        f.kcal7 = sum / n;
}
} // namespace

double Figures::bmi() const {
    if (!has(weight) || !has(height) || weight < 1)
        return kNone;
    return Bmi::rounded(Bmi::index(weight, height));
}

QString Figures::bmiCategory() const {
    if (!has(bmi()))
        return {};
    const double index = Bmi::index(weight, height);
    if (const auto s = Bmi::sessoOf(sex))
        return QString::fromUtf8(kCategories[std::size_t(Bmi::categoryIndex(index, *s))]);
    // Without the sex the category stands only where both tables agree.
    const int donna = Bmi::categoryIndex(index, Bmi::Sesso::Donna);
    return donna == Bmi::categoryIndex(index, Bmi::Sesso::Uomo)
               ? QString::fromUtf8(kCategories[std::size_t(donna)])
               : QString();
}

qint64 Figures::daysSince(const QDate &today) const {
    return lastCard.isValid() ? lastCard.daysTo(today) : -1;
}

int Figures::daysWithCard(const QDate &today, int n) const {
    if (!recentEnd.isValid() || n <= 0)
        return 0;
    // Bits i with recentEnd - i in [today - n + 1, today]; no day after
    // recentEnd and up to today has a card while the figures stand.
    int count = 0;
    for (int i = 0; i < kRecentDays; ++i) {
        if (!(recent >> i & 1))
            continue;
        const qint64 ago = recentEnd.addDays(-i).daysTo(today);
        if (ago >= 0 && ago < n)
            ++count;
    }
    return count;
}

QDate Figures::projection() const {
    const double distance = toTarget();
    if (!has(distance) || !has(pace) || !lastWeighing.isValid())
        return {};
    if (std::fabs(distance) < 0.05 || std::fabs(pace) < 0.05 || distance * pace >= 0)
        return {};
    // Whole days, counted up; a quotient that falls a rounding step above a
    // whole number (4,2 kg at 0,7 kg a week) stays on it.
    const double days = std::fabs(distance) / std::fabs(pace) * 7;
    return lastWeighing.addDays(qint64(std::ceil(days - 1e-9 * days)));
}

bool Figures::notSeen(const QDate &today, int days) const {
    return state == State::Read && (!lastCard.isValid() || daysSince(today) > days);
}

bool Figures::standsFor(const FileStamp &diaryNow, const FileStamp &subjectNow,
                        const QDate &today) const {
    if (state != State::Read || racy || diary != diaryNow || subject != subjectNow ||
        !computedOn.isValid())
        return false;
    // The periods end on the last day with a card up to today: figures of an
    // earlier day stand while no card lies after that day.
    return computedOn == today ||
           (computedOn < today && (!lastCard.isValid() || lastCard <= computedOn));
}

Figures read(const QString &folder, const QString &name, const QDate &today,
             const std::function<bool()> &stop) {
    Figures f;
    f.name = name;
    f.computedOn = today;
    const DiaryList::Chosen chosen = DiaryList::choose(folder, name);
    // The stamps before the reading: a change while it runs makes them
    // differ next time, never the other way round.
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    f.diary = FileStamp::of(chosen.diaryPath);
    f.subject = FileStamp::of(chosen.iniPath);
    f.racy = nowNs - f.diary.mtimeNs < kRacyNs ||
             (f.subject.exists() && nowNs - f.subject.mtimeNs < kRacyNs);
    const auto fail = [&f](const QString &why) {
        f.state = Figures::State::Failed;
        f.problem = why;
        return f;
    };

    DiaryFile file;
    if (!file.open(chosen.diaryPath, DiaryFile::Mode::ReadExisting))
        return fail(openProblem(file.status().problem()));
    const qint64 size = file.size();
    if (size % Scheda::kSize != 0)
        return fail(QStringLiteral("Dimensione del file non valida: %1 byte non sono un numero "
                                   "intero di schede da %2 byte.")
                        .arg(size)
                        .arg(Scheda::kSize));
    f.cards = size / Scheda::kSize;
    Trend::Builder builder;
    builder.reserve(f.cards);
    LatestName latest;
    bool stopped = false;
    const qint64 last = f.cards - 1;
    const Status ok =
        file.forEach(0, std::numeric_limits<qint64>::max(), [&](qint64 k, const char *record) {
            if (k % 512 == 0 && stop && stop()) {
                stopped = true;
                return false;
            }
            builder.add(k, record);
            latest.add(k, last, record);
            return true;
        });
    file.close();
    if (stopped)
        return fail(QStringLiteral("Lettura annullata: premere F5 per leggere di nuovo."));
    if (!ok)
        return fail(QStringLiteral("Impossibile leggere il file fino alla fine."));
    f.paziente = latest.name();
    fillFromSeries(f, builder.finish(), today);
    readSubject(f, chosen.iniPath);
    f.state = Figures::State::Read;
    return f;
}
} // namespace Patients
