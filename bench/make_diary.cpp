// Writes a diary of ordinary cards for the end-to-end spans (window-spans.sh):
//
//   make_diary PATH CARDS
//
// A card a day up to yesterday, more than one a day beyond 100,000 cards so
// the dates stay in the calendar; weights, kilocalories and notes vary as a
// year of a diet does.
#include "storage/Formats.h"
#include "storage/Scheda.h"

#include <QDate>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    const qint64 cards = argc == 3 ? std::atoll(argv[2]) : 0;
    if (cards <= 0) {
        std::fprintf(stderr, "usage: make_diary PATH CARDS\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "make_diary: cannot write %s\n", argv[1]);
        return 1;
    }
    const qint64 perDay = (cards + 99999) / 100000;
    const qint64 days = (cards + perDay - 1) / perDay;
    const QDate first = QDate::currentDate().addDays(-days);
    for (qint64 k = 0; k < cards; ++k) {
        const qint64 day = k / perDay;
        TScheda s;
        s[Scheda::Paziente] = QStringLiteral("Rossi Mario");
        s[Scheda::Data] = Formats::date(first.addDays(day));
        const double kg = 80 + 6 * std::sin(double(day) / 90.0);
        s[Scheda::Peso] = QString::number(kg, 'f', 1).replace(u'.', u',');
        s[Scheda::Obiettivo] = QStringLiteral("72");
        s[Scheda::Colazione] = QStringLiteral("latte e biscotti");
        s[Scheda::Pranzo] = QStringLiteral("pasta al pomodoro, insalata");
        s[Scheda::Cena] = QStringLiteral("pesce, verdure, pane");
        s[Scheda::TotKcal] = QString::number(1500 + (k * 37) % 900);
        s[Scheda::Note] = QStringLiteral("giornata %1").arg(k);
        if (f.write(s.toBytes()) < 0) {
            std::fprintf(stderr, "make_diary: cannot write %s\n", argv[1]);
            return 1;
        }
    }
    return f.flush() ? 0 : 1;
}
