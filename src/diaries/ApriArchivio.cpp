/*
 * Lists the diaries of the data folder together with those offered from the read-only program
 * folder, and lets the user open one, delete it, restore it from a backup, merge a conflict copy
 * or another file into it, or import a spreadsheet's cards. listDiaries() rebuilds the list
 * whenever the window is shown by the program and after every step that may change the folder;
 * entries from the program folder are marked with kInProgramFolder, and selectedIsUsable() either
 * copies them into the data folder or refuses the step. leaving_ records where closing leads, and
 * closeEvent() turns it into backToStart or diaryChosen. Merges and imports all go through
 * mergeInto(), which compares first and then shows the merge dialog.
 */
#include "diaries/ApriArchivio.h"

#include "diaries/DiaryFiles.h"
#include "diaries/DiaryImport.h"
#include "diaries/DiaryList.h"
#include "diaries/ImportaFoglio.h"
#include "diaries/Unisci.h"
#include "help/Guida.h"
#include "merge/ConflictCopies.h"
#include "merge/MergeSession.h"
#include "merge/SheetImport.h"
#include "storage/Backups.h"
#include "storage/Formats.h"
#include "storage/ProgramFolder.h"
#include "ui/ClickablePicture.h"
#include "ui/DiaryPick.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/Page.h"
#include "ui/PrintProgress.h"
#include "ui/SafeConnect.h"
#include "workspace/DatiPersonali.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QSet>

#include <algorithm>

namespace {
// The text lblMemory holds while closing leads back to the start window; kPassword below is the
// text for every other destination.
const QString kAvvio = QStringLiteral("avvio");
const QString kPassword = QStringLiteral("password");
// Marks a listed diary that lies in the read-only program folder.
constexpr int kInProgramFolder = Qt::UserRole;

// Paths shown in messages and tooltips use the platform's separators, for example backslashes on
// Windows.
QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// A label that is never shown, used only to carry a text other code can read by object name.
QLabel *hidden(QWidget *parent, const char *name, const QString &text) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->hide();
    return l;
}
} // namespace

// Builds a fixed-size page with absolute geometry; every control has an object name, and the
// buttons are wired through Safe::connect to the click handlers below.
TfrmApriArchivio::TfrmApriArchivio(QWidget *parent) : QWidget(parent) {
    setObjectName("frmApriArchivio");
    setWindowTitle(" Nutrevo - Apertura diario");
    QWidget *pan = makeWhitePage(this, QSize(820, 600), "bkgSfondo01");

    auto *istruzioni = new QLabel(pan);
    istruzioni->setObjectName("icoIstruzioni");
    istruzioni->setGeometry(30, 20, 700, 110);
    istruzioni->setWordWrap(true);
    istruzioni->setText(
        QStringLiteral(
            "<span style='font-family:Verdana; font-size:18pt; font-weight:bold; color:%1'>"
            "Apertura diario</span><br><span style='font-family:Verdana; font-size:10pt'>"
            "1. Selezionare il diario nell'elenco e premere Apri archivio.<br>"
            "2. Fare clic sul cestino per eliminare il diario selezionato.<br>"
            "3. Premere Annulla per uscire senza aprire un diario.<br>"
            "4. Unisci diario e Importa da foglio portano nel diario selezionato le schede di "
            "un'altra sua copia o di un foglio elettronico.</span>")
            .arg(Look::kMediumBlue.name()));

    auto *guida = placedPicture(pan, "imgGuida", ":/icons/guida.svg", "Guida", {760, 20, 40, 40});
    Safe::connect(guida, &QAbstractButton::clicked, this, &TfrmApriArchivio::imgGuidaClick);

    auto *frame = new QWidget(pan);
    frame->setObjectName("sfoBonificiEmessi");
    frame->setGeometry(30, 140, 760, 290);
    frame->setStyleSheet(QStringLiteral("#sfoBonificiEmessi { border-radius: 8px; background: "
                                        "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                                        "stop:1 white); }")
                             .arg(Look::kMediumBlue.name()));
    lstFiles = new QListWidget(frame);
    lstFiles->setObjectName("lstFiles");
    lstFiles->setGeometry(12, 12, 736, 266);
    lstFiles->setAccessibleName("Elenco dei diari");
    // Enter or a double click on a diary opens it, as the button does.
    Safe::connect(lstFiles, &QListWidget::itemActivated, this, &TfrmApriArchivio::btnApriClick);

    // Rewritten by listDiaries() with the number of listed entries, program-folder ones included.
    lblCreati = new QLabel("Sono stati creati 0 diari.", pan);
    lblCreati->setObjectName("lblCreati");
    lblCreati->setGeometry(30, 438, 600, 24);
    lblCreati->setFont(Look::font("Verdana", 12));
    lblCreati->setStyleSheet(QStringLiteral("color: %1").arg(Look::kGreen.name()));
    // Made visible by listDiaries() only when at least one diary of the program folder is listed.
    lblCartellaProgramma = new QLabel(pan);
    lblCartellaProgramma->setObjectName("lblCartellaProgramma");
    lblCartellaProgramma->setGeometry(30, 462, 710, 18);
    lblCartellaProgramma->setFont(Look::font("Verdana", 9));
    lblCartellaProgramma->setText(QStringLiteral("In grigio i diari della cartella del programma, "
                                                 "di sola lettura: aprendone uno se ne fa una "
                                                 "copia."));
    lblCartellaProgramma->hide();
    // Made visible by listDiaries() only when some conflict copy was found in the data folder.
    lblConflitti = new QLabel(pan);
    lblConflitti->setObjectName("lblConflitti");
    lblConflitti->setGeometry(30, 480, 710, 18);
    lblConflitti->setFont(Look::font("Verdana", 9));
    lblConflitti->setText(QStringLiteral("Il simbolo di attenzione segna un diario con copie in "
                                         "conflitto: Unisci diario le riunisce."));
    lblConflitti->hide();

    auto *elimina = placedPicture(pan, "btnElimina", ":/icons/elimina.svg",
                                  "Elimina il diario selezionato", {750, 436, 40, 40});
    Safe::connect(elimina, &QAbstractButton::clicked, this, &TfrmApriArchivio::btnEliminaClick);

    // Holds the data folder after listing, and the full path of the diary while it is being opened
    // or deleted.
    lblFile = hidden(pan, "lblFile", QString());
    // Where closing leads, in the words of the window it replaces; never read back.
    lblMemory = hidden(pan, "lblMemory", kAvvio);

    auto *apri = wordButton(pan, "btnApri", "APRI ARCHIVIO", "Apri archivio", {390, 540, 190, 40});
    auto *annulla = wordButton(pan, "btnAnnulla", "ANNULLA", "Annulla", {600, 540, 190, 40});
    Safe::connect(apri, &QAbstractButton::clicked, this, &TfrmApriArchivio::btnApriClick);
    Safe::connect(annulla, &QAbstractButton::clicked, this, &TfrmApriArchivio::btnAnnullaClick);
    auto *ripristina =
        wordButton(pan, "btnRipristina", "RIPRISTINA",
                   "Ripristina una copia del diario selezionato", {600, 498, 190, 36});
    Safe::connect(ripristina, &QAbstractButton::clicked, this,
                  &TfrmApriArchivio::btnRipristinaClick);
    auto *unisci = wordButton(pan, "btnUnisci", QStringLiteral("UNISCI DIARIO…"),
                              QStringLiteral("Unisci al diario selezionato un'altra sua copia"),
                              {130, 498, 220, 36});
    auto *importa = wordButton(pan, "btnImporta", QStringLiteral("IMPORTA DA FOGLIO…"),
                               QStringLiteral("Importa nel diario selezionato le schede di un "
                                              "foglio elettronico"),
                               {360, 498, 230, 36});
    Safe::connect(unisci, &QAbstractButton::clicked, this, &TfrmApriArchivio::btnUnisciClick);
    Safe::connect(importa, &QAbstractButton::clicked, this, &TfrmApriArchivio::btnImportaClick);
}

// Keeps leaving_ and the hidden label in step; closeEvent() decides only from leaving_.
void TfrmApriArchivio::setLeaving(Leaving to) {
    leaving_ = to;
    lblMemory->setText(to == Leaving::ToStart ? kAvvio : kPassword);
}

// Starts by resetting the destination to the start window, so a close after any relist goes back
// there unless btnApriClick sets the workspace just before closing.
void TfrmApriArchivio::listDiaries() {
    setLeaving(Leaving::ToStart);
    lblFile->setText(ProgramFolder::path());
    lstFiles->clear();
    const QFont itemFont = Look::font("Courier New", 14);
    // Names DiaryImport offers from the program folder; they are the entries drawn gray and marked
    // as not writable.
    const QStringList inProgram =
        DiaryImport::offered(ProgramFolder::installPath(), ProgramFolder::path());
    QStringList names = DiaryList::names(ProgramFolder::path()) + inProgram;
    // A stable sort keeps entries that DiaryList::lessThan ranks equal in their order, data-folder
    // names before program-folder ones.
    std::stable_sort(names.begin(), names.end(), DiaryList::lessThan);
    const QString where = QStringLiteral("Nella cartella del programma, che non si può scrivere: "
                                         "aprendolo se ne fa una copia nella cartella dei dati.");
    // Distinct tools are joined once per diary: two copies left by one tool and one by another
    // give "first, second".
    QHash<QString, QString> conflicts; // diary name -> how its copies came
    for (const ConflictCopies::Copy &c : ConflictCopies::inFolder(ProgramFolder::path())) {
        QString &tools = conflicts[c.diary];
        if (!tools.contains(c.tool))
            tools += (tools.isEmpty() ? QString() : QStringLiteral(", ")) + c.tool;
    }
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, lstFiles);
        item->setFont(itemFont);
        item->setForeground(Qt::black);
        // A program-folder entry is only grayed; the conflict icon goes only to data-folder
        // entries, through the else branch.
        if (inProgram.contains(name)) {
            item->setData(kInProgramFolder, true);
            item->setForeground(Look::kDimGray);
            item->setToolTip(where);
            item->setData(Qt::AccessibleDescriptionRole, where);
        } else if (const QString tools = conflicts.value(name.chopped(4)); !tools.isEmpty()) {
            const QString why = QStringLiteral("Ci sono copie in conflitto di questo diario, "
                                               "lasciate da %1: Unisci diario le riunisce.")
                                    .arg(tools);
            item->setIcon(QIcon(QStringLiteral(":/icons/attenzione.svg")));
            item->setToolTip(why);
            item->setData(Qt::AccessibleDescriptionRole, why);
        }
    }
    // The list shows its first entry highlighted as soon as it has the focus:
    // that entry is the selected one, so Enter opens it.
    if (lstFiles->count() > 0)
        lstFiles->setCurrentRow(0);
    // The count is taken after the loop, so it includes every listed entry.
    lblCreati->setText(QStringLiteral("Sono stati creati %1 diari.").arg(lstFiles->count()));
    lblCartellaProgramma->setToolTip(native(ProgramFolder::installPath()));
    lblCartellaProgramma->setVisible(!inProgram.isEmpty());
    lblConflitti->setVisible(!conflicts.isEmpty());
}

// Exact match only; a name not in the list leaves the selection as it was.
void TfrmApriArchivio::selectDiary(const QString &fileName) {
    const auto found = lstFiles->findItems(fileName, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    lstFiles->setCurrentItem(found.first());
    found.first()->setSelected(true);
}

// Returns true at once when nothing is current or the entry lies in the data folder. For a
// program-folder entry, deletion and restore (copyToOpen false) are refused with a warning, while
// opening asks to copy the diary into the data folder first.
bool TfrmApriArchivio::selectedIsUsable(bool copyToOpen) {
    QListWidgetItem *item = lstFiles->currentItem();
    if (!item || !item->data(kInProgramFolder).toBool())
        return true;
    const QString name = item->text();
    const QString program = ProgramFolder::installPath(), dataFolder = ProgramFolder::path();
    if (!copyToOpen) {
        Msg::warning(this, QStringLiteral("Attenzione: il diario \"%1\" si trova nella cartella "
                                          "del programma %2, che non si può scrivere: non può "
                                          "essere eliminato né ripristinato. Aprendolo se ne fa "
                                          "una copia nella cartella dei dati.")
                               .arg(name, native(program)));
        return false;
    }
    if (!Msg::confirm(this, QStringLiteral("Il diario \"%1\" si trova nella cartella del "
                                           "programma %2, che non si può scrivere.\r\n\r\nSi "
                                           "vuole copiarlo nella cartella dei dati %3 per aprirlo? "
                                           "Il diario nella cartella del programma resta com'è.")
                                .arg(name, native(program), native(dataFolder))))
        return false;
    // The message is shown whether or not the copy succeeded; only copied decides whether to go
    // on.
    const DiaryImport::Outcome copy = DiaryImport::copyIn(program, dataFolder, name);
    if (!copy.message.isEmpty())
        Msg::warning(this, copy.message);
    if (!copy.copied)
        return false;
    // The copy is the listed diary from now on, and the one selected.
    listDiaries();
    // The list was rebuilt, so the copy is looked up again by its name; if the entry found is
    // still marked as program-folder, the step does not go on.
    const auto found = lstFiles->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    lstFiles->setCurrentItem(found.first());
    found.first()->setSelected(true);
    return !found.first()->data(kInProgramFolder).toBool();
}

// Spontaneous show events come from the window system, such as a restore from the task bar; only a
// show the program asks for relists and focuses the list.
void TfrmApriArchivio::showEvent(QShowEvent *e) {
    // A window restored from the task bar keeps its list and selection.
    if (!e->spontaneous()) {
        listDiaries();
        lstFiles->setFocus();
    }
    QWidget::showEvent(e);
}

// diaryPicked() decides from the count and whether the current entry is really selected; the copy
// step follows only after that check.
void TfrmApriArchivio::btnApriClick() {
    if (!diaryPicked(this, lstFiles->count(),
                     lstFiles->currentItem() && lstFiles->currentItem()->isSelected()))
        return;
    if (!selectedIsUsable(true))
        return;
    // A conflict copy beside it holds cards saved on another device: merged
    // first, they are in the diary that opens.
    const QString listed = lstFiles->currentItem()->text();
    const QList<ConflictCopies::Copy> copies =
        ConflictCopies::ofDiary(ProgramFolder::path(), listed.chopped(4));
    if (!copies.isEmpty()) {
        // With three copies this gives " e altre 2"; the message names only the first copy.
        const QString more =
            copies.size() > 1 ? QStringLiteral(" e altre %1").arg(copies.size() - 1) : QString();
        switch (Msg::ask(this, QStringLiteral("Accanto al diario \"%1\" c'è una copia in "
                                              "conflitto (%2%3), lasciata da un programma di "
                                              "sincronizzazione quando il diario è stato "
                                              "cambiato su due dispositivi.\r\n\r\nSi vuole "
                                              "unirla ora al diario? Sì mostra l'unione, No apre "
                                              "il diario com'è, Annulla resta qui.")
                                   .arg(listed, copies.first().description(), more))) {
        // Merging the first copy returns without opening: the window stays, relisted, and the user
        // presses Apri again.
        case Msg::Answer::Yes:
            mergeConflictCopy(listed.chopped(4), 0);
            return;
        case Msg::Answer::No:
            break;
        default:
            return;
        }
    }
    // The path is built before closing; closeEvent() builds it again from the current entry.
    lblFile->setText(ProgramFolder::path() + Formats::trim(lstFiles->currentItem()->text()));
    // The destination must be set before close(), since closeEvent() reads it to emit diaryChosen.
    setLeaving(Leaving::ToWorkspace);
    close();
}

void TfrmApriArchivio::btnAnnullaClick() { close(); }

void TfrmApriArchivio::btnEliminaClick() {
    if (lstFiles->count() == 0) {
        Msg::warning(this, "Attenzione: l'elenco non contiene nessun diario.");
        return;
    }
    if (!lstFiles->currentItem() || !lstFiles->currentItem()->isSelected()) {
        Msg::warning(this, "Attenzione: selezionare dall'elenco il diario da eliminare prima di "
                           "premere il pulsante del cestino.");
        return;
    }
    if (!selectedIsUsable(false))
        return;
    if (!Msg::confirm(this, QString::fromUtf8("Si sta per eliminare il diario selezionato. Si "
                                              "ricorda che il file eliminato non potrà essere "
                                              "recuperato.\r\n\r\nSi conferma "
                                              "l'eliminazione dell'archivio?")))
        return;
    // The listed name as it is: trimming it could name another file.
    const QString name = lstFiles->currentItem()->text();
    lblFile->setText(ProgramFolder::path() + name);
    // Only the diary file goes; its subject data file stays. A deletion that
    // failed is said so: reporting it as done would leave the user believing
    // a diary is gone that is still there.
    SafeIo::Problem why = SafeIo::Problem::None;
    // why is filled only when the removal fails, and tells a lock apart from any other failure.
    if (DiaryFiles::removeListed(ProgramFolder::path(), name, &why))
        Msg::information(this, QString::fromUtf8("Il diario è stato eliminato con successo."));
    else if (why == SafeIo::Problem::Locked)
        Msg::warning(this, QString::fromUtf8("Attenzione: il diario \"%1\" è in uso da un'altra "
                                             "postazione e non è stato eliminato. Riprovare fra "
                                             "qualche istante.")
                               .arg(name));
    else
        Msg::warning(this, QString::fromUtf8("Attenzione: non è stato possibile eliminare il "
                                             "diario selezionato.\r\n\r\nAccertarsi di "
                                             "possedere i privilegi di scrittura nella cartella "
                                             "di installazione del programma."));
    // Relisting also resets the destination to the start window; lblFile is cleared afterwards
    // because listing had set it to the folder.
    listDiaries();
    lblFile->clear();
}

void TfrmApriArchivio::btnRipristinaClick() {
    QListWidgetItem *item = lstFiles->currentItem();
    if (!item || !item->isSelected()) {
        Msg::warning(this, "Attenzione: selezionare dall'elenco il diario da ripristinare prima "
                           "di premere il pulsante Ripristina.");
        return;
    }
    if (!selectedIsUsable(false))
        return;
    // The base name drops only the last suffix: "rossi.dia" gives "rossi".
    const QFileInfo fi(ProgramFolder::path() + item->text());
    const QString folder = ProgramFolder::path(), name = fi.completeBaseName();
    // Backups are looked up only for a ".dia" suffix; any other file gets an empty list and the
    // "no backups" message.
    const QStringList copies =
        fi.suffix() == QLatin1String("dia") ? Backups::list(folder, name) : QStringList();
    if (copies.isEmpty()) {
        Msg::warning(
            this,
            QStringLiteral("Non ci sono copie di sicurezza del diario \"%1\".").arg(item->text()));
        return;
    }
    bool ok = false;
    // Not editable, so only one of the listed backups can be picked; the first is offered by
    // default.
    const QString copy = QInputDialog::getItem(
        this, QStringLiteral(" Nutrevo - Ripristino"),
        QStringLiteral("Copia da ripristinare (data del salvataggio):"), copies, 0, false, &ok);
    if (!ok || !Msg::confirm(this, QStringLiteral("Il diario \"%1\" sarà sostituito dalla copia "
                                                  "del %2; il diario attuale resta tra le copie "
                                                  "di sicurezza.\r\n\r\nSi conferma il "
                                                  "ripristino?")
                                       .arg(item->text(), copy)))
        return;
    // The current time is passed along with the chosen copy; an empty result means the restore
    // went through.
    const QString problem = Backups::restore(folder, name, copy, QDateTime::currentDateTime());
    if (problem.isEmpty())
        Msg::information(
            this, QStringLiteral("Il diario è stato ripristinato dalla copia del %1.").arg(copy));
    else
        Msg::warning(this, problem);
}

// Returns the diary name without its extension, or an empty string after a warning; unlike
// opening, a program-folder diary is not copied here.
QString TfrmApriArchivio::selectedForMerge(const QString &command) {
    QListWidgetItem *item = lstFiles->currentItem();
    if (!item || !item->isSelected()) {
        Msg::warning(this, QStringLiteral("Attenzione: selezionare dall'elenco il diario in cui "
                                          "portare le schede prima di premere il pulsante %1.")
                               .arg(command));
        return {};
    }
    if (item->data(kInProgramFolder).toBool()) {
        Msg::warning(this, QStringLiteral("Attenzione: il diario \"%1\" si trova nella cartella "
                                          "del programma %2, che non si può scrivere. Aprirlo una "
                                          "volta ne fa una copia nella cartella dei dati, in cui "
                                          "si possono poi portare le schede.")
                               .arg(item->text(), native(ProgramFolder::installPath())));
        return {};
    }
    return item->text().chopped(4);
}

// Returns whether the user completed the merge in the dialog. The wait cursor lives only in the
// inner block, so it is gone before a warning or the dialog appears.
bool TfrmApriArchivio::mergeInto(const QString &name, const Merge::Other &other,
                                 const QString &label) {
    Merge::Session session;
    QString problem;
    bool compared = false;
    {
        const WaitCursor wait;
        compared = session.compare(ProgramFolder::path(), name, other, &problem);
    }
    if (!compared) {
        Msg::warning(this, problem);
        return false;
    }
    // Modal: exec() returns when the dialog closes, and merged() then reports its result.
    TfrmUnisci merge(session, label, this);
    merge.exec();
    return merge.merged();
}

// The copies are listed again, so an index that no longer exists after the folder changed does
// nothing.
void TfrmApriArchivio::mergeConflictCopy(const QString &name, int copy) {
    const QString folder = ProgramFolder::path();
    const QList<ConflictCopies::Copy> copies = ConflictCopies::ofDiary(folder, name);
    if (copy >= copies.size())
        return;
    const ConflictCopies::Copy &c = copies[copy];
    // The diary file of the copy (empty when it has none), no cards, and the path without
    // extension of its subject side, the same form btnUnisciClick passes.
    const Merge::Other other{c.diaryFile().isEmpty() ? QString() : folder + c.diaryFile(),
                             {},
                             folder + c.diary + c.marker};
    // Each of the copy's files is put aside after a merge; a failure on one is warned and the
    // others are still tried.
    if (mergeInto(name, other, QStringLiteral("copia in conflitto (%1)").arg(c.description()))) {
        // Merged: kept with the diary's copies, never deleted.
        for (const QString &f : c.files)
            if (const QString problem = Backups::putAside(folder, name, f); !problem.isEmpty())
                Msg::warning(this, problem);
    }
    // The list is rebuilt whether or not the merge was completed.
    listDiaries();
    selectDiary(name + QStringLiteral(".dia"));
}

// With conflict copies the choices are the copies in order followed by "Un altro file…": with two
// copies, index 2 is the last entry and falls through to the file chooser.
void TfrmApriArchivio::btnUnisciClick() {
    const QString name = selectedForMerge(QStringLiteral("Unisci diario"));
    if (name.isEmpty())
        return;
    const QString listed = lstFiles->currentItem()->text();
    const QList<ConflictCopies::Copy> copies = ConflictCopies::ofDiary(ProgramFolder::path(), name);
    if (!copies.isEmpty()) {
        QStringList choices;
        for (const ConflictCopies::Copy &c : copies)
            choices << QStringLiteral("Copia in conflitto: %1").arg(c.description());
        choices << QStringLiteral("Un altro file…");
        bool ok = false;
        const QString pick = QInputDialog::getItem(
            this, QStringLiteral(" Nutrevo - Unisci diario"),
            QStringLiteral("Che cosa unire al diario \"%1\":").arg(listed), choices, 0, false, &ok);
        if (!ok)
            return;
        if (const qsizetype i = choices.indexOf(pick); i >= 0 && i < copies.size()) {
            mergeConflictCopy(name, int(i));
            return;
        }
    }
    const QString file = Msg::chooseFile(
        this, QStringLiteral("Scegli il diario da unire a \"%1\"").arg(listed), QDir::homePath(),
        QStringLiteral("Diari di Nutrevo (*.dia);;Tutti i file (*)"));
    if (file.isEmpty())
        return;
    // Its subject file is the one beside it, named as the workspace names it.
    const bool diary = file.endsWith(QStringLiteral(".dia"), Qt::CaseInsensitive);
    // The merge result is not used here: the list is rebuilt and the diary reselected either way.
    mergeInto(name, Merge::Other{file, {}, diary ? file.chopped(4) : QString()}, native(file));
    listDiaries();
    selectDiary(listed);
}

void TfrmApriArchivio::btnImportaClick() {
    const QString name = selectedForMerge(QStringLiteral("Importa da foglio"));
    if (name.isEmpty())
        return;
    const QString listed = lstFiles->currentItem()->text();
    const QString file = Msg::chooseFile(
        this, QStringLiteral("Scegli il foglio da importare in \"%1\"").arg(listed),
        QDir::homePath(),
        QStringLiteral("Fogli elettronici (*.csv *.xls *.txt *.htm *.html);;Tutti i file (*)"));
    if (file.isEmpty())
        return;
    // The subject's data fill the columns a sheet lacks, as the workspace
    // fills every new card.
    TScheda defaults;
    // The subject's values are read from the ini file beside the diary; keys() and the values
    // share their order, so entry i fills the field of key i.
    const DatiPersonali::Values subject =
        DatiPersonali::load(ProgramFolder::path() + name + QStringLiteral(".ini")).value;
    for (std::size_t i = 0; i < subject.size(); ++i)
        defaults[DatiPersonali::keys()[i].field] = subject[i];
    SheetImport::Sheet sheet;
    QString problem;
    bool read = false;
    {
        const WaitCursor wait;
        // read() fills sheet, filling missing columns from defaults; on false, problem says why.
        read = SheetImport::read(file, sheet, &problem, defaults);
    }
    if (!read) {
        Msg::warning(this, problem);
        return;
    }
    TfrmImportaFoglio preview(sheet, file, this);
    // Only an accepted preview goes on to the merge; cancelling leaves the diary and the list
    // untouched.
    if (preview.exec() != QDialog::Accepted)
        return;
    // A sheet gives only cards: no diary file and no subject path.
    mergeInto(name, Merge::Other{{}, sheet.cards, {}},
              QStringLiteral("foglio %1").arg(native(file)));
    listDiaries();
    selectDiary(listed);
}

void TfrmApriArchivio::imgGuidaClick() { showHelp(this, HelpTopic::Diaries); }

// Accepted in every case; with the workspace as destination but no current entry, no signal is
// emitted.
void TfrmApriArchivio::closeEvent(QCloseEvent *e) {
    // The window only hides; the hand-off below decides what is shown next.
    e->accept();
    if (leaving_ == Leaving::ToStart) {
        emit backToStart();
    } else if (lstFiles->currentItem()) {
        const QString t = lstFiles->currentItem()->text();
        lblFile->setText(ProgramFolder::path() + Formats::trim(t));
        // choose() turns the listed entry into the diary path, name and ini path, in the order
        // DiarySession::setDiary takes them.
        const DiaryList::Chosen chosen = DiaryList::choose(ProgramFolder::path(), t);
        emit diaryChosen(chosen.diaryPath, chosen.name, chosen.iniPath);
    }
}
