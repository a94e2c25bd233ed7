/*
 * Turns the bytes of a saved table into fixed-size card records for the program's cards.
 * SheetReader hands the rows one at a time to a Reader. The Reader takes the first non-empty row
 * as the header and maps each column name to a field number through a table of normalised names.
 * It turns every later row into a TScheda that starts from the defaults and checks each cell by
 * the type and stored width of its field. Accepted cards are appended as bytes to Sheet::cards,
 * and refused rows go to Sheet::refused with their row number and an Italian reason. After the
 * rows, parse rejects the whole table if it has no header, if two columns give one field, or if it
 * has no date column.
 */
#include "merge/SheetImport.h"

#include "merge/SheetReader.h"
#include "storage/Formats.h"
#include "storage/Numbers.h"
#include "storage/SafeIo.h"
#include "storage/Win1252.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <optional>

namespace SheetImport {
namespace {
using namespace Scheda;

// A header as compared: lower case, accents and punctuation gone, one blank
// between words ("Attività fisica:" and "attivita  fisica" are one name).
QString plain(const QString &header) {
    QString out;
    bool gap = false;
    // NFD splits an accented letter into its base letter and a non-spacing mark, so dropping the
    // marks turns "à" into "a".
    for (const QChar c : header.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (!c.isLetterOrNumber()) {
            gap = true;
            continue;
        }
        // A blank is written only between two kept characters, so leading or trailing punctuation
        // adds none and a run of separators gives one: "Peso (kg)" becomes "peso kg".
        if (gap && !out.isEmpty())
            out += u' ';
        gap = false;
        out += c.toLower();
    }
    return out;
}

// Every name a column of a field may have; the first one is the Italian name
// the program shows.
struct Names {
    // Maps the plain() form of every accepted header to its field. insert replaces an earlier
    // entry, so if one plain form were added for two fields, the later add would win.
    QHash<QString, int> field;
    // Holds the first name added for each field, as headerOf returns it. It stays empty for a
    // field that no add call names.
    std::array<QString, kFieldCount> italian;
};

const Names &names() {
    // The table is built once, on the first call, as a function-local static.
    static const Names table = [] {
        Names t;
        const auto add = [&t](int field, const QStringList &words) {
            for (const QString &w : words) {
                t.field.insert(plain(w), field);
                // Only the first word of the first list given for a field sets its shown name. So
                // list order matters: "Cognome e nome" is shown for Paziente, and for the meals
                // the Italian names win because they are added before the English ones.
                if (t.italian[std::size_t(field)].isEmpty())
                    t.italian[std::size_t(field)] = w;
            }
        };
        add(Paziente, {"Cognome e nome", "Nome e cognome", "Paziente", "Nome", "Name", "Full name",
                       "Patient"});
        add(Sesso, {"Sesso", "Sex", "Gender"});
        add(DataNasc, {"Data di nascita", "Data nascita", "Nascita", "Date of birth", "Birth date",
                       "Birthdate"});
        add(Statura, {"Statura in cm", "Statura", "Altezza", "Altezza in cm", "Height",
                      "Height in cm", "Height (cm)"});
        add(Recapito,
            {"Recapito telefonico", "Recapito", "Telefono", "Phone", "Telephone", "Phone number"});
        add(Peso, {"Peso rilevato", "Peso", "Peso (kg)", "Weight", "Weight (kg)"});
        add(Data, {"Data rilevamento", "Data", "Giorno", "Date", "Day"});
        add(Obiettivo,
            {"Peso obiettivo", "Obiettivo", "Target", "Target weight", "Goal", "Goal weight"});
        add(Differenza, {"Differenza", "Difference"});
        add(TotKcal, {"Totale kcal", "Kcal totali", "Totale calorie", "Total kcal",
                      "Total calories", "Kcal", "Calories"});
        add(Attivita,
            {QString::fromUtf8("Attività fisica praticata"), QString::fromUtf8("Attività fisica"),
             QString::fromUtf8("Attività"), "Physical activity", "Activity", "Exercise"});
        add(Note, {"Note", "Notes"});
        const char *italian[] = {"Colazione", "Spuntino", "Pranzo", "Merenda", "Cena"};
        const QList<QStringList> english = {
            {"breakfast"}, {"morning snack", "snack"}, {"lunch"}, {"afternoon snack"}, {"dinner"}};
        // Meal fields are addressed as a base field plus the meal index m. Each group is therefore
        // taken as five consecutive numbers in the order Colazione, Spuntino, Pranzo, Merenda,
        // Cena.
        for (int m = 0; m < 5; ++m) {
            const QString it = QString::fromLatin1(italian[m]), low = it.toLower();
            add(Colazione + m, {it});
            add(ColKcal + m, {"Kcal " + low, "Calorie " + low});
            add(ColProteine + m, {"Proteine " + low});
            add(ColGrassi + m, {"Grassi " + low});
            add(ColCarbo + m, {"Carboidrati " + low});
            // "morning snack" and "snack" both map to the second meal, so "Snack kcal" fills the
            // second meal's kcal field.
            for (const QString &en : english[m]) {
                add(Colazione + m, {en});
                add(ColKcal + m, {en + " kcal", en + " calories"});
                add(ColProteine + m, {en + " protein", en + " proteins"});
                add(ColGrassi + m, {en + " fat", en + " fats"});
                add(ColCarbo + m, {en + " carbs", en + " carbohydrates"});
            }
        }
        return t;
    }();
    return table;
}

enum class Type { Text, Date, Whole, Decimal, Nutrient, Sex };

Type typeOf(int f) {
    if (f == Data || f == DataNasc)
        return Type::Date;
    // A meal's kcal (ColKcal through CenKcal) and the height must be whole numbers.
    if (f == Statura || (f >= ColKcal && f <= CenKcal))
        return Type::Whole;
    if (f == Peso || f == Obiettivo || f == Differenza || f == TotKcal)
        return Type::Decimal;
    // Proteins, fats and carbohydrates of the meals are read as numbers when they can be, and are
    // otherwise kept as text (see valueOf).
    if (f >= ColProteine && f <= CenCarbo)
        return Type::Nutrient;
    return f == Sesso ? Type::Sex : Type::Text;
}

QString quoted(const QString &s) { return u'"' + s + u'"'; }

// A date in one of the forms people and spreadsheet programs write.
std::optional<QDate> dateOf(const QString &text, bool *form) {
    // Day, month, year, with "/", "." or "-" between them (each separator matched on its own),
    // optionally followed by a time that is matched and then ignored.
    static const QRegularExpression dmy(QStringLiteral(
        "^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})(?:[ T]\\d{1,2}[:.]\\d{2}(?:[:.]\\d{2})?)?$"));
    // Year, month, day, optionally followed by a time with seconds and a fraction. Neither pattern
    // can match text meant for the other, because one starts with 1 or 2 digits and the other with
    // 4.
    static const QRegularExpression ymd(
        QStringLiteral("^(\\d{4})[/.-](\\d{1,2})[/.-](\\d{1,2})(?:[ "
                       "T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    QRegularExpressionMatch m = dmy.match(text);
    int d = 0, mo = 0, y = 0;
    if (m.hasMatch()) {
        d = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        y = m.captured(3).toInt();
    } else if ((m = ymd.match(text)).hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    } else {
        *form = false;
        return std::nullopt;
    }
    *form = true;
    const QDate date(y, mo, d);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// A number with a decimal comma or point; thousands separators where the
// other sign is the decimal one, or repeated.
std::optional<double> numberOf(QString s, bool whole) {
    // Blanks and two other space characters are removed first, so grouping by spaces disappears
    // before the separators are counted.
    s.remove(u' ').remove(QChar(0xA0)).remove(QChar(0x202F));
    if (s.startsWith(u'+'))
        s.remove(0, 1);
    const qsizetype dots = s.count(u'.'), commas = s.count(u',');
    QChar decimal;
    // When both signs appear, the later one is the decimal sign and the other is dropped:
    // "1.234,5" keeps "," and becomes "1234,5", while "1,234.5" keeps "." and becomes "1234.5".
    if (dots > 0 && commas > 0) {
        decimal = s.lastIndexOf(u'.') > s.lastIndexOf(u',') ? u'.' : u',';
        s.remove(decimal == u'.' ? u',' : u'.');
    } else if (dots > 1 || commas > 1) {
        s.remove(dots > 1 ? u'.' : u',');
    } else if (dots + commas == 1) {
        const QChar sep = dots ? u'.' : u',';
        const qsizetype at = s.indexOf(sep);
        const qsizetype before = at - (s.startsWith(u'-') ? 1 : 0);
        // A single sign with exactly three digits after it and one to three digits before it (a
        // minus aside) groups thousands, but only in a whole-number field. "1.500" gives 1500 for
        // a meal's kcal and 1,5 for a weight.
        if (whole && s.size() - at - 1 == 3 && before >= 1 && before <= 3)
            s.remove(at, 1);
        else
            decimal = sep;
    }
    // The text reaches Numbers::read with a comma as its only possible decimal sign.
    if (decimal == u'.')
        s.replace(u'.', u',');
    return Numbers::read(s);
}

// The stored text of a cell, or the reason it is refused.
std::optional<QString> valueOf(const QString &cell, int field, const QString &header,
                               QString *why) {
    // An empty cell is kept as an empty value, so it clears any default the card had for that
    // field.
    if (cell.isEmpty())
        return cell;
    switch (typeOf(field)) {
    case Type::Date: {
        bool form = false;
        if (const std::optional<QDate> d = dateOf(cell, &form))
            return Formats::date(*d);
        *why = form ? QStringLiteral("la data %1 della colonna %2 non è un giorno del calendario")
                          .arg(quoted(cell), quoted(header))
                    : QStringLiteral("la data %1 della colonna %2 non è nella forma gg/mm/aaaa")
                          .arg(quoted(cell), quoted(header));
        return std::nullopt;
    }
    case Type::Whole:
    case Type::Decimal:
    case Type::Nutrient: {
        const bool whole = typeOf(field) == Type::Whole;
        const std::optional<double> v = numberOf(cell, whole);
        // A protein, fat or carbohydrate cell that is not a number is stored unchanged, while an
        // unreadable number in any other numeric field refuses the row.
        if (!v && typeOf(field) == Type::Nutrient)
            return cell; // free text in the card, such as "12 g"
        if (!v) {
            *why = QStringLiteral("%1 della colonna %2 non è un numero")
                       .arg(quoted(cell), quoted(header));
            return std::nullopt;
        }
        // Checked after parsing, so "170,0" is accepted as a height and "82,5" is refused.
        if (whole && *v != std::floor(*v)) {
            *why = QStringLiteral("%1 della colonna %2 non è un numero intero")
                       .arg(quoted(cell), quoted(header));
            return std::nullopt;
        }
        // The cell's own spelling is not kept: what is stored is Numbers::general applied to the
        // parsed value.
        return Numbers::general(*v);
    }
    case Type::Sex: {
        const QString p = plain(cell);
        // Any single character is accepted and upper-cased before the word lists are tried. The
        // words are compared in plain() form, so "MALE" and "Femmina." also match.
        if (cell.size() == 1)
            return cell.toUpper();
        if (p == u"maschio" || p == u"male" || p == u"uomo")
            return QStringLiteral("M");
        if (p == u"femmina" || p == u"female" || p == u"donna")
            return QStringLiteral("F");
        *why =
            QStringLiteral("il sesso %1 non è una lettera né maschio o femmina").arg(quoted(cell));
        return std::nullopt;
    }
    case Type::Text:
        break;
    }
    return cell;
}

// Fills a Sheet row by row, from the callback that SheetReader::read calls. It holds both the
// Sheet and the defaults by reference, so both must outlive it.
class Reader {
public:
    Reader(Sheet &out, const TScheda &defaults) : out_(out), defaults_(defaults) {}

    // Always returns true, so SheetReader never stops early. Every row, including empty ones,
    // advances line_.
    bool row(const QStringList &raw) {
        ++line_;
        QStringList cells;
        cells.reserve(raw.size());
        bool empty = true;
        for (const QString &c : raw) {
            cells << Formats::trim(c);
            empty = empty && cells.last().isEmpty();
        }
        if (empty)
            return true;
        // The first non-empty row becomes the header, and every header is kept: those naming no
        // field get -1 and are later listed by unknownColumns.
        if (out_.columns.isEmpty()) {
            for (const QString &h : cells)
                out_.columns.append({h, fieldOf(h)});
            return true;
        }
        return card(cells);
    }

private:
    bool card(const QStringList &cells) {
        bool any = false;
        // A row counts as a card only when some cell under a known column holds text.
        for (qsizetype c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty() && c < out_.columns.size() && out_.columns[c].field >= 0)
                any = true;
        // A row with text only under unknown columns is skipped without being counted. A row
        // longer than the header still goes on, so that it can be refused.
        if (!any && cells.size() <= out_.columns.size())
            return true; // nothing of a card in it
        // rows and preview include rows that are refused later. preview keeps the first
        // kPreviewRows of them.
        ++out_.rows;
        if (out_.preview.size() < kPreviewRows)
            out_.preview.append(cells);
        QString why;
        // Starting from the defaults keeps the subject's data in every field the table has no
        // column for.
        TScheda s = defaults_;
        // The loop ends at the first reason, so a refused row reports a single problem.
        for (qsizetype c = 0; c < cells.size() && why.isEmpty(); ++c) {
            if (c >= out_.columns.size()) {
                // Empty extra cells, such as trailing separators, are tolerated; only text beyond
                // the named columns refuses the row.
                if (!cells[c].isEmpty())
                    why = QStringLiteral("la riga ha più celle delle colonne nominate nella "
                                         "prima riga");
                continue;
            }
            const Column &col = out_.columns[c];
            if (col.field < 0)
                continue;
            const std::optional<QString> v = valueOf(cells[c], col.field, col.header, &why);
            if (!v)
                break;
            const int width = Scheda::fields()[std::size_t(col.field)].width;
            // The width limit applies to the Windows-1252 bytes of the value, which is the form
            // the card stores.
            if (Win1252::encode(*v).size() > width) {
                why = QStringLiteral("il testo della colonna %1 è più lungo dei %2 caratteri che "
                                     "il campo può contenere")
                          .arg(quoted(col.header))
                          .arg(width);
                break;
            }
            s[col.field] = *v;
        }
        // Cells missing at the end of a row are empty ones.
        for (qsizetype c = cells.size(); c < out_.columns.size(); ++c)
            if (out_.columns[c].field >= 0)
                s[out_.columns[c].field].clear();
        // A refused row adds nothing to cards, not even the fields read before the bad cell.
        if (!why.isEmpty())
            out_.refused.append({line_, why});
        else
            out_.cards += s.toBytes();
        return true;
    }

    Sheet &out_;
    const TScheda &defaults_;
    // Counts every row handed over, including empty ones, so a reason points at the spreadsheet's
    // own row number when the header is on row 1.
    qint64 line_ = 0;
};

QString named(const QString &path) { return quoted(QDir::toNativeSeparators(path)); }
} // namespace

// Returns the headers of unknown columns in file order; a name that appears twice is listed twice.
QStringList Sheet::unknownColumns() const {
    QStringList out;
    for (const Column &c : columns)
        if (c.field < 0)
            out << c.header;
    return out;
}

// Headers are compared in plain() form, so case, accents, punctuation and spacing do not matter.
// Returns -1 for an unknown name.
int fieldOf(const QString &header) { return names().field.value(plain(header), -1); }

// field must lie in 0 to kFieldCount - 1, because it indexes the array directly.
QString headerOf(int field) { return names().italian[std::size_t(field)]; }

bool parse(const QByteArray &bytes, const QString &path, Sheet &out, QString *problem,
           const TScheda &defaults) {
    // Resets out, so nothing from an earlier call remains.
    out = Sheet{};
    Reader reader(out, defaults);
    // All rows are converted before the column checks below run. When parse returns false, out
    // still holds what was read.
    SheetReader::read(bytes, [&reader](const QStringList &cells) { return reader.row(cells); });
    // No header at all means the input held no non-empty row.
    if (out.columns.isEmpty()) {
        *problem = QStringLiteral("Il file %1 non contiene una tabella: la prima riga deve dare i "
                                  "nomi delle colonne, ad esempio Data, Peso, Colazione.")
                       .arg(named(path));
        return false;
    }
    QHash<int, QString> seen;
    bool date = false;
    for (const Column &c : out.columns) {
        if (c.field < 0)
            continue;
        // Two columns that give the same field would overwrite each other cell by cell, so both
        // headers are named in the message.
        if (seen.contains(c.field)) {
            *problem = QStringLiteral("Nel file %1 le colonne %2 e %3 danno lo stesso dato della "
                                      "scheda: lasciarne una sola.")
                           .arg(named(path), quoted(seen.value(c.field)), quoted(c.header));
            return false;
        }
        seen.insert(c.field, c.header);
        date = date || c.field == Scheda::Data;
    }
    // The date is the only column required; every other field may come from the defaults or stay
    // empty.
    if (!date) {
        *problem = QStringLiteral("Il file %1 non ha una colonna della data (Data, Data "
                                  "rilevamento o Date): la prima riga deve dare i nomi delle "
                                  "colonne, ad esempio Data, Peso, Colazione.")
                       .arg(named(path));
        return false;
    }
    return true;
}

bool read(const QString &path, Sheet &out, QString *problem, const TScheda &defaults) {
    QByteArray bytes;
    // The file is read with at most kFileCap bytes, and any SafeIo problem is turned into its
    // message before any parsing.
    if (const SafeIo::Problem p = SafeIo::readCapped(path, kFileCap, bytes);
        p != SafeIo::Problem::None) {
        *problem = SafeIo::message(p, path);
        return false;
    }
    return parse(bytes, path, out, problem, defaults);
}
} // namespace SheetImport
