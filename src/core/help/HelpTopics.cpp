/*
 * Supplies the built-in Italian help text for each help topic. One function in the anonymous
 * namespace builds the paragraphs of each topic as a QStringList. HelpTopics::paragraphs chooses
 * among them with a switch, HelpTopics::title gives each topic's heading the same way, and
 * HelpTopics::body joins the paragraphs into one text with a blank line between them. No state is
 * kept: every call builds its list anew, so the functions can be called in any order and as often
 * as needed. Only the start topic reads an outside value, the initial password from Settings, and
 * it reuses the diary paragraphs between its own opening and closing paragraphs.
 */
#include "help/HelpTopics.h"

#include "Settings.h"
#include "storage/Formats.h"

namespace {
// Written once: the start topic repeats them unchanged.
QStringList diaryParagraphs() {
    // Each entry in this braced list is one paragraph, and the list order is the reading order,
    // since body() only joins them. The text names buttons, icons and shortcuts in quotes, such as
    // "Salva", Ctrl+S or Alt+1 to Alt+5, and these are plain literals. If a label or shortcut
    // changes in the interface, the matching words must be edited here by hand, and the Start
    // topic shows the edit too. Accented letters and symbols such as ★ and ⚠ are typed directly
    // into the literals, so the file must be saved in the encoding the compiler reads the source
    // in.
    return {
        QStringLiteral(
            "È possibile creare un numero illimitato di diari alimentari: nella schermata "
            "iniziale fare clic su \"Crea nuovo diario\", digitare il nome completo del nuovo "
            "diario nel campo di testo della finestra che si apre e confermare con il pulsante "
            "posto in fondo alla finestra."),
        QStringLiteral(
            "Ogni nuovo diario è un file con estensione DIA, salvato nella cartella del "
            "programma, e può contenere un numero illimitato di schede: una per ciascun giorno "
            "in cui si registrano il peso corporeo, gli alimenti assunti e l'attività fisica "
            "praticata."),
        QStringLiteral(
            "Si consiglia di assegnare a ogni diario un nome significativo, che contenga parole "
            "chiave come il tipo di dieta seguita e il nome della persona che la segue, ad "
            "esempio Dieta mediterranea - Mario Rossi."),
        QStringLiteral(
            "Dopo aver digitato il nome, premere \"Applica e chiudi\" per tornare alla "
            "schermata iniziale; fare quindi clic su \"Apri diario esistente\" per visualizzare "
            "l'elenco di tutti i diari, fare clic sul nome del diario e premere \"Apri "
            "archivio\"."),
        QStringLiteral(
            "L'icona del cestino elimina il diario selezionato nell'elenco. Attenzione: un "
            "diario eliminato non può più essere recuperato."),
        QStringLiteral(
            "Per inserire una nuova scheda premere \"Nuovo\", compilare i campi e archiviarla "
            "con \"Salva\"; in ogni scheda vanno indicati il cognome e nome, il peso rilevato e "
            "la data di rilevamento del peso."),
        QStringLiteral(
            "Ogni scheda contiene i dati personali del soggetto, il peso rilevato, la data di "
            "rilevamento, il peso obiettivo, gli alimenti assunti a colazione, spuntino, "
            "pranzo, merenda e cena, le proteine, i grassi e i carboidrati di ciascun pasto con "
            "le relative chilocalorie, il totale delle chilocalorie, l'attività fisica "
            "praticata e le note; al salvataggio il programma calcola il totale delle "
            "chilocalorie e la differenza fra il peso rilevato e il peso obiettivo."),
        QStringLiteral(
            "I dati personali del soggetto vengono memorizzati automaticamente alla chiusura "
            "della schermata di lavoro, così da non doverli digitare di nuovo a ogni scheda, e "
            "possono essere modificati in qualsiasi momento."),
        QStringLiteral(
            "Il pulsante \"I.M.C.\" calcola l'Indice di Massa Corporea in base al peso in kg, "
            "alla statura in cm e al sesso, e indica se il peso è nella norma oppure se la "
            "persona è sottopeso, sovrappeso od obesa."),
        QStringLiteral(
            "Il pulsante \"Trova\", con l'icona della lente d'ingrandimento, cerca le schede in "
            "archivio; con un doppio clic su una voce dell'elenco la scheda corrispondente "
            "viene richiamata nella schermata di lavoro."),
        QStringLiteral(
            "Per modificare una scheda già archiviata, richiamarla nella schermata di lavoro "
            "con la ricerca oppure con le frecce per la scheda precedente, successiva, prima e "
            "ultima, apportare le modifiche e premere \"Salva\"."),
        QStringLiteral(
            "Prima di mostrare un'altra scheda, di prepararne una nuova o di chiudere la "
            "schermata, se la scheda mostrata contiene modifiche non salvate il programma "
            "chiede se salvarle: Sì le salva, No le abbandona, Annulla resta sulla scheda. Il "
            "peso rilevato e il peso obiettivo accettano due decimali dopo la virgola, ad "
            "esempio 82,5."),
        QStringLiteral(
            "Il comando \"Elimina scheda\", con l'icona del cestino, toglie dal diario la "
            "scheda mostrata dopo averne chiesto conferma; la scheda eliminata non può essere "
            "recuperata. Tasti rapidi: Ctrl+S salva, Ctrl+N nuova scheda, PagSu e PagGiù scheda "
            "precedente e successiva, Ctrl+Inizio e Ctrl+Fine prima e ultima scheda, Ctrl+F "
            "trova, Ctrl+P stampa la scheda, Ctrl+Maiusc+P stampa il diario, Ctrl+E esporta, "
            "Ctrl+I calcola l'I.M.C., Ctrl+L apre il piano alimentare, F1 guida, "
            "Ctrl+Maiusc+Canc elimina la scheda, Ctrl+W esce. Alt+0 porta al peso rilevato, "
            "Alt+1 ad Alt+5 agli alimenti dei cinque pasti, dalla colazione alla cena. Invio "
            "su un pulsante evidenziato lo preme."),
        QStringLiteral(
            "Appositi pulsanti permettono di stampare la singola scheda giornaliera oppure "
            "l'elenco riepilogativo dei dati di tutte le schede del diario."),
        QStringLiteral(
            "Il diario può essere esportato in un file di foglio elettronico, per condividerlo "
            "con chi non possiede il programma: il file si apre con qualsiasi applicazione in "
            "grado di leggere i file XLS, come Open Office, Libre Office e Microsoft Office."),
        QStringLiteral(
            "Il pulsante \"Andamento\" (Ctrl+G) mostra in un grafico il peso di ogni giorno, "
            "la media degli ultimi 7 giorni e il peso obiettivo, e sotto le chilocalorie di "
            "ogni giorno con la loro media; si può scegliere il periodo (30 giorni, 90 giorni, "
            "un anno o tutto il diario) e accanto compare il riepilogo del periodo. Il grafico "
            "comprende solo le schede salvate che hanno una data valida e un peso; passando "
            "con il mouse su un punto se ne leggono i valori, con un doppio clic la sua scheda "
            "viene richiamata nella schermata di lavoro. \"Tabella\" mostra gli stessi dati "
            "come elenco, \"Salva immagine\" salva i grafici in un file PNG o PDF e "
            "\"Stampa\" li stampa con il riepilogo su un foglio A4."),
        QStringLiteral(
            "L'icona con forchetta e coltello accanto agli alimenti di ogni pasto (oppure Ctrl+K "
            "in uno dei campi del pasto) apre la tabella degli alimenti: si cerca un alimento "
            "digitando parte del nome, in italiano o in inglese, si indica la quantità in grammi "
            "o in porzioni e si preme \"Aggiungi al pasto\"; \"Applica\" aggiunge gli "
            "alimenti al testo del pasto e somma proteine, grassi, carboidrati e chilocalorie a "
            "quelli già indicati. Con \"Nuovo alimento\" si aggiungono alimenti personali, "
            "che compaiono per primi nella ricerca. Tab passa da un comando all'altro, Alt+A "
            "applica; chiudendo con alimenti aggiunti e non applicati il programma chiede se "
            "applicarli. Nulla viene archiviato finché non si salva la scheda. "
            "Per ogni riga del pasto in composizione e per il totale, \"Alimenti\" mostra "
            "anche fibre, zuccheri, grassi saturi e sale in grammi (il sale è il sodio per "
            "2,5); un alimento per cui la tabella non dà un valore mostra \"–\", e il totale "
            "lo dice \"parziale\". \"Salva come ricetta\" (Alt+S) conserva le righe come "
            "ricetta personale, con un nome e il numero delle porzioni: la ricetta si trova "
            "nella ricerca come ogni alimento (★), per porzione (\"1 porzione\") o in grammi. "
            "Scelta nell'elenco, \"Modifica\" riporta i suoi ingredienti nel pasto in "
            "composizione: cambiati i grammi, \"Salva come ricetta\" con lo stesso nome la "
            "sostituisce e i suoi valori vengono ricalcolati. \"Elimina\" toglie una ricetta; "
            "un alimento usato da una ricetta non si può eliminare."),
        QStringLiteral(
            "Un pasto composto con la tabella degli alimenti viene ricordato con i suoi "
            "alimenti: riaprendo \"Alimenti\" su quel pasto, anche in una scheda salvata, "
            "ricompaiono le sue righe, e cambiandone una \"Applica\" rifà il testo e i valori "
            "del pasto. Un pasto scritto a mano resta com'è, e la finestra lo dice; un alimento "
            "che non è più nella tabella conserva i valori memorizzati ed è segnato con ⚠. "
            "\"Copia da…\" (Ctrl+Maiusc+C) copia nella scheda corrente i pasti di un'altra "
            "scheda: si sceglie una delle ultime 14 schede, o un altro giorno dal calendario, "
            "e quali dei cinque pasti copiare (tutti, se non si cambia nulla). \"Ripeti ieri\" "
            "(Ctrl+R) copia in un colpo i cinque pasti della scheda del giorno precedente. Si "
            "copiano testo, valori e alimenti ricordati, e il totale delle chilocalorie viene "
            "ricalcolato; se un pasto della scheda corrente contiene già qualcosa il programma "
            "chiede se sostituirlo (Sì lo sostituisce, No lo lascia e copia gli altri, Annulla "
            "non copia nulla). Nulla viene archiviato finché non si salva la scheda."),
        QStringLiteral(
            "Quando almeno un pasto della scheda è composto con \"Alimenti\", sotto i pasti, "
            "accanto all'attività fisica, compaiono fibre, zuccheri, grassi saturi e sale del "
            "giorno (il sale è il sodio per 2,5), presi dalla tabella degli alimenti. Se un "
            "pasto è scritto a mano la riga aggiunge \"solo i pasti composti con Alimenti\", "
            "perché di quel pasto la scheda conosce solo proteine, grassi, carboidrati e "
            "chilocalorie; \"alcuni alimenti senza dati\" avverte che la tabella non ha uno "
            "di questi valori per qualche alimento. Un pasto cambiato a mano dopo "
            "\"Applica\" vale come scritto a mano. La stessa riga si stampa sotto il totale "
            "della scheda, e la tabella della finestra \"Andamento\" ha le stesse quattro "
            "colonne per ogni giorno (vuote nei giorni senza pasti composti; un asterisco "
            "segna le cifre parziali)."),
    };
}

// Builds the Start topic in three parts joined with operator+, which keeps their order. The parts
// are one opening paragraph, every paragraph from diaryParagraphs, and four closing paragraphs on
// use over a local network with daily backups, the access password, running from a USB stick, and
// a closing remark. With the thirteen-plus diary paragraphs in the middle, the password paragraph
// comes near the end, not near the top of the text.
QStringList startParagraphs() {
    // The constant is taken as UTF-8 bytes, turned into a QString and passed through Formats::trim
    // before use. The start text therefore shows the value as that helper leaves it, not the raw
    // constant. The value is read on every call, so a change to the constant needs no edit here.
    const QString password = Formats::trim(QString::fromUtf8(Settings::kInitialPassword));
    // The opening paragraph is wrapped in its own QStringList so that operator+ can join it to the
    // list from diaryParagraphs. The password paragraph gets the value through QString::arg, which
    // replaces its %1 marker. The escaped quotes around %1 appear in the text as real quotes
    // around the password, matching the words "senza le virgolette" (without the quotes) that
    // follow.
    return QStringList{QStringLiteral(
               "Nutrevo è il software pensato per chi segue una dieta: permette di tenere uno o "
               "più diari alimentari, per sé o per altre persone, registrando ogni giorno il "
               "peso corporeo e le calorie di ciascun pasto con tutti gli alimenti assunti. "
               "Così si segue giorno per giorno l'effetto della dieta prescritta rispetto al "
               "peso obiettivo, si verifica se le calorie assunte e l'attività fisica "
               "praticata sono adeguate e si può stampare il diario in qualsiasi momento per "
               "mostrarlo al proprio specialista.")} +
           diaryParagraphs() +
           QStringList{
               QStringLiteral(
                   "Il programma può essere utilizzato anche in una rete locale, per condividere "
                   "i diari fra più postazioni di lavoro, avviandolo da una cartella condivisa: "
                   "due postazioni possono salvare schede nello stesso diario senza perderne "
                   "nessuna, e se una scheda aperta è stata modificata da un'altra postazione il "
                   "programma lo segnala prima di sovrascriverla; una scheda spostata perché "
                   "un'altra postazione ne ha eliminata una precedente viene ritrovata al suo "
                   "nuovo posto. Ogni giorno, alla prima apertura di un diario, il programma ne "
                   "fa anche una copia di sicurezza nella cartella Backup, mentre si lavora e "
                   "solo se il diario è cambiato dall'ultima copia (restano le ultime 14), che il "
                   "pulsante \"Ripristina\" della finestra di apertura rimette al suo posto."),
               QStringLiteral(
                   "L'accesso al programma è protetto da una password, che si può cambiare in "
                   "qualsiasi momento con il pulsante \"Cambia password\" della finestra di "
                   "accesso. Per il primo accesso la password è \"%1\", da digitare senza le "
                   "virgolette; si consiglia di cambiarla subito dopo.")
                   .arg(password),
               QStringLiteral(
                   "Il programma funziona anche da una chiavetta USB: basta copiare la cartella "
                   "del programma sulla chiavetta e avviare l'applicazione da lì. Copiare la "
                   "cartella del programma su un dispositivo esterno è anche il modo più rapido "
                   "per fare una copia di sicurezza di tutti i diari."),
               QStringLiteral(
                   "Nutrevo registra in ordine di tempo l'andamento di una dieta, così che uno "
                   "specialista possa esaminarlo in qualsiasi momento, e si impara a usarlo in "
                   "pochissimo tempo."),
           };
}

// Three short paragraphs for the export topic: what the command does, how to start it from the
// data grid, and saving the opened file under any name. One diary paragraph also describes the
// same XLS export, so a change to the export should be reflected in both places.
QStringList exportParagraphs() {
    // The steps are in the order a user follows them. The last paragraph assumes the file was
    // opened after answering yes to the question described in the second paragraph.
    return {
        QStringLiteral(
            "Il comando \"Esporta archivio\" esporta il diario alimentare in un file di foglio "
            "elettronico, che si apre con qualsiasi software in grado di leggere i file XLS, "
            "come Open Office, Libre Office e Microsoft Office."),
        QStringLiteral(
            "Nella finestra con la griglia dei dati fare clic sull'icona del foglio "
            "elettronico: il programma scrive subito un file XLS con le schede del diario, che "
            "si apre immediatamente se si risponde di sì alla domanda che segue."),
        QStringLiteral(
            "Il file aperto può quindi essere salvato sul disco rigido con un nome qualsiasi."),
    };
}
// Five paragraphs for the patient overview window. They cover the columns of the table, how the
// pace and the forecast day are derived, sorting, search and the inactivity warnings, opening a
// diary and refreshing, and printing, export and the files the window keeps beside the diaries.
QStringList patientParagraphs() {
    // The figures quoted here are plain literals, not read from the code that applies them. They
    // are the 7 and 30 day windows, the 0,05 kg a week floor for the forecast, and the 7, 14 or 30
    // day warnings. The file names Pazienti.xls, Pazienti_cache.txt and Pazienti_impostazioni.txt
    // are literals too. If any of these rules or names changes, this text has to be updated by
    // hand to stay true.
    return {
        QStringLiteral(
            "La finestra \"Pazienti\", che si apre dalla schermata iniziale (anche con Ctrl+P), "
            "mostra in una sola tabella tutti i diari della cartella, uno per riga: il paziente "
            "dell'ultima scheda, la data dell'ultima scheda e i giorni trascorsi, l'ultimo peso "
            "con il peso obiettivo e la distanza, la variazione dalla prima pesata e negli "
            "ultimi 30 giorni, il ritmo in kg a settimana, l'I.M.C. con la sua categoria, i "
            "giorni registrati negli ultimi 7 e 30 giorni, le chilocalorie medie degli ultimi 7 "
            "giorni con una scheda e il giorno in cui, a questo ritmo, si raggiunge il peso "
            "obiettivo."),
        QStringLiteral(
            "Il ritmo è calcolato sulla media mobile di 7 giorni degli ultimi 30 giorni, la "
            "stessa che mostra la finestra \"Andamento\"; il giorno previsto manca quando il "
            "peso si allontana dall'obiettivo o il ritmo è inferiore a 0,05 kg a settimana. "
            "L'I.M.C. usa la statura e il sesso dei dati personali del diario."),
        QStringLiteral(
            "Un clic sull'intestazione di una colonna ordina le righe, come la scelta \"Ordina "
            "per\"; il campo \"Cerca\" lascia solo i diari il cui nome o paziente contiene le "
            "parole digitate. Chi non registra schede da più di 7, 14 o 30 giorni, a scelta, è "
            "segnalato con (!) accanto ai giorni e con la riga in grassetto; \"Mostra solo "
            "questi\" nasconde gli altri."),
        QStringLiteral(
            "Invio o un doppio clic su una riga apre il diario nella schermata di lavoro; alla "
            "sua chiusura si torna a questa finestra con la riga aggiornata. \"Aggiorna\" (F5) "
            "legge di nuovo la cartella, come avviene ogni volta che la finestra torna in primo "
            "piano. Un diario che non si può leggere resta nell'elenco con il motivo al posto "
            "dei dati."),
        QStringLiteral(
            "\"Stampa\" stampa la tabella come è mostrata su fogli A4 orizzontali; \"Esporta\" "
            "la salva nel foglio elettronico Pazienti.xls della cartella dei diari. Per aprirsi "
            "più in fretta la finestra conserva un riepilogo di ogni diario nel file "
            "Pazienti_cache.txt e rilegge solo i diari cambiati; le scelte della finestra "
            "restano nel file Pazienti_impostazioni.txt."),
    };
}
// Where the initial password is written, never the password itself: this
// window is the one that guards the diaries.
QStringList loginParagraphs() {
    // Three paragraphs: how to type the password (letters a to z in either case, surrounding
    // spaces ignored), where the initial one can be found, and the advice to change it at once.
    // The guide chapter number and title and the file names Guida.pdf and README.md are literals.
    // Renumbering the guide or renaming those files leaves this text pointing at the wrong place.
    return {
        QStringLiteral(
            "L'accesso ai diari alimentari è protetto da una password: digitarla nel campo "
            "e premere OK oppure il tasto Invio. Le lettere dalla a alla z possono essere "
            "digitate indifferentemente maiuscole o minuscole; gli spazi prima e dopo la "
            "password non contano."),
        QStringLiteral(
            "Al primo accesso vale la password iniziale del programma. È scritta nella guida "
            "completa, al capitolo 3 \"Primo accesso e password\", che si apre con il "
            "collegamento \"Visualizza guida in formato PDF\" qui sotto (il file Guida.pdf "
            "della cartella del programma), e nel file README.md della cartella del "
            "programma."),
        QStringLiteral(
            "La password iniziale è scritta nella guida e quindi nota a chiunque: per "
            "proteggere davvero i diari va cambiata subito dopo il primo accesso. Premere "
            "\"Cambia password\" in questa finestra, digitare la vecchia password e due volte "
            "la nuova, quindi premere OK."),
    };
}
// Eight paragraphs for the meal plan window, in the order a user meets it. They cover what a plan
// holds, macronutrients in grams or percent, validity dates and per-weekday plans, the "Calcola"
// proposal, saving and conflicts, how the work screen and Andamento show the plan, printing the
// plan, and the visit report.
QStringList planParagraphs() {
    // The numbers given here let a user check the program by hand. For the gram and percent
    // conversion, 100 g of protein is 100 × 4 = 400 kcal, which on a 2000 kcal day is 20 %. For
    // the resting rate, a 70 kg, 170 cm, 40-year-old man gets 10 × 70 + 6,25 × 170 − 5 × 40 + 5 =
    // 700 + 1062,5 − 200 + 5 = 1567,5 kcal before the activity factor and the deficit. The three
    // status signs are written as universal character names, which do not depend on the source
    // file's encoding.
    return {
        QStringLiteral(
            "La finestra \"Piano alimentare\" raccoglie la prescrizione del dietologo per il "
            "diario: le chilocalorie al giorno, le proteine, i grassi e i carboidrati, e la "
            "quota di ciascuno dei cinque pasti. Si apre dalla schermata di lavoro con "
            "\"Piano\" (Ctrl+L), per il diario aperto, oppure dalla finestra Pazienti con "
            "PIANO, per il diario della riga scelta. Il piano è conservato in un file con "
            "estensione PIANO accanto al diario, va nelle sue copie di sicurezza e viene "
            "eliminato insieme al diario."),
        QStringLiteral(
            "Proteine, grassi e carboidrati si indicano in grammi oppure in percentuale delle "
            "chilocalorie del giorno (4 kcal per grammo di proteine e di carboidrati, 9 per "
            "grammo di grassi): scrivendo in una colonna l'altra si aggiorna da sé, e cambiando "
            "le chilocalorie resta fermo il valore scritto. Insieme non possono superare le "
            "chilocalorie del giorno. Le quote dei cinque pasti, in percentuale, devono fare "
            "100; le chilocalorie al giorno devono essere più di 0 e al massimo 10000."),
        QStringLiteral(
            "Ogni prescrizione vale dalla sua data (\"Valida dal\") fino alla successiva: "
            "\"Nuova\" ne aggiunge una, copiata da quella mostrata, e le schede dei giorni "
            "precedenti restano giudicate con il piano di allora. La data non può essere "
            "precedente alla prima scheda del diario. Spuntando \"Piano diverso per giorno "
            "della settimana\" si indica un piano per ogni giorno, per esempio per i giorni di "
            "allenamento; \"Copia negli altri giorni\" copia quello mostrato in tutti gli "
            "altri."),
        QStringLiteral(
            "\"Calcola\" propone le chilocalorie al giorno con la formula di Mifflin-St Jeor: "
            "il metabolismo a riposo (10 × peso in kg + 6,25 × statura in cm - 5 × età in anni, "
            "+ 5 per un uomo, - 161 per una donna) per il fattore del livello di attività fisica "
            "scelto, meno il deficit indicato. Usa il sesso, la data di nascita e la statura "
            "dei dati personali del diario e l'ultimo peso registrato nelle schede; se un dato "
            "manca "
            "lo dice, e sotto i 18 o sopra i 100 anni non propone nulla, perché la formula vale "
            "per gli adulti. \"Usa il valore\" mette la proposta nelle chilocalorie del "
            "piano."),
        QStringLiteral(
            "Nulla viene scritto finché non si preme \"Salva\"; chiudendo la finestra con "
            "modifiche non salvate il programma chiede se salvarle. Se nel frattempo un'altra "
            "postazione ha cambiato il piano, il salvataggio non avviene e il programma lo "
            "dice. Un file del piano danneggiato viene segnalato e non impedisce di aprire il "
            "diario; salvando un piano nuovo, il file danneggiato resta accanto al diario con "
            "un nome che finisce in .scartato-1."),
        QStringLiteral(
            "Con un piano, la schermata di lavoro mostra accanto alle chilocalorie di ogni "
            "pasto la quota del piano, e sotto i pasti le chilocalorie, le proteine, i grassi "
            "e i carboidrati del giorno rispetto al piano, con quanto rimane o di quanto si è "
            "oltre; i valori seguono i campi mentre si scrive. Entro il 10 % in più o in meno "
            "compare il segno \u2713 \"nel piano\", altrimenti \u25BC \"sotto\" o \u25B2 "
            "\"oltre\". Nella finestra Andamento il piano è la linea verde a gradini del "
            "grafico delle chilocalorie, e il riepilogo conta i giorni nel piano fra quelli "
            "con una scheda. Un diario senza piano si mostra come sempre."),
        QStringLiteral(
            "\"Stampa piano\" (Alt+M) stampa su una pagina A4, su carta o in un file PDF, la "
            "prescrizione salvata in vigore oggi: per ogni pasto la quota, le chilocalorie e i "
            "grammi di proteine, grassi e carboidrati, e il totale del giorno; con un piano "
            "diverso per giorno della settimana, una tabella per ogni piano con i suoi giorni. "
            "Si stampa sempre il piano salvato: con modifiche non salvate il programma chiede "
            "prima se salvarle."),
        QStringLiteral(
            "\"Resoconto\" (Alt+O) stampa il resoconto di un periodo per la visita: il grafico "
            "del peso con la media mobile di 7 giorni e l'obiettivo, la variazione del peso e "
            "il ritmo in kg a settimana, i giorni con una scheda, le medie al giorno di "
            "chilocalorie, proteine, grassi e carboidrati rispetto al piano, i giorni nel piano "
            "e le note delle schede, su una o due pagine. Il periodo parte dal giorno dopo il "
            "resoconto precedente (la prima volta dalla prima scheda) e arriva a oggi; la sua "
            "fine viene ricordata nel file nome.resoconto accanto al diario."),
    };
}
// Five paragraphs on bringing records in from elsewhere. They cover the merge button, the
// side-by-side merge window and its three choices per conflict, what "Applica" writes and when it
// refuses, conflicting copies left by folder sync programs, and import from CSV or the program's
// own spreadsheet.
QStringList mergeParagraphs() {
    // The CSV rules stated here are what a user relies on when preparing a file by hand. They are:
    // a header row of column names in Italian or English, semicolon, comma or tab separators,
    // dates as gg/mm/aaaa, and a comma or point as the decimal mark. They are only text, so they
    // must be kept in step with the importer whenever its accepted forms change.
    return {
        QStringLiteral(
            "Il pulsante \"Unisci diario…\" della finestra di apertura porta nel diario "
            "selezionato le schede di un'altra copia dello stesso diario, ad esempio quella "
            "compilata a casa e portata in studio su una chiavetta USB o ricevuta per posta "
            "elettronica: si sceglie il file e il programma confronta i due diari scheda per "
            "scheda prima di scrivere qualsiasi cosa."),
        QStringLiteral(
            "La finestra \"Unisci diario\" elenca le schede che ci sono solo nell'altro file, che "
            "vengono aggiunte, e quelle della stessa data con campi diversi, in conflitto, "
            "mostrate una accanto all'altra con i campi diversi in giallo. Per ogni conflitto si "
            "sceglie se tenere la scheda di questo diario, prendere quella dell'altro file o "
            "tenerle entrambe; le schede uguali restano come sono. Allo stesso modo si uniscono "
            "i dati personali del soggetto, le prescrizioni del piano alimentare (una per data) "
            "e i pasti ricordati con i loro alimenti."),
        QStringLiteral(
            "\"Applica\" fa prima una copia di sicurezza del diario nella cartella Backup, poi "
            "scrive in un solo passo il diario unito, con le schede in ordine di data (una "
            "scheda senza data resta dopo quella che seguiva); \"Annulla\" non scrive nulla. Un "
            "diario in uso su un'altra postazione non viene toccato: basta riprovare fra "
            "qualche istante."),
        QStringLiteral(
            "Chi tiene i diari in una cartella sincronizzata (Syncthing, Nextcloud, ownCloud, "
            "Dropbox) trova a volte una copia in conflitto, lasciata dal programma di "
            "sincronizzazione quando lo stesso diario è stato cambiato su due dispositivi: "
            "nell'elenco il diario è segnato con il simbolo di attenzione, e \"Unisci diario…\" "
            "o l'apertura del diario propongono di unire la copia; dopo l'unione la copia è "
            "spostata nella cartella Backup del diario."),
        QStringLiteral(
            "\"Importa da foglio…\" legge le schede da un file CSV o dal foglio elettronico "
            "esportato dal programma: la prima riga dà i nomi delle colonne (ad esempio Data, "
            "Peso, Colazione, Note, in italiano o in inglese), separate da punto e virgola, "
            "virgola o tabulazione; le date sono nella forma gg/mm/aaaa, i numeri con la virgola "
            "o il punto decimale. Un'anteprima mostra le prime righe e quelle rifiutate con il "
            "motivo; \"Avanti\" porta alla stessa finestra di unione."),
    };
}
} // namespace

// Maps each of the seven topics to its heading. The heading and the text from paragraphs() are
// chosen by the same enumerator, so a new topic needs a case in both switches, or its title and
// its body will not match.
QString HelpTopics::title(HelpTopic topic) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point to
    // a topic left out of this switch.
    switch (topic) {
    case HelpTopic::Start:
        return QStringLiteral("Uno sguardo a Nutrevo");
    case HelpTopic::Diaries:
        return QStringLiteral("Gestione diari alimentari");
    case HelpTopic::Export:
        return QStringLiteral("Esportazione diario alimentare in Microsoft Excel");
    case HelpTopic::Patients:
        return QStringLiteral("Panoramica dei pazienti");
    case HelpTopic::Login:
        return QStringLiteral("Accesso al programma");
    case HelpTopic::Plan:
        return QStringLiteral("Piano alimentare");
    case HelpTopic::Merge:
        return QStringLiteral("Unire e importare diari");
    }
    // Reached only for a value none of the cases match, such as an integer cast to HelpTopic. It
    // gives an empty heading rather than failing.
    return {};
}

// Dispatches to the builder for the topic. Both Start and Diaries reach diaryParagraphs, so the
// diary text appears in both topics from a single source.
QStringList HelpTopics::paragraphs(HelpTopic topic) {
    switch (topic) {
    case HelpTopic::Start:
        return startParagraphs();
    case HelpTopic::Diaries:
        return diaryParagraphs();
    case HelpTopic::Export:
        return exportParagraphs();
    case HelpTopic::Patients:
        return patientParagraphs();
    case HelpTopic::Login:
        return loginParagraphs();
    case HelpTopic::Plan:
        return planParagraphs();
    case HelpTopic::Merge:
        return mergeParagraphs();
    }
    // An unmatched value gives an empty list, and body() then joins it into an empty string.
    return {};
}

// The paragraphs are separated by two CR LF pairs, which puts a blank line between paragraphs, and
// nothing follows the last one. For n paragraphs there are n − 1 separators of four characters
// each. For example, the three export paragraphs become one string with two separators, eight
// characters between the texts.
QString HelpTopics::body(HelpTopic topic) {
    // A one-paragraph list comes back as that paragraph unchanged.
    return paragraphs(topic).join(QStringLiteral("\r\n\r\n"));
}
