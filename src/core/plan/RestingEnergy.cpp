/*
 * Proposes a day's kilocalories for a subject from the Mifflin-St Jeor resting energy, an activity
 * factor and an optional deficit. propose first gathers every missing personal datum, then checks
 * the age range and the deficit; each failure leaves only a problem sentence. Otherwise it fills
 * in the resting, total and rounded values with lines showing the sums, and refuses a result that
 * leaves nothing or exceeds MealPlan::kMaxKcal.
 */
#include "plan/RestingEnergy.h"

#include "plan/MealPlan.h"
#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "trend/Trend.h"

#include <cmath>

namespace RestingEnergy {
double mifflinStJeor(Bmi::Sesso sex, double weightKg, double heightCm, int ageYears) {
    // Example: a man of 70 kg, 175 cm and 40 years gives 700 + 1093.75 - 200 + 5 = 1598.75 kcal.
    return 10 * weightKg + 6.25 * heightCm - 5 * ageYears + (sex == Bmi::Sesso::Uomo ? 5 : -161);
}

int ageOn(const QDate &birth, const QDate &day) {
    int years = day.year() - birth.year();
    // One year less while the birthday is still to come: someone born on 15/06/1990 is 29 on
    // 14/06/2020 and 30 on 15/06/2020. A birth on 29 February counts from 1 March in other years.
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day()))
        --years;
    return years;
}

Proposal propose(const Subject &subject, const QDate &today, int level, const QString &deficit) {
    using MealPlan::shown;
    Proposal out;
    const QString sexText = Formats::trim(subject.sesso);
    std::optional<Bmi::Sesso> sex;
    // Only a single letter is read, in either case; anything longer counts as missing.
    if (sexText.size() == 1)
        sex = Bmi::sessoOf(sexText[0].toUpper());
    const QDate birth = Trend::parseDate(Formats::trim(subject.dataNascita).toLatin1());
    const auto height = Numbers::read(subject.statura);
    // Every missing datum is collected before returning, so the message names all of them at once.
    QStringList missing;
    if (!sex)
        missing << QStringLiteral("il sesso (F o M)");
    if (!birth.isValid() || birth > today)
        missing << QStringLiteral("la data di nascita (gg/mm/aaaa)");
    if (!height || *height <= 0)
        missing << QStringLiteral("la statura in cm");
    // Written as a negated comparison so that a NaN weight is refused as well.
    if (!(subject.weight > 0))
        missing << QStringLiteral("un peso rilevato in una scheda del diario");
    if (!missing.isEmpty()) {
        out.problem = QStringLiteral("Per proporre le chilocalorie mancano: %1. I dati personali "
                                     "si indicano nella schermata di lavoro.")
                          .arg(missing.join(QStringLiteral(", ")));
        return out;
    }
    out.age = ageOn(birth, today);
    if (out.age < kMinAge || out.age > kMaxAge) {
        out.problem = QStringLiteral("La formula di Mifflin-St Jeor vale per gli adulti, da %1 a "
                                     "%2 anni; il soggetto ne ha %3: nessun valore viene "
                                     "proposto.")
                          .arg(kMinAge)
                          .arg(kMaxAge)
                          .arg(out.age);
        return out;
    }
    double cut = 0;
    if (!Formats::trim(deficit).isEmpty()) {
        const auto d = Numbers::read(deficit);
        if (!d || *d < 0) {
            out.problem = QStringLiteral("Il deficit va indicato in kcal con un numero non "
                                         "negativo, per esempio 500.");
            return out;
        }
        cut = *d;
    }
    // The caller must pass a level that is a valid index into kLevels.
    const Level &l = kLevels[std::size_t(level)];
    out.resting = mifflinStJeor(*sex, subject.weight, *height, out.age);
    out.total = out.resting * l.factor;
    // std::round sends halves away from zero: a total of 1918.5 with a 500 deficit gives 1418.5,
    // proposed as 1419.
    out.kcal = std::round(out.total - cut);
    const bool uomo = *sex == Bmi::Sesso::Uomo;
    // The explanation lines are filled in before the last two checks, so a refused result still
    // shows how it was worked out.
    out.lines << QStringLiteral("%1, %2 anni, statura %3 cm, peso %4 kg (scheda del %5).")
                     .arg(uomo ? QStringLiteral("Uomo") : QStringLiteral("Donna"))
                     .arg(out.age)
                     .arg(Numbers::general(*height), Numbers::general(subject.weight),
                          Formats::date(subject.weighed))
              << QStringLiteral("Metabolismo a riposo (Mifflin-St Jeor): 10 × %1 + 6,25 × %2 - "
                                "5 × %3 %4 = %5 kcal.")
                     .arg(Numbers::general(subject.weight), Numbers::general(*height))
                     .arg(out.age)
                     .arg(uomo ? QStringLiteral("+ 5") : QStringLiteral("- 161"),
                          shown(out.resting, 2))
              << QStringLiteral("Con l'attività \"%1\": %2 × %3 = %4 kcal.")
                     .arg(QString::fromUtf8(l.name), shown(out.resting, 2),
                          Numbers::general(l.factor), shown(out.total, 2));
    if (out.kcal <= 0) {
        out.problem = QStringLiteral("Il deficit di %1 kcal non lascia nulla del fabbisogno "
                                     "calcolato (%2 kcal): nessun valore viene proposto.")
                          .arg(Numbers::general(cut), shown(out.total));
        return out;
    }
    if (out.kcal > MealPlan::kMaxKcal) {
        out.problem = QStringLiteral("Il valore calcolato (%1 kcal) supera le 10000 kcal al "
                                     "giorno: nessun valore viene proposto.")
                          .arg(shown(out.kcal));
        return out;
    }
    // The closing line is added only for an accepted value, and it names the deficit only when
    // that is above zero.
    out.lines << (cut > 0
                      ? QStringLiteral("Meno il deficit di %1 kcal: %2 kcal al giorno.")
                            .arg(Numbers::general(cut), shown(out.kcal))
                      : QStringLiteral("Senza deficit: %1 kcal al giorno.").arg(shown(out.kcal)));
    return out;
}
} // namespace RestingEnergy
