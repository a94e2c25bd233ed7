#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Italian names for the household measures of the USDA table ("1 cup" ->
// "1 tazza"), read from a list kept in the sources, one name a line:
//
//   english | italiano              the same word after any amount
//   english | singolare | plurale   the plural after an amount above 1
//
// English is matched without regard to case; '#' starts a comment. A measure
// is named as a whole where the list has it, else by its first words and the
// rest ("cup, chopped" -> "tazza, a pezzetti"); what the list does not name
// stays in English between brackets, so no measure is lost: "cup, quartered"
// -> "tazza (quartered)", "jigger" -> "(jigger)".
class MeasureNames {
public:
    // False with "riga N: ..." on the first line that is not a name or names
    // an English measure a second time.
    bool parse(const QByteArray &text, QString *error = nullptr);

    // The label of `amount` measures named `english`: "1 tazza", "2 fette",
    // "0,5 tazza". The amount is written in the program's number form.
    QString label(double amount, const QString &english) const;

private:
    struct Name {
        QString one, many;
    };
    // The whole of `english` in Italian, or nothing when a part is unknown.
    std::optional<QString> whole(const QString &english, bool plural) const;
    QString translate(const QString &english, bool plural) const;
    // What follows a named head: ", a pezzetti", " (8 once liquide)", or the
    // English between brackets.
    QString rest(QString english) const;

    QHash<QString, Name> names_; // keyed by lower-case English
    int longestWords_ = 0;
};
