#include "patients/OverviewTable.h"

#include "export/Spreadsheet.h"
#include "storage/Formats.h"

#include <algorithm>
#include <cmath>

namespace Overview {
namespace {
using Patients::Figures;
using Patients::has;

// clang-format off
constexpr std::array<ColumnInfo, kColumnCount> kColumns = {{
    {"diario", "Diario", "Diario", "Il nome del diario", 24, 250, false},
    {"paziente", "Paziente", "Paziente", "Il paziente dell'ultima scheda", 18, 250, false},
    {"ultima", "Ultima scheda", "Ultima", "La data dell'ultima scheda", 10, 120, false},
    {"giorni", "Giorni", "Giorni", "I giorni trascorsi dall'ultima scheda", 7, 90, true},
    {"peso", "Peso", "Peso", "L'ultimo peso registrato, in kg", 6, 90, true},
    {"obiettivo", "Obiettivo", "Obiet.", "Il peso obiettivo dell'ultima pesata, in kg", 6, 90,
     true},
    {"distanza", "Distanza", "Dist.", "Ultimo peso meno peso obiettivo, in kg", 6, 90, true},
    {"inizio", "Dall'inizio", "Inizio", "La variazione dalla prima pesata, in kg", 6, 100, true},
    {"trenta", "30 giorni", "30 gg", "La variazione negli ultimi 30 giorni, in kg", 6, 100,
     true},
    {"ritmo", "Kg/settimana", "Kg/sett", "Il ritmo della media mobile di 7 giorni "
     "negli ultimi 30 giorni, in kg a settimana", 7, 120, true},
    {"imc", "I.M.C.", "IMC", "L'indice di massa corporea dall'ultimo peso e dalla statura",
     5, 80, true},
    {"categoria", "Categoria", "Categoria", "La categoria dell'indice di massa corporea", 16,
     160, false},
    {"registrati7", "Registrati 7 gg", "Reg.7", "Giorni registrati: i giorni con una "
     "scheda negli ultimi 7 giorni", 5, 150, true},
    {"registrati30", "Registrati 30 gg", "Reg.30", "Giorni registrati: i giorni con una "
     "scheda negli ultimi 30 giorni", 6, 160, true},
    {"kcal", "Kcal medie", "Kcal", "Le kcal medie degli ultimi 7 giorni con una scheda", 5, 100,
     true},
    {"previsto", "Obiettivo previsto", "Previsto", "Il giorno in cui il ritmo attuale porta al "
     "peso obiettivo", 10, 140, false},
    {"note", "Note", "Note", "Avvisi sul diario e sui dati personali", 40, 400, false},
}};
// clang-format on

QString fixed(double v, int decimals) {
    // Never "-0,0" for a value that rounds to nothing.
    if (std::round(v * std::pow(10, decimals)) == 0)
        v = 0;
    return QString::number(v, 'f', decimals).replace(u'.', u',');
}

QString signedFixed(double v, int decimals) {
    const QString s = fixed(v, decimals);
    return s.startsWith(u'-') || s.count(u'0') == s.size() - 1 ? s : u'+' + s;
}

QString kg(double v) { return has(v) ? fixed(v, 1) : QString(); }
QString signedKg(double v) { return has(v) ? signedFixed(v, 1) : QString(); }
QString day(const QDate &d) { return d.isValid() ? Formats::date(d) : QString(); }

QString notes(const Figures &f) {
    if (f.state == Figures::State::Failed)
        return f.problem;
    if (f.state == Figures::State::Pending)
        return QStringLiteral("Lettura in corso...");
    QStringList out;
    if (f.cards == 0)
        out << QStringLiteral("Diario senza schede.");
    if (f.undated == 1)
        out << QStringLiteral("1 scheda senza una data valida.");
    else if (f.undated > 1)
        out << QStringLiteral("%1 schede senza una data valida.").arg(f.undated);
    if (!f.subjectNote.isEmpty())
        out << f.subjectNote;
    else if (has(f.bmi()) && f.bmiCategory().isEmpty())
        out << QStringLiteral("Sesso non indicato: categoria incerta.");
    return out.join(u' ');
}

QString pad(const QString &text, int width, bool right) {
    const QString t = text.left(width);
    return right ? t.rightJustified(width) : t.leftJustified(width);
}

QString printLine(const std::array<QString, kColumnCount> &cells) {
    QStringList parts;
    for (int c = 0; c < kColumnCount; ++c)
        parts << pad(cells[std::size_t(c)], kColumns[std::size_t(c)].printWidth,
                     kColumns[std::size_t(c)].number);
    return parts.join(u' ');
}
} // namespace

const std::array<ColumnInfo, kColumnCount> &columns() { return kColumns; }

int columnOf(const QString &key) {
    for (int c = 0; c < kColumnCount; ++c)
        if (key == QLatin1String(kColumns[std::size_t(c)].key))
            return c;
    return -1;
}

QString text(const Figures &f, int column, const Context &c) {
    if (column == Diario)
        return f.name;
    if (column == Note)
        return notes(f);
    if (f.state != Figures::State::Read)
        return {};
    switch (Column(column)) {
    case Paziente:
        return f.paziente;
    case UltimaScheda:
        return day(f.lastCard);
    case Giorni: {
        QString days = f.lastCard.isValid() ? QString::number(f.daysSince(c.today)) : QString();
        if (!f.notSeen(c.today, c.notSeenDays))
            return days;
        return days.isEmpty() ? QString::fromLatin1(kNotSeenMark)
                              : days + u' ' + QString::fromLatin1(kNotSeenMark);
    }
    case Peso:
        return kg(f.weight);
    case Obiettivo:
        return kg(f.target);
    case Distanza:
        return signedKg(f.toTarget());
    case DallInizio:
        return signedKg(f.changeAll);
    case Ultimi30:
        return signedKg(f.change30);
    case Ritmo:
        return has(f.pace) ? signedFixed(f.pace, 2) : QString();
    case Imc:
        return has(f.bmi()) ? fixed(f.bmi(), 2) : QString();
    case Categoria:
        return f.bmiCategory();
    case Registrati7:
        return QString::number(f.daysWithCard(c.today, 7));
    case Registrati30:
        return QString::number(f.daysWithCard(c.today, 30));
    case Kcal7:
        return has(f.kcal7) ? QString::number(qRound64(f.kcal7)) : QString();
    case Previsto:
        return day(f.projection());
    default:
        return {};
    }
}

QVariant sortKey(const Figures &f, int column, const Context &c) {
    const auto number = [](double v) { return has(v) ? QVariant(v) : QVariant(); };
    const auto date = [](const QDate &d) {
        return d.isValid() ? QVariant(double(d.toJulianDay())) : QVariant();
    };
    if (column == Diario)
        return folded(f.name);
    if (column == Note) {
        const QString n = notes(f);
        return n.isEmpty() ? QVariant() : QVariant(folded(n));
    }
    if (f.state != Figures::State::Read)
        return {};
    switch (Column(column)) {
    case Paziente:
        return f.paziente.isEmpty() ? QVariant() : QVariant(folded(f.paziente));
    case UltimaScheda:
        return date(f.lastCard);
    case Giorni:
        return f.lastCard.isValid() ? QVariant(double(f.daysSince(c.today))) : QVariant();
    case Peso:
        return number(f.weight);
    case Obiettivo:
        return number(f.target);
    case Distanza:
        return number(f.toTarget());
    case DallInizio:
        return number(f.changeAll);
    case Ultimi30:
        return number(f.change30);
    case Ritmo:
        return number(f.pace);
    case Imc:
        return number(f.bmi());
    case Categoria:
        return f.bmiCategory().isEmpty() ? QVariant() : QVariant(double(f.bmi()));
    case Registrati7:
        return double(f.daysWithCard(c.today, 7));
    case Registrati30:
        return double(f.daysWithCard(c.today, 30));
    case Kcal7:
        return number(f.kcal7);
    case Previsto:
        return date(f.projection());
    default:
        return {};
    }
}

QString folded(const QString &text) {
    // Most names are plain ASCII: nothing to take off, only the case.
    if (std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; }))
        return text.toLower();
    QString out;
    const QString d = text.normalized(QString::NormalizationForm_D);
    out.reserve(d.size());
    for (const QChar ch : d)
        if (ch.category() != QChar::Mark_NonSpacing)
            out += ch;
    return out.toCaseFolded();
}

bool matches(const Figures &f, const QString &filter) {
    const QStringList words = folded(filter).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QString where = folded(f.name) + u'\n' + folded(f.paziente);
    for (const QString &w : words)
        if (!where.contains(w))
            return false;
    return true;
}

Spreadsheet::Sheet sheet(const std::vector<const Figures *> &rows, const Context &c) {
    Spreadsheet::Sheet s;
    s.name = QStringLiteral("Pazienti");
    for (const ColumnInfo &col : kColumns)
        s.columns.append({QString::fromUtf8(col.header), col.exportWidth});
    for (const Figures *f : rows) {
        QStringList cells;
        for (int col = 0; col < kColumnCount; ++col)
            cells << text(*f, col, c);
        s.rows.append(cells);
    }
    return s;
}

QString printHeader() {
    std::array<QString, kColumnCount> cells;
    for (int c = 0; c < kColumnCount; ++c)
        cells[std::size_t(c)] = QString::fromUtf8(kColumns[std::size_t(c)].printHeader);
    return printLine(cells);
}

QStringList printLines(const std::vector<const Figures *> &rows, const Context &c) {
    QStringList out;
    out.reserve(qsizetype(rows.size()));
    for (const Figures *f : rows) {
        if (f->state != Figures::State::Read) {
            // The reason takes the place of the figures.
            out << pad(f->name, kColumns[Diario].printWidth, false) + u' ' + notes(*f);
            continue;
        }
        std::array<QString, kColumnCount> cells;
        for (int col = 0; col < kColumnCount; ++col)
            cells[std::size_t(col)] = text(*f, col, c);
        out << printLine(cells);
    }
    return out;
}
} // namespace Overview
