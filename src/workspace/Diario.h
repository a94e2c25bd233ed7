#pragma once

#include "storage/SafeIo.h"
#include "storage/Scheda.h"
#include "ui/DiaryWorkspace.h"
#include "workspace/DiarySession.h"

#include <QFutureWatcher>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

enum class CalendarField;
enum class CommandPlace;
class FieldRules;
class PlanFigures;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The workspace: one day card of the open diary at a time in 37 fields, card
// navigation, saving, and the commands that open the other windows. The
// diary and the card shown are its session's; the window shows them and turns
// each step's outcome into what the user sees.
class TfrmDiario : public QWidget, public DiaryWorkspace {
    Q_OBJECT
public:
    explicit TfrmDiario(QWidget *parent = nullptr);
    // Stops following the application's focus before the fields go: the focus
    // moves while QWidget's destructor deletes them.
    ~TfrmDiario() override;

    // Set by the open-diary window before it shows the workspace.
    void setDiary(const QString &diaryPath, const QString &name, const QString &iniPath);

    // The edit field of a record field.
    QLineEdit *field(int schedaField) const { return fields_[schedaField]; }
    // The position shown: the card's number, empty for a new card.
    QString position() const;

    QWidget *ownerWidget() override { return this; }
    const DiarySession &session() const override { return session_; }
    QString fieldText(int schedaField) const override;
    void setFieldText(int schedaField, const QString &text) override;
    // The fields as a card, and a card written into them with its 1-based
    // position (the search list calls a card back this way). `stored` is the
    // record as read, so a save notices when another workstation changed it.
    TScheda cardFromFields() const override;
    void setMeals(const CardMeals &meals) override;
    void showCard(const TScheda &card, qint64 position, const QByteArray &stored = {}) override;

    void newCard();
    // Waits for the day's copy started on showing the diary, if it is still
    // being made (a change of the diary does; so do tests that move files).
    void waitForDailyCopy();
    // True when the fields differ from the card as stored, or for a new card
    // from its fresh state.
    bool cardChanged() const;
    // Before the card shown is left: with changes, asks whether to save them.
    // False when the user stays on the card (Annulla, or a save that failed).
    bool mayLeaveCard(QWidget *asker = nullptr) override;
    void planChanged() override;
    void cmdNuovoClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdSalvaClick();
    void cmdEliminaClick();
    void cmdEsciClick();
    void cmdAndamentoClick();
    void cmdGuidaClick();
    void btnFocusClick();
    void btnCalcolaDiffClick();
    void btnCalcolaTotKcal_G1Click();
    void impDataNascClick();
    // Opens the food table for a meal (0 breakfast ... 4 dinner).
    void cmdAlimentiClick(int meal);

    // Opens the calendar for the field it fills.
    void openCalendar(CalendarField target);

signals:
    // The workspace was closed: the start window comes back.
    void backToStart();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildToolBar(QWidget *pan);
    // On a screen smaller than the panel the tool bar and the hint line stay
    // at the top and foot of what is in view; only the fields scroll.
    void keepBarsInView();
    // Scrolls a field of the panel into view between the two bars.
    void bringIntoView(QWidget *field);
    void buildFields(QWidget *pan);
    // The commands of the command table that sit in the place.
    void commands(QWidget *parent, CommandPlace place);

    // What the user sees of a step of the session, in one place: the card it
    // shows, its message, or its question. A question answered Sì gives the
    // confirmation the step is to be taken again with.
    std::optional<DiarySession::Confirmed> tell(const DiarySession::Step &step);
    // A move of the card navigation, after asking about changes when it will
    // replace the card.
    void go(DiarySession::Move move);
    // Save's steps and messages; true when the card was stored.
    bool save();
    // Runs a step of the session under the wait cursor while the session is
    // still working in the background (the day's copy, the dates of the cards).
    DiarySession::Step busy(const std::function<DiarySession::Step()> &step);
    // Writes a card into the fields.
    void display(const TScheda &card);
    // lblPosizione and what it tells assistive technology.
    void setPosition(qint64 position, qint64 count);
    // The refusal that names the diary (a folder or a link in its place, a
    // lock held elsewhere), else the fixed access error.
    void fileError(SafeIo::Problem why);
    void loadSubject();
    void storeSubject();
    // Says which card a journal left by an interrupted save put back, or
    // where a journal that was not applied was set aside.
    void reportRecovered(const DiarySession::Step &step);
    void dailyCopyDone();
    // The plan figures beside the card, and a plan file that cannot be used
    // named once, when the diary is shown.
    void buildPlanFigures(QWidget *mealsPanel);
    void loadPlan();
    // The day's fibre, sugars, saturated fat and salt under the meals, from
    // the foods of the meals the card still holds as "Alimenti" left them.
    void buildDayNutrients(QWidget *notesRow);
    void refreshDayNutrients();

    DiarySession session_;
    std::array<QLineEdit *, Scheda::kFieldCount> fields_{};
    QLabel *lblFile;
    QLabel *lblFileIni;
    QLabel *lblNome;
    QLabel *lblPosizione;
    QLabel *panInfo;
    QPushButton *btnFocus;
    FieldRules *rules_ = nullptr;
    PlanFigures *plan_ = nullptr;
    QLabel *lblNutrientiGiorno = nullptr;
    QWidget *bar_ = nullptr;
    QWidget *shpInfo_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QFutureWatcher<QString> *dailyWatch_;
};
