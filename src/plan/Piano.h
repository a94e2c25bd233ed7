#pragma once

#include "plan/MealPlan.h"
#include "plan/RestingEnergy.h"
#include "ui/FixedDialog.h"

#include <QDate>

#include <array>

class DiaryWorkspace;
class HintLine;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Piano alimentare": the dietitian's prescriptions for the open diary, each
// from its date, edited here and written beside the diary only by "Salva".
// "Calcola" proposes the day's kilocalories from the subject data on screen and
// the diary's latest weight; the proposal goes into the field only by "Usa il
// valore".
class TfrmPiano : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmPiano(DiaryWorkspace &workspace, const QDate &today = QDate::currentDate());

    // The window over the workspace, modal, freed when it closes. A plan file
    // that cannot be used is told first.
    static void open(DiaryWorkspace &workspace);
    // Why the diary's plan file is not used; empty when it is or there is none.
    QString fileProblem() const { return fileProblem_; }

    void cboPrescrizioneChange(int index);
    void btnNuovaClick();
    void btnEliminaClick();
    void chkSettimanaClick(bool checked);
    void cboGiornoChange(int index);
    void btnCopiaClick();
    void btnCalcolaClick();
    void btnUsaClick();
    void btnStampaPianoClick();
    void btnResocontoClick();
    void btnSalvaClick();
    void reject() override;

private:
    void buildPlanPanel(QWidget *pan);
    void buildProposalPanel(QWidget *pan);
    void buildBottom(QWidget *pan);
    // A control with its hint (tooltip, accessible description, hint line).
    void hinted(QWidget *w, const QString &hint);

    // The prescription and day shown, into the fields and back. commit checks
    // what was typed and says what is wrong; false leaves everything as it was.
    void showCurrent();
    bool commit();
    // The grams or percent that follow the other, the kcal of each nutrient and
    // meal, and the totals.
    void refreshFigures();
    void showIssue(const MealPlan::Issue &issue);
    void fillPrescriptions();
    int dayShown() const;
    bool save();
    // Unsaved changes are saved, or left out, as the user answers the
    // question; false when the user calls it off or the save fails.
    bool settleChanges(const QString &question);
    void edited() { dirty_ = true; }

    DiaryWorkspace &workspace_;
    QDate today_;
    QDate firstCard_;
    double weight_ = 0;
    QDate weighed_;
    QString fileProblem_;
    MealPlan::History loaded_;
    MealPlan::History edited_;
    int current_ = -1;
    int shownDay_ = 0; // of a prescription by weekday
    bool dirty_ = false;
    bool showing_ = false; // fields filled by the program, not typed
    std::array<MealPlan::Amount::Unit, MealPlan::kNutrients> units_{};
    RestingEnergy::Proposal proposal_;
    HintLine *hints_;

    QComboBox *cboPrescrizione;
    QPushButton *btnElimina;
    QLineEdit *txtDal;
    QCheckBox *chkSettimana;
    QComboBox *cboGiorno;
    QPushButton *btnCopia;
    QLineEdit *txtKcal;
    std::array<QLineEdit *, MealPlan::kNutrients> txtGrammi;
    std::array<QLineEdit *, MealPlan::kNutrients> txtPercento;
    std::array<QLabel *, MealPlan::kNutrients> lblKcalNutriente;
    QLabel *lblTotaleNutrienti;
    std::array<QLineEdit *, MealPlan::kMeals> txtQuota;
    std::array<QLabel *, MealPlan::kMeals> lblKcalPasto;
    QLabel *lblTotaleQuote;
    QComboBox *cboAttivita;
    QLineEdit *txtDeficit;
    QPushButton *btnUsa;
    QLabel *lblCalcolo;
    QLabel *panInfo;
};
