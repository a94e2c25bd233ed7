#pragma once

#include "storage/Scheda.h"

#include <array>

// Every fact about a field of the day card, one row each in record order: the
// record takes its widths and offsets from here, the workspace its controls and
// rules, the subject file its keys, the export its columns and the printed card
// its memos. Adding a field is one row here (and its place on the workspace).
// What only a window needs (fonts, label names) is kept in the window's own
// table, keyed by the field.

// What a workspace field takes from the keyboard.
enum class FieldGroup {
    Number,      // digits only; "0" when left empty
    Weight,      // a Number that also takes one "," and two decimals
    Sex,         // one letter or digit, upper case
    MeasureDate, // read-only; keys empty it or open the calendar
    Result,      // read-only, computed; never highlighted yellow
    FreeText,
};

// A column of the export grid and of the spreadsheet it writes.
struct ExportPlace {
    int order = 0;                // 1 for the first column after the card number; 0: not exported
    const char *column = nullptr; // the column's name in the window
    const char *header = nullptr; // UTF-8; also the title in the spreadsheet
    int gridWidth = 0;
    bool readOnly = false;
    int sheetWidth = 0;
};

struct FieldRow {
    Scheda::Field field;
    const char *name;    // the record field's own name
    int width;           // text bytes; the field takes width + 1 with its length byte
    const char *control; // the workspace's edit and the printed card's memo
    const char *label;   // the workspace label's text, UTF-8
    const char *spoken;  // the name assistive technology reads; nullptr: the label
    FieldGroup group;    // what the field takes from the keyboard
    Scheda::Field enterTo;
    int clears;             // the result a change of this field's text empties, or kNoField
    const char *jumpKey;    // a key that brings the focus here from anywhere in the workspace
    const char *subjectKey; // key in the subject file, written exactly so; nullptr: none
    const char *printedAs;  // the printed card's text, "%1" the value; nullptr: the value
    ExportPlace exported;
};

namespace FieldTable {
inline constexpr int kNoField = -1;

namespace rows {
// Short names for the table below.
using namespace Scheda;
using G = FieldGroup;
constexpr int no = kNoField;

// clang-format off
inline constexpr std::array<FieldRow, kFieldCount> kRows = {{
// field  name  width  control  label  spoken  group  enterTo  clears  jumpKey  subjectKey  printedAs  {export order, column, header, grid width, read-only, sheet width}
{Paziente, "Paziente", 50, "txtPaziente", "Cognome e nome:", nullptr, G::FreeText, Sesso, no, nullptr, "Nome", nullptr, {1, "colPaziente", "Cognome e nome", 220, true, 250}},
{Sesso, "Sesso", 1, "txtSesso", "Sesso:", nullptr, G::Sex, DataNasc, no, nullptr, "Sesso", nullptr, {2, "colSesso", "Sesso", 80, false, 120}},
{DataNasc, "DataNasc", 10, "txtDataNasc", "Data di nascita:", nullptr, G::FreeText, Statura, no, nullptr, "Data Nascita", nullptr, {3, "colDataNasc", "Data di nascita", 140, true, 180}},
{Statura, "Statura", 3, "txtStatura", "Statura in cm:", nullptr, G::Number, Recapito, no, nullptr, "Statura", "%1 cm", {4, "colStatura", "Statura in cm", 140, true, 180}},
{Recapito, "Recapito", 50, "txtRecapito", "Recapito telefonico:", nullptr, G::FreeText, Peso, no, nullptr, "Recapito", nullptr, {5, "colRecapito", "Recapito telefonico", 180, false, 200}},
{Peso, "Peso", 5, "txtPeso", "Peso rilevato:", nullptr, G::Weight, Data, Differenza, "Alt+0", nullptr, nullptr, {6, "colPeso", "Peso rilevato", 140, true, 180}},
{Data, "Data", 10, "txtData", "Data rilevamento:", nullptr, G::MeasureDate, Obiettivo, no, nullptr, nullptr, nullptr, {7, "colData", "Data rilevamento", 140, true, 180}},
{Obiettivo, "Obiettivo", 5, "txtObiettivo", "Peso obiettivo:", nullptr, G::Weight, Differenza, Differenza, nullptr, "Peso Obiettivo", nullptr, {8, "colObiettivo", "Peso obiettivo", 140, true, 180}},
{Differenza, "Differenza", 10, "txtDifferenza", "Differenza:", nullptr, G::Result, Colazione, no, nullptr, nullptr, nullptr, {9, "colDifferenza", "Differenza", 140, false, 180}},
{Colazione, "Colazione", 250, "txtColazione_G1", "Colazione:", nullptr, G::FreeText, ColProteine, no, "Alt+1", nullptr, nullptr, {10, "colColazione", "Colazione", 300, false, 400}},
{Spuntino, "Spuntino", 250, "txtSpuntino_G1", "Spuntino:", nullptr, G::FreeText, SpuProteine, no, "Alt+2", nullptr, nullptr, {12, "colSpuntino", "Spuntino", 300, false, 400}},
{Pranzo, "Pranzo", 250, "txtPranzo_G1", "Pranzo:", nullptr, G::FreeText, PraProteine, no, "Alt+3", nullptr, nullptr, {14, "colPranzo", "Pranzo", 300, true, 400}},
{Merenda, "Merenda", 250, "txtMerenda_G1", "Merenda:", nullptr, G::FreeText, MerProteine, no, "Alt+4", nullptr, nullptr, {16, "colMerenda", "Merenda", 300, false, 400}},
{Cena, "Cena", 250, "txtCena_G1", "Cena:", nullptr, G::FreeText, CenProteine, no, "Alt+5", nullptr, nullptr, {18, "colCena", "Cena", 300, false, 400}},
{ColProteine, "ColProteine", 12, "txtColProteine_G1", "Proteine:", "Colazione, proteine", G::FreeText, ColGrassi, no, nullptr, nullptr, "Proteine: %1", {}},
{SpuProteine, "SpuProteine", 12, "txtSpuProteine_G1", "Proteine:", "Spuntino, proteine", G::FreeText, SpuGrassi, no, nullptr, nullptr, "Proteine: %1", {}},
{PraProteine, "PraProteine", 12, "txtPraProteine_G1", "Proteine:", "Pranzo, proteine", G::FreeText, PraGrassi, no, nullptr, nullptr, "Proteine: %1", {}},
{MerProteine, "MerProteine", 12, "txtMerProteine_G1", "Proteine:", "Merenda, proteine", G::FreeText, MerGrassi, no, nullptr, nullptr, "Proteine: %1", {}},
{CenProteine, "CenProteine", 12, "txtCenProteine_G1", "Proteine:", "Cena, proteine", G::FreeText, CenGrassi, no, nullptr, nullptr, "Proteine: %1", {}},
{ColGrassi, "ColGrassi", 12, "txtColGrassi_G1", "Grassi:", "Colazione, grassi", G::FreeText, ColCarbo, no, nullptr, nullptr, "Grassi: %1", {}},
{SpuGrassi, "SpuGrassi", 12, "txtSpuGrassi_G1", "Grassi:", "Spuntino, grassi", G::FreeText, SpuCarbo, no, nullptr, nullptr, "Grassi: %1", {}},
{PraGrassi, "PraGrassi", 12, "txtPraGrassi_G1", "Grassi:", "Pranzo, grassi", G::FreeText, PraCarbo, no, nullptr, nullptr, "Grassi: %1", {}},
{MerGrassi, "MerGrassi", 12, "txtMerGrassi_G1", "Grassi:", "Merenda, grassi", G::FreeText, MerCarbo, no, nullptr, nullptr, "Grassi: %1", {}},
{CenGrassi, "CenGrassi", 12, "txtCenGrassi_G1", "Grassi:", "Cena, grassi", G::FreeText, CenCarbo, no, nullptr, nullptr, "Grassi: %1", {}},
{ColCarbo, "ColCarbo", 12, "txtColCarbo_G1", "Carboidrati:", "Colazione, carboidrati", G::FreeText, ColKcal, no, nullptr, nullptr, "Carboidrati: %1", {}},
{SpuCarbo, "SpuCarbo", 12, "txtSpuCarbo_G1", "Carboidrati:", "Spuntino, carboidrati", G::FreeText, SpuKcal, no, nullptr, nullptr, "Carboidrati: %1", {}},
{PraCarbo, "PraCarbo", 12, "txtPraCarbo_G1", "Carboidrati:", "Pranzo, carboidrati", G::FreeText, PraKcal, no, nullptr, nullptr, "Carboidrati: %1", {}},
{MerCarbo, "MerCarbo", 12, "txtMerCarbo_G1", "Carboidrati:", "Merenda, carboidrati", G::FreeText, MerKcal, no, nullptr, nullptr, "Carboidrati: %1", {}},
{CenCarbo, "CenCarbo", 12, "txtCenCarbo_G1", "Carboidrati:", "Cena, carboidrati", G::FreeText, CenKcal, no, nullptr, nullptr, "Carboidrati: %1", {}},
{ColKcal, "ColKcal", 8, "txtColKcal_G1", "kcal:", "Colazione, kcal", G::Number, Spuntino, TotKcal, nullptr, nullptr, "KCAL: %1", {11, "colColKcal", "Kcal colazione", 140, true, 180}},
{SpuKcal, "SpuKcal", 8, "txtSpuKcal_G1", "kcal:", "Spuntino, kcal", G::Number, Pranzo, TotKcal, nullptr, nullptr, "KCAL: %1", {13, "colSpuKcal", "Kcal spuntino", 140, false, 180}},
{PraKcal, "PraKcal", 8, "txtPraKcal_G1", "kcal:", "Pranzo, kcal", G::Number, Merenda, TotKcal, nullptr, nullptr, "KCAL: %1", {15, "colPraKcal", "Kcal pranzo", 140, false, 180}},
{MerKcal, "MerKcal", 8, "txtMerKcal_G1", "kcal:", "Merenda, kcal", G::Number, Cena, TotKcal, nullptr, nullptr, "KCAL: %1", {17, "colMerKcal", "Kcal merenda", 140, false, 180}},
{CenKcal, "CenKcal", 8, "txtCenKcal_G1", "kcal:", "Cena, kcal", G::Number, Attivita, TotKcal, nullptr, nullptr, "KCAL: %1", {19, "colCenKcal", "Kcal cena", 140, false, 180}},
{TotKcal, "TotKcal", 15, "txtTotKcal_G1", "Totale kcal:", nullptr, G::Result, Attivita, no, nullptr, nullptr, nullptr, {20, "colTotKcal", "Totale kcal", 140, true, 180}},
{Attivita, "Attivita", 250, "txtAttivita", "Attività fisica praticata:", nullptr, G::FreeText, Note, no, nullptr, nullptr, nullptr, {21, "coAttivita", "Attività fisica praticata", 300, false, 400}},
{Note, "Note", 250, "txtNote", "Note:", nullptr, G::FreeText, Paziente, no, nullptr, nullptr, nullptr, {22, "coNote", "Note", 300, false, 400}},
}};
// clang-format on
} // namespace rows
using rows::kRows;

constexpr bool inRecordOrder() {
    for (int f = 0; f < Scheda::kFieldCount; ++f)
        if (kRows[f].field != f)
            return false;
    return true;
}
static_assert(inRecordOrder(), "one row per field, in the record's order");

constexpr const FieldRow &row(int field) { return kRows[field]; }

// How many fields the subject file and the export carry.
constexpr int count(bool (*has)(const FieldRow &)) {
    int n = 0;
    for (const FieldRow &r : kRows)
        n += has(r) ? 1 : 0;
    return n;
}
constexpr bool isSubject(const FieldRow &r) { return r.subjectKey != nullptr; }
constexpr bool isExported(const FieldRow &r) { return r.exported.order > 0; }
inline constexpr int kSubjectFields = count(isSubject);
inline constexpr int kExportedFields = count(isExported);

// A workspace field is read-only where the program fills it in.
constexpr bool readOnly(const FieldRow &r) {
    return r.group == FieldGroup::MeasureDate || r.group == FieldGroup::Result;
}
} // namespace FieldTable
