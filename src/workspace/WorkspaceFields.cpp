/*
 * Gives the workspace window's look for a field. A fixed table covers each field whose label, size
 * or alignment it sets, and is searched by field number. Any other field gets a default label name
 * built from the field table's control name. The default names are made once into a static list,
 * so the pointer workspaceField returns stays valid while the program runs.
 */
#include "workspace/WorkspaceFields.h"

#include <QByteArray>
#include <QList>

#include <algorithm>

using namespace Scheda;

namespace {
// clang-format off
constexpr WorkspaceField kLooks[] = {
    {Paziente, "lblCampo018", 12, false}, {Sesso, "lblCampo004", 12, true},
    {DataNasc, "lblCampo005", 12, true},  {Statura, "lblCampo013", 12, true},
    {Recapito, "lblCampo003", 12, false}, {Peso, "lblCampo002", 14, true},
    {Data, "lblCampo007", 14, true},      {Obiettivo, "lblCampo008", 14, true},
    {Differenza, "lblCampo009", 14, true},
    {ColProteine, "lblColProteine_G1", 12, true}, {SpuProteine, "lblSpuProteine_G1", 12, true},
    {PraProteine, "lblPraProteine_G1", 12, true}, {MerProteine, "lblMerProteine_G1", 12, true},
    {CenProteine, "lblCenProteine_G1", 12, true},
    {ColGrassi, "lblColGrassi_G1", 12, true},     {SpuGrassi, "lblSpuGrassi_G1", 12, true},
    {PraGrassi, "lblPraGrassi_G1", 12, true},     {MerGrassi, "lblMerGrassi_G1", 12, true},
    {CenGrassi, "lblCenGrassi_G1", 12, true},
    {ColCarbo, "lblColCarbo_G1", 12, true},       {SpuCarbo, "lblSpuCarbo_G1", 12, true},
    {PraCarbo, "lblPraCarbo_G1", 12, true},       {MerCarbo, "lblMerCarbo_G1", 12, true},
    {CenCarbo, "lblCenCarbo_G1", 12, true},
    {ColKcal, "lblColKcal_G1", 12, true},         {SpuKcal, "lblSpuKcal_G1", 12, true},
    {PraKcal, "lblPraKcal_G1", 12, true},         {MerKcal, "lblMerKcal_G1", 12, true},
    {CenKcal, "lblCenKcal_G1", 12, true},         {TotKcal, "lblTotKcal_G1", 12, true},
    {Attivita, "lblCampo001", 12, false},         {Note, "lblCampo006", 12, false},
};
// clang-format on

// The labels named after their edits, made once: the table hands out pointers.
const char *defaultLabelName(int field) {
    // Filled on the first call only and never changed after, which keeps every constData() pointer
    // into it valid.
    static const QList<QByteArray> names = [] {
        QList<QByteArray> out;
        // One name per row, in row order, so names[field] takes the row at index field; for a
        // control "txtPeso", mid(3) keeps "Peso" and the name is "lblPeso".
        for (const FieldRow &r : FieldTable::kRows)
            out.append("lbl" + QByteArray(r.control).mid(3));
        return out;
    }();
    return names[field].constData();
}
} // namespace

WorkspaceField workspaceField(int field) {
    // Linear search over kLooks; the first row with that field wins.
    const auto *it = std::find_if(std::begin(kLooks), std::end(kLooks),
                                  [field](const WorkspaceField &w) { return w.field == field; });
    if (it != std::end(kLooks))
        return *it;
    return {Scheda::Field(field), defaultLabelName(field), 12, false};
}
