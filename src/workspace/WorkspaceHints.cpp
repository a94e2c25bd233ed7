/*
 * Keeps the hint line's tables: each command's objectName with its Italian hint, and the
 * background controls. commandHint finds a hint by comparing names; the other two functions return
 * the constexpr tables themselves, which last the whole program.
 */
#include "workspace/WorkspaceHints.h"

#include <cstring>

namespace {
// The count 16 is repeated in the header's return types, so adding or removing a hint means
// changing both.
constexpr std::array<CommandHint, 16> kHints = {{
    {"cmdNuovo", "Prepara la schermata per l'inserimento di una nuova scheda."},
    {"cmdSalva", "Salva la scheda corrente."},
    {"cmdTrova", "Trova schede in archivio."},
    {"cmdStampaScheda", "Stampa la scheda corrente."},
    {"cmdStampaDiario", "Stampa il diario alimentare."},
    {"cmdPrimo", "Visualizza la prima scheda in archivio."},
    {"cmdIndietro", "Visualizza la scheda precedente in archivio."},
    {"cmdAvanti", "Visualizza la scheda successiva in archivio."},
    {"cmdUltimo", "Visualizza l'ultima scheda in archivio."},
    {"cmdExcel", "Esporta l'archivio in un file di Excel."},
    {"cmdIMC", "Calcola l'Indice di Massa Corporea (I.M.C.)."},
    {"cmdGuida", "Visualizza la guida."},
    {"cmdEsci", "Esci da questa schermata."},
    {"impDataNasc", "Importa una data dal calendario."},
    {"btnCalcolaDiff", "Calcola la differenza fra il peso obiettivo e il peso rilevato."},
    {"btnCalcolaTotKcal_G1", "Calcola il totale delle chilocalorie."},
}};

// As with kHints, the 29 here and in the header must change together.
constexpr std::array<const char *, 29> kBackground = {
    "panContainer",    "shpContainer",   "shpPulsanti01", "shpPulsanti02", "shpPulsanti03",
    "shpPulsanti04",   "shpPulsanti05",  "shpPulsanti06", "shpPulsanti07", "shpSfondo01",
    "shpSfondo02",     "shpSfondo03",    "shpSfondo04",   "shpInfo",       "bkgNome",
    "lblNome",         "icoPaziente",    "panPasti",      "bkgGiorno01",   "linSepara_G1",
    "icoColazione_G1", "icoSpuntino_G1", "icoPranzo_G1",  "icoMerenda_G1", "icoCena_G1",
    "icoBilancia",     "icoKg01",        "icoKg02",       "icoKg03",
};
} // namespace

// A reference to the table itself, valid for the whole program.
const std::array<CommandHint, 16> &commandHints() { return kHints; }

QString commandHint(const char *name) {
    // Byte-for-byte compare, so the case must match exactly and name must not be null.
    for (const CommandHint &h : kHints)
        if (std::strcmp(h.name, name) == 0)
            return QString::fromUtf8(h.hint);
    return {};
}

const std::array<const char *, 29> &backgroundControls() { return kBackground; }
