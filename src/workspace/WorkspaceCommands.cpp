#include "workspace/WorkspaceCommands.h"

#include "export/ExpDiario.h"
#include "help/KeyNames.h"
#include "lists/RiepDiario.h"
#include "lists/StampaDiario.h"
#include "lists/StampaScheda.h"
#include "plan/Piano.h"
#include "storage/Formats.h"
#include "workspace/CopiaPasti.h"
#include "workspace/Diario.h"
#include "workspace/Imc.h"

namespace {
using P = CommandPlace;
using W = TfrmDiario;

// The windows opened over the workspace: made for each use, owned by the
// workspace window and freed when they close.
template <typename Window> void openOver(DiaryWorkspace &ws) {
    Window frm(&ws);
    frm.exec();
}

void openExport(DiaryWorkspace &ws) {
    TfrmExpDiario frm(ws.diaryPath(), ws.ownerWidget());
    frm.exec();
}

// The weight and height go in as the workspace shows them.
void openBmi(DiaryWorkspace &ws) {
    TfrmImc frm(ws.ownerWidget());
    frm.setValues(Formats::trim(ws.fieldText(Scheda::Peso)),
                  Formats::trim(ws.fieldText(Scheda::Statura)));
    frm.exec();
}

// The workspace's plan figures follow what the window saved.
void openPlan(DiaryWorkspace &ws) {
    TfrmPiano::open(ws);
    ws.planChanged();
}

// clang-format off
const WorkspaceCommand kCommands[] = {
    // name, picture, place, group, rect, handler,
    //     hint, words, shortcut
    {"cmdEsci", ":/icons/chiudi.svg", P::ToolBar, 1, {6, 6, 44, 44}, &W::cmdEsciClick,
        "Esci da questa schermata.", nullptr, "Ctrl+W"},
    {"cmdGuida", ":/icons/guida.svg", P::ToolBar, 1, {54, 6, 44, 44}, &W::cmdGuidaClick,
        "Visualizza la guida.", nullptr, "F1"},
    {"cmdNuovo", ":/icons/nuovo.svg", P::ToolBar, 2, {122, 6, 44, 44}, &W::cmdNuovoClick,
        "Prepara la schermata per l'inserimento di una nuova scheda.", nullptr, "Ctrl+N"},
    {"cmdSalva", ":/icons/salva.svg", P::ToolBar, 2, {170, 6, 44, 44}, &W::cmdSalvaClick,
        "Salva la scheda corrente.", nullptr, "Ctrl+S"},
    {"cmdTrova", ":/icons/trova.svg", P::ToolBar, 2, {218, 6, 44, 44}, &openOver<TfrmRiepDiario>,
        "Trova schede in archivio.", nullptr, "Ctrl+F"},
    {"cmdPrimo", ":/icons/primo.svg", P::ToolBar, 3, {288, 6, 44, 44}, &W::cmdPrimoClick,
        "Visualizza la prima scheda in archivio.", nullptr, "Ctrl+Home"},
    {"cmdIndietro", ":/icons/indietro.svg", P::ToolBar, 3, {336, 6, 44, 44}, &W::cmdIndietroClick,
        "Visualizza la scheda precedente in archivio.", nullptr, "PgUp"},
    {"cmdAvanti", ":/icons/avanti.svg", P::ToolBar, 3, {484, 6, 44, 44}, &W::cmdAvantiClick,
        "Visualizza la scheda successiva in archivio.", nullptr, "PgDown"},
    {"cmdUltimo", ":/icons/ultimo.svg", P::ToolBar, 3, {532, 6, 44, 44}, &W::cmdUltimoClick,
        "Visualizza l'ultima scheda in archivio.", nullptr, "Ctrl+End"},
    {"cmdStampaScheda", ":/icons/stampa.svg", P::ToolBar, 4, {600, 6, 152, 44}, &openOver<TfrmStampaScheda>,
        "Stampa la scheda corrente.", "Stampa scheda", "Ctrl+P"},
    {"cmdStampaDiario", ":/icons/stampa.svg", P::ToolBar, 5, {774, 6, 152, 44}, &openOver<TfrmStampaDiario>,
        "Stampa il diario alimentare.", "Stampa diario", "Ctrl+Shift+P"},
    {"cmdIMC", ":/icons/imc.svg", P::ToolBar, 6, {948, 6, 44, 44}, &openBmi,
        "Calcola l'Indice di Massa Corporea (I.M.C.).", nullptr, "Ctrl+I"},
    {"cmdExcel", ":/icons/excel.svg", P::ToolBar, 7, {1014, 6, 44, 44}, &openExport,
        "Esporta l'archivio in un file di Excel.", nullptr, "Ctrl+E"},
    // Ctrl+Shift+Canc: Canc and Ctrl+Canc already edit the field being typed in.
    {"cmdElimina", ":/icons/elimina.svg", P::ToolBar, 8, {1080, 6, 44, 44}, &W::cmdEliminaClick,
        "Elimina la scheda corrente dall'archivio.", nullptr, "Ctrl+Shift+Del"},
    {"cmdAndamento", ":/icons/andamento.svg", P::ToolBar, 9, {1146, 6, 44, 44}, &W::cmdAndamentoClick,
        "Mostra l'andamento del peso e delle calorie.", nullptr, "Ctrl+G"},
    {"impDataNasc", ":/icons/calendario.svg", P::SubjectRow, 0, {624, 28, 34, 34}, &W::impDataNascClick,
        "Importa una data dal calendario."},
    {"btnCalcolaDiff", ":/icons/calcola.svg", P::WeightRow, 0, {860, 28, 150, 40}, &W::btnCalcolaDiffClick,
        "Calcola la differenza fra il peso obiettivo e il peso rilevato.", "Calcola"},
    // The three commands of the card's day are pictures alone, as the tool bar's: the
    // meals panel's bottom row holds the plan's figures for the day.
    {"cmdPiano", ":/icons/piano.svg", P::WeightRow, 0, {1052, 28, 40, 40}, &openPlan,
        "Imposta il piano alimentare del diario.", nullptr, "Ctrl+L"},
    // Ctrl+Shift+C: Ctrl+C copies the text of the field being typed in.
    {"cmdCopiaDa", ":/icons/copia.svg", P::WeightRow, 0, {1100, 28, 40, 40}, &CopiaPasti::open,
        "Copia nella scheda corrente i pasti di un'altra scheda.", nullptr, "Ctrl+Shift+C"},
    {"cmdRipetiIeri", ":/icons/ripeti.svg", P::WeightRow, 0, {1148, 28, 40, 40}, &CopiaPasti::repeatYesterday,
        "Copia nella scheda corrente i pasti della scheda del giorno precedente.", nullptr, "Ctrl+R"},
    {"btnCalcolaTotKcal_G1", ":/icons/calcola.svg", P::MealsPanel, 0, {640, 332, 250, 40}, &W::btnCalcolaTotKcal_G1Click,
        "Calcola il totale delle chilocalorie.", "Calcola totale kcal"},
};
// clang-format on

// What the manual's tables call each command; the hint says what it does.
const struct {
    const char *name;
    const char *title;
} kTitles[] = {
    {"cmdEsci", "Esci"},
    {"cmdGuida", "Guida"},
    {"cmdNuovo", "Nuovo"},
    {"cmdSalva", "Salva"},
    {"cmdTrova", "Trova"},
    {"cmdPrimo", "Prima scheda"},
    {"cmdIndietro", "Scheda precedente"},
    {"cmdAvanti", "Scheda successiva"},
    {"cmdUltimo", "Ultima scheda"},
    {"cmdIMC", "I.M.C."},
    {"cmdExcel", "Esporta in Excel"},
    {"cmdElimina", "Elimina scheda"},
    {"cmdAndamento", "Andamento"},
    {"cmdPiano", "Piano alimentare"},
    {"cmdCopiaDa", "Copia da…"},
    {"cmdRipetiIeri", "Ripeti ieri"},
    {"impDataNasc", "Calendario"},
};

// Margin of a group's box around its commands, and the tool bar's height.
constexpr int kBoxMargin = 6;
constexpr int kToolBarHeight = 56;
} // namespace

std::span<const WorkspaceCommand> workspaceCommands() { return kCommands; }

void CommandHandler::operator()(TfrmDiario *window) const {
    if (method_)
        (window->*method_)();
    else
        opener_(*window);
}

QString commandHint(const WorkspaceCommand &c) {
    QString hint = QString::fromUtf8(c.hint);
    if (!c.shortcut)
        return hint;
    return QStringLiteral("%1 (%2)").arg(hint, commandKeys(c));
}

QString commandKeys(const WorkspaceCommand &c) {
    return c.shortcut ? KeyNames::italian(QString::fromLatin1(c.shortcut)) : QString();
}

QString commandTitle(const WorkspaceCommand &c) {
    for (const auto &t : kTitles)
        if (qstrcmp(t.name, c.name) == 0)
            return QString::fromUtf8(t.title);
    if (c.words)
        return QString::fromUtf8(c.words);
    QString hint = QString::fromUtf8(c.hint);
    if (hint.endsWith(u'.'))
        hint.chop(1);
    return hint;
}

QList<int> toolBarGroups() {
    QList<int> groups;
    for (const WorkspaceCommand &c : kCommands)
        if (c.place == CommandPlace::ToolBar && !groups.contains(c.group))
            groups.append(c.group);
    return groups;
}

QRect toolBarBox(int group) {
    QRect r;
    for (const WorkspaceCommand &c : kCommands)
        if (c.place == CommandPlace::ToolBar && c.group == group)
            r = r.united(c.rect);
    return {r.left() - kBoxMargin, 0, r.width() + 2 * kBoxMargin, kToolBarHeight};
}

QString toolBarBoxName(int group) {
    return QStringLiteral("shpPulsanti%1").arg(group, 2, 10, QLatin1Char('0'));
}

QStringList backgroundControls() {
    QStringList names = {
        "panContainer", "shpContainer",  "shpSfondo01",  "shpSfondo02",     "shpSfondo03",
        "shpSfondo04",  "shpInfo",       "bkgNome",      "lblNome",         "icoPaziente",
        "panPasti",     "bkgGiorno01",   "linSepara_G1", "icoColazione_G1", "icoSpuntino_G1",
        "icoPranzo_G1", "icoMerenda_G1", "icoCena_G1",   "icoBilancia",     "icoKg01",
        "icoKg02",      "icoKg03",
    };
    for (int g : toolBarGroups())
        names.append(toolBarBoxName(g));
    return names;
}
