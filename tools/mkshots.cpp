// Build tool: pictures of the main windows for the manual, taken from the real
// windows drawn offscreen, so the manual never shows a window that has changed.
//
//   mkshots <output folder>
//
// Writes <output folder>/<name>.png for every window of the table below; a new
// window needs one row there and an <img src="shots/<name>.png"> in the manual.
// Also writes the tables of the workspace commands as HTML pieces that the
// manual takes in where it says <!-- generato: <name>.html -->.

#include "access/Password.h"
#include "app/AppWindows.h"
#include "app/Avvio.h"
#include "diaries/ApriArchivio.h"
#include "diaries/CreaArchivio.h"
#include "diaries/Unisci.h"
#include "export/ExpDiario.h"
#include "foods/Alimenti.h"
#include "lists/RiepDiario.h"
#include "merge/MergeSession.h"
#include "patients/Pazienti.h"
#include "plan/MealPlan.h"
#include "plan/Piano.h"
#include "plan/PlanStore.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "storage/ProgramFolder.h"
#include "storage/Scheda.h"
#include "trend/Andamento.h"
#include "ui/Application.h"
#include "ui/MessageFunnel.h"
#include "workspace/Diario.h"
#include "workspace/Imc.h"
#include "workspace/WorkspaceCommands.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace {
const QString kDiary = QStringLiteral("Dieta mediterranea - Mario Rossi");

// The sample diary the pictures show: three days of a diet.
bool writeSampleDiary(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const char *days[][4] = {{"03/03/2025", "82", "10", "1950"},
                             {"04/03/2025", "81", "9", "1830"},
                             {"05/03/2025", "81", "9", "1790"}};
    for (const auto &day : days) {
        TScheda s;
        s[Scheda::Paziente] = QStringLiteral("Rossi Mario");
        s[Scheda::Sesso] = QStringLiteral("M");
        s[Scheda::DataNasc] = QStringLiteral("14/05/1970");
        s[Scheda::Statura] = QStringLiteral("178");
        s[Scheda::Recapito] = QStringLiteral("333 1234567");
        s[Scheda::Data] = QString::fromLatin1(day[0]);
        s[Scheda::Peso] = QString::fromLatin1(day[1]);
        s[Scheda::Obiettivo] = QStringLiteral("72");
        s[Scheda::Differenza] = QString::fromLatin1(day[2]);
        s[Scheda::Colazione] = QStringLiteral("caffè d'orzo, 30 g di fette biscottate, marmellata");
        s[Scheda::Spuntino] = QStringLiteral("una mela");
        s[Scheda::Pranzo] = QStringLiteral("80 g di pasta al pomodoro, insalata mista");
        s[Scheda::Merenda] = QStringLiteral("yogurt magro");
        s[Scheda::Cena] = QStringLiteral("150 g di merluzzo, zucchine, 50 g di pane");
        s[Scheda::ColKcal] = QStringLiteral("250");
        s[Scheda::SpuKcal] = QStringLiteral("80");
        s[Scheda::PraKcal] = QStringLiteral("650");
        s[Scheda::MerKcal] = QStringLiteral("90");
        s[Scheda::CenKcal] = QString::number(QString::fromLatin1(day[3]).toInt() - 1070);
        s[Scheda::TotKcal] = QString::fromLatin1(day[3]);
        s[Scheda::Attivita] = QStringLiteral("40 minuti di camminata veloce");
        s[Scheda::Note] = QStringLiteral("nessuna");
        f.write(s.toBytes());
    }
    return true;
}

// Four months of a diet for the trend window: a slow loss with the day-to-day
// swing of a real scale, a lower target from May, a few days without a card.
void writeTrendDiary(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (int d = 0; d < 120; ++d) {
        if (d % 7 == 3 || d % 11 == 5)
            continue;
        TScheda s;
        s[Scheda::Paziente] = QStringLiteral("Rossi Mario");
        s[Scheda::Data] = Formats::date(QDate(2025, 3, 2).addDays(d));
        const double kg = 86 - d * 0.06 + ((d * 37) % 11 - 5) * 0.12;
        s[Scheda::Peso] = QString::number(kg, 'f', 1).replace(u'.', u',');
        s[Scheda::Obiettivo] = d < 60 ? QStringLiteral("80") : QStringLiteral("78");
        s[Scheda::TotKcal] = QString::number(1650 + (d * 53) % 400);
        f.write(s.toBytes());
    }
}

// Diaries of a practice for the patients overview: a card most days up to
// `last`, the weight moving by `perDay`, and the subject file beside it.
void writePatient(const QString &folder, const QString &name, const QDate &last, double start,
                  double perDay, int target, const char *sex, const char *height) {
    QFile f(folder + QLatin1Char('/') + name + ".dia");
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (int d = 0; d < 90; ++d) {
        if (d % 6 == 4)
            continue;
        TScheda s;
        s[Scheda::Paziente] = name.section(QStringLiteral(" - "), -1);
        s[Scheda::Data] = Formats::date(last.addDays(d - 89));
        const double kg = start + d * perDay + ((d * 29) % 7 - 3) * 0.1;
        s[Scheda::Peso] = QString::number(kg, 'f', 1).replace(u'.', u',');
        s[Scheda::Obiettivo] = QString::number(target);
        s[Scheda::TotKcal] = QString::number(1600 + (d * 71) % 500);
        f.write(s.toBytes());
    }
    QFile ini(folder + QLatin1Char('/') + name + ".ini");
    if (ini.open(QIODevice::WriteOnly))
        ini.write(QByteArray("[Dati Personali]\r\nSesso=") + sex + "\r\nStatura=" + height +
                  "\r\n");
}

void click(QWidget *w, const char *name) {
    if (auto *b = w->findChild<QAbstractButton *>(QLatin1String(name)))
        b->click();
}

// The manual's tables of the workspace commands, made from the command table
// itself so that they follow every hint and shortcut: the tool bar with each
// hint as shown, and the keys.
QString toolBarRows() {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                  "width=\"100%\">\n<tr><th align=\"left\">Comando</th>"
                                  "<th align=\"left\">Suggerimento mostrato</th></tr>\n");
    for (const WorkspaceCommand &c : workspaceCommands()) {
        if (c.place != CommandPlace::ToolBar)
            continue;
        html += QStringLiteral("<tr><td><img src=\"icons/%1\" width=\"18\" height=\"18\" alt=\"\"> "
                               "%2</td><td>%3</td></tr>\n")
                    .arg(QFileInfo(QString::fromLatin1(c.picture)).fileName(),
                         commandTitle(c).toHtmlEscaped(), commandHint(c).toHtmlEscaped());
    }
    return html + QStringLiteral("</table>\n");
}

QString keyRows() {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                  "width=\"100%\">\n<tr><th align=\"left\">Tasto</th>"
                                  "<th align=\"left\">Comando</th></tr>\n");
    for (const WorkspaceCommand &c : workspaceCommands())
        if (c.shortcut)
            html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>\n")
                        .arg(commandKeys(c).toHtmlEscaped(), commandTitle(c).toHtmlEscaped());
    return html + QStringLiteral("</table>\n");
}

bool writeText(const QString &path, const QString &text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0 && f.flush();
}

struct Shot {
    const char *name;
    // The window, ready to be drawn; owned by the caller unless a long-lived one.
    std::function<QWidget *()> window;
    bool owned = false;
};
} // namespace

int main(int argc, char *argv[]) {
    NutrevoApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkshots <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir folder;
    ProgramFolder::setOverride(folder.path());
    const QString diary = folder.filePath(kDiary + ".dia");
    if (!writeSampleDiary(diary)) {
        std::fprintf(stderr, "mkshots: cannot write the sample diary\n");
        return 1;
    }
    // A message box would wait for a click no one gives: show it in the log.
    MessageFunnel::setBoxHandler([](Msg::Kind, const QString &text) {
        std::fprintf(stderr, "mkshots: message: %s\n", qPrintable(text));
        return Msg::Answer::Ok;
    });
    // A few foods of the table, as the converter writes them, for the food window.
    FoodTable foods;
    foods.parse("NUTREVO-ALIMENTI 2\n"
                "F\t1033\t392\t35.75\t25.83\t3.22\t0\t0.8\t16.41\t1602\tCheese, parmesan, hard\n"
                "F\t4053\t884\t0\t100\t0\t0\t0\t13.808\t2\tOil, olive, salad or cooking\n"
                "M\t13.5\t1 cucchiaio\n"
                "F\t11529\t18\t0.88\t0.2\t3.89\t1.2\t2.63\t0.028\t5\tTomatoes, red, ripe, raw, "
                "year round average\n"
                "M\t123\t1 tazza\n"
                "F\t11531\t17\t0.78\t0.13\t4\t1\t2.38\t0.018\t143\tTomatoes, red, ripe, canned, "
                "packed in tomato juice\n"
                "F\t11547\t38\t1.65\t0.21\t8.98\t1.9\t4.83\t0.029\t28\tTomato products, canned, "
                "puree, without salt added\n"
                "F\t20120\t371\t13.04\t1.51\t74.67\t3.2\t2.67\t0.277\t6\tSpaghetti, dry, enriched\n"
                "I\t1033\tParmigiano Reggiano\n"
                "I\t4053\tOlio extravergine di oliva\n"
                "I\t11529\tPomodori\n"
                "I\t11529\tPomodorini\n"
                "I\t11531\tPelati\n"
                "I\t11547\tPassata di pomodoro\n"
                "I\t20120\tPasta di semola\n");
    App::createWindows();
    AppWindows &w = App::windows();
    TfrmDiario *diario = w.frmDiario;
    diario->setDiary(diary, kDiary, folder.filePath(kDiary + ".ini"));

    // The merge screen: the diary as another device changed it, one card
    // changed on both sides and one added there.
    Merge::Session merge;
    const auto mergeScreen = [&]() -> QWidget * {
        const QString copy = folder.filePath(kDiary + ".sync-conflict-20250306-181502-K4QZ7M2.dia");
        QFile in(diary);
        QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        if (bytes.size() >= 3 * Scheda::kSize) {
            TScheda changed = TScheda::fromBytes(bytes.constData() + 2 * Scheda::kSize);
            changed[Scheda::Peso] = QStringLiteral("80,5");
            changed[Scheda::Cena] = QStringLiteral("minestrone di verdure, 50 g di pane");
            bytes.replace(2 * Scheda::kSize, Scheda::kSize, changed.toBytes());
            changed[Scheda::Data] = QStringLiteral("06/03/2025");
            changed[Scheda::Peso] = QStringLiteral("80");
            bytes += changed.toBytes();
        }
        QFile other(copy);
        if (!other.open(QIODevice::WriteOnly) || other.write(bytes) != bytes.size())
            std::fprintf(stderr, "mkshots: cannot write %s\n", qPrintable(copy));
        other.close();
        QString problem;
        if (!merge.compare(folder.path() + u'/', kDiary, {copy, {}, copy.chopped(4)}, &problem))
            std::fprintf(stderr, "mkshots: %s\n", qPrintable(problem));
        return new TfrmUnisci(merge, QStringLiteral("copia in conflitto (Syncthing, 2025-03-06 "
                                                    "18:15:02)"));
    };

    const Shot shots[] = {
        {"autenticazione", [&] { return static_cast<QWidget *>(w.frmPassword); }},
        {"avvio", [&] { return static_cast<QWidget *>(w.frmAvvio); }},
        {"crea", [&] { return static_cast<QWidget *>(w.frmCreaArchivio); }},
        {"apri",
         [&] {
             QWidget *a = w.frmApriArchivio;
             a->show(); // lists the diaries
             return a;
         }},
        {"diario",
         [&] {
             diario->show();
             click(diario, "cmdUltimo");
             return static_cast<QWidget *>(diario);
         }},
        {"imc",
         [&] {
             auto *imc = new TfrmImc(diario);
             imc->setValues(QStringLiteral("81"), QStringLiteral("178"));
             imc->show();
             click(imc, "btnUomo");
             return static_cast<QWidget *>(imc);
         },
         true},
        {"trova", [&] { return static_cast<QWidget *>(new TfrmRiepDiario(diario)); }, true},
        {"alimenti",
         [&] {
             auto *frm =
                 new TfrmAlimenti(&foods, folder.filePath("alimenti_personali.txt"), diario);
             frm->setMeal(QStringLiteral("Pranzo"), {"", "", "", "", "0"});
             frm->show();
             const auto add = [frm](const char *query, const char *grams) {
                 auto *search = frm->findChild<QLineEdit *>(QStringLiteral("txtCerca"));
                 search->setText(QString::fromUtf8(query));
                 frm->findChild<QLineEdit *>(QStringLiteral("txtQuantita"))
                     ->setText(QString::fromLatin1(grams));
                 click(frm, "btnAggiungi");
             };
             add("pasta di semola", "80");
             add("olio extra", "10");
             add("parmigiano", "15");
             frm->findChild<QLineEdit *>(QStringLiteral("txtCerca"))
                 ->setText(QStringLiteral("pomodor"));
             frm->findChild<QLineEdit *>(QStringLiteral("txtQuantita"))
                 ->setText(QStringLiteral("150"));
             return static_cast<QWidget *>(frm);
         },
         true},
        {"esporta", [&] { return static_cast<QWidget *>(new TfrmExpDiario(diary, diario)); }, true},
        {"piano",
         [&] {
             // Over the card shown by "diario": its subject data feed Calcola.
             auto *frm = new TfrmPiano(*diario, QDate(2025, 3, 5));
             frm->show();
             const auto type = [frm](const char *field, const char *text) {
                 auto *e = frm->findChild<QLineEdit *>(QLatin1String(field));
                 e->selectAll();
                 QTest::keyClicks(e, QString::fromLatin1(text));
             };
             type("txtKcal", "1800");
             type("txtProteineP", "20");
             type("txtGrassiP", "30");
             type("txtCarboidratiG", "225");
             click(frm, "btnCalcola");
             return static_cast<QWidget *>(frm);
         },
         true},
        {"diario-piano",
         [&] {
             // The sample card against a plan of 1800 kcal, as the plan chapter shows it.
             MealPlan::Prescription p;
             p.from = QDate(2025, 3, 1);
             MealPlan::DayPlan &day = p.days[0];
             day.kcal = 1800;
             day.nutrients = {{{MealPlan::Amount::Unit::Percent, 20},
                               {MealPlan::Amount::Unit::Percent, 30},
                               {MealPlan::Amount::Unit::Percent, 50}}};
             const PlanStore::Saved saved = PlanStore::save(diary, {{p}}, {});
             if (saved.outcome != PlanStore::Saved::Outcome::Saved)
                 std::fprintf(stderr, "mkshots: %s\n", qPrintable(saved.message));
             diario->planChanged();
             diario->show();
             click(diario, "cmdUltimo");
             return static_cast<QWidget *>(diario);
         }},
        {"andamento",
         [&] {
             const QString trend = folder.filePath(QStringLiteral("Andamento.dia"));
             writeTrendDiary(trend);
             return static_cast<QWidget *>(new TfrmAndamento(TrendSource{trend, kDiary, false, {}},
                                                             diario, QDate(2025, 6, 30)));
         },
         true},
        {"pazienti",
         [&] {
             const QDate today(2025, 6, 30);
             writePatient(folder.path(), QStringLiteral("Dieta ipocalorica - Bianchi Anna"),
                          today.addDays(-19), 74, -0.05, 65, "F", "165");
             writePatient(folder.path(), QStringLiteral("Dieta proteica - Verdi Luca"),
                          today.addDays(-1), 96, -0.09, 85, "M", "182");
             writePatient(folder.path(), QStringLiteral("Mantenimento - Esposito Lucia"), today, 61,
                          0.01, 60, "F", "160");
             QFile broken(folder.filePath(QStringLiteral("Copia rovinata.dia")));
             if (broken.open(QIODevice::WriteOnly))
                 broken.write(QByteArray(3000, 'x'));
             TfrmPazienti *p = w.frmPazienti;
             p->setToday(today);
             p->refresh();
             return static_cast<QWidget *>(p);
         }},
        {"unisci", mergeScreen, true},
    };

    int failed = 0;
    for (const auto &[file, text] : {std::pair{"barra-comandi.html", toolBarRows()},
                                     std::pair{"tasti-comandi.html", keyRows()}})
        if (!writeText(out + QLatin1Char('/') + QLatin1String(file), text)) {
            std::fprintf(stderr, "mkshots: cannot write %s\n", file);
            ++failed;
        }
    for (const Shot &shot : shots) {
        QWidget *win = shot.window();
        std::unique_ptr<QWidget> owner(shot.owned ? win : nullptr);
        // A maximised window shows its panel centred; the picture keeps a
        // margin of the window's background around the panel. A panel that
        // fills its window (laid out, not centred) leaves the window's size.
        if (win->minimumSize() != win->maximumSize()) {
            const auto *panel = win->findChild<QWidget *>(QStringLiteral("panContainer"));
            const bool centred = panel && panel->parentWidget() != win;
            const QSize size = centred ? panel->size() + QSize(48, 48) : QSize(1024, 720);
            win->resize(size);
        }
        win->show();
        if (!QTest::qWaitForWindowExposed(win))
            std::fprintf(stderr, "mkshots: %s not shown\n", shot.name);
        QCoreApplication::processEvents();
        const QString file = out + QLatin1Char('/') + QLatin1String(shot.name) + ".png";
        if (!win->grab().save(file)) {
            std::fprintf(stderr, "mkshots: cannot write %s\n", qPrintable(file));
            ++failed;
        }
        win->hide();
    }
    App::destroyWindows();
    return failed ? 1 : 0;
}
