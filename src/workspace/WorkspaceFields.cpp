#include "workspace/WorkspaceFields.h"

namespace {
// Nutrient and kilocalorie labels repeat on each meal row so every edit has its
// own label as buddy.
constexpr std::array<WorkspaceField, Scheda::kFieldCount> kFields = {{
    {"txtPaziente", "Cognome e nome:", "lblCampo018", 12, false, false},
    {"txtSesso", "Sesso:", "lblCampo004", 12, true, false},
    {"txtDataNasc", "Data di nascita:", "lblCampo005", 12, true, false},
    {"txtStatura", "Statura in cm:", "lblCampo013", 12, true, false},
    {"txtRecapito", "Recapito telefonico:", "lblCampo003", 12, false, false},
    {"txtPeso", "Peso rilevato:", "lblCampo002", 14, true, false},
    {"txtData", "Data rilevamento:", "lblCampo007", 14, true, true},
    {"txtObiettivo", "Peso obiettivo:", "lblCampo008", 14, true, false},
    {"txtDifferenza", "Differenza:", "lblCampo009", 14, true, true},
    {"txtColazione_G1", "Colazione:", "lblColazione_G1", 12, false, false},
    {"txtSpuntino_G1", "Spuntino:", "lblSpuntino_G1", 12, false, false},
    {"txtPranzo_G1", "Pranzo:", "lblPranzo_G1", 12, false, false},
    {"txtMerenda_G1", "Merenda:", "lblMerenda_G1", 12, false, false},
    {"txtCena_G1", "Cena:", "lblCena_G1", 12, false, false},
    {"txtColProteine_G1", "Proteine:", "lblColProteine_G1", 12, true, false},
    {"txtSpuProteine_G1", "Proteine:", "lblSpuProteine_G1", 12, true, false},
    {"txtPraProteine_G1", "Proteine:", "lblPraProteine_G1", 12, true, false},
    {"txtMerProteine_G1", "Proteine:", "lblMerProteine_G1", 12, true, false},
    {"txtCenProteine_G1", "Proteine:", "lblCenProteine_G1", 12, true, false},
    {"txtColGrassi_G1", "Grassi:", "lblColGrassi_G1", 12, true, false},
    {"txtSpuGrassi_G1", "Grassi:", "lblSpuGrassi_G1", 12, true, false},
    {"txtPraGrassi_G1", "Grassi:", "lblPraGrassi_G1", 12, true, false},
    {"txtMerGrassi_G1", "Grassi:", "lblMerGrassi_G1", 12, true, false},
    {"txtCenGrassi_G1", "Grassi:", "lblCenGrassi_G1", 12, true, false},
    {"txtColCarbo_G1", "Carboidrati:", "lblColCarbo_G1", 12, true, false},
    {"txtSpuCarbo_G1", "Carboidrati:", "lblSpuCarbo_G1", 12, true, false},
    {"txtPraCarbo_G1", "Carboidrati:", "lblPraCarbo_G1", 12, true, false},
    {"txtMerCarbo_G1", "Carboidrati:", "lblMerCarbo_G1", 12, true, false},
    {"txtCenCarbo_G1", "Carboidrati:", "lblCenCarbo_G1", 12, true, false},
    {"txtColKcal_G1", "kcal:", "lblColKcal_G1", 12, true, false},
    {"txtSpuKcal_G1", "kcal:", "lblSpuKcal_G1", 12, true, false},
    {"txtPraKcal_G1", "kcal:", "lblPraKcal_G1", 12, true, false},
    {"txtMerKcal_G1", "kcal:", "lblMerKcal_G1", 12, true, false},
    {"txtCenKcal_G1", "kcal:", "lblCenKcal_G1", 12, true, false},
    {"txtTotKcal_G1", "Totale kcal:", "lblTotKcal_G1", 12, true, true},
    {"txtAttivita", "Attività fisica praticata:", "lblCampo001", 12, false, false},
    {"txtNote", "Note:", "lblCampo006", 12, false, false},
}};
} // namespace

const std::array<WorkspaceField, Scheda::kFieldCount> &workspaceFields() { return kFields; }
