#pragma once

#include "storage/DiaryFile.h"
#include "storage/SafeIo.h"
#include "storage/Scheda.h"
#include "ui/DiaryWorkspace.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QWidget>

#include <array>
#include <functional>

enum class CommandPlace;
class FieldRules;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The workspace: one day card of the open diary at a time in 37 fields, card
// navigation, saving, and the commands that open the other windows.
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
    QString position() const;

    QWidget *ownerWidget() override { return this; }
    QString diaryPath() const override;
    QString diaryName() const override;
    QString fieldText(int schedaField) const override;
    void setFieldText(int schedaField, const QString &text) override;
    // The 37 fields as a card, and a card written into them with its 1-based
    // position (the search list calls a card back this way). `stored` is the
    // record as read, so a save notices when another workstation changed it.
    TScheda cardFromFields() const override;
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
    void cmdNuovoClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdSalvaClick();
    void cmdEliminaClick();
    void cmdEsciClick();
    void cmdTrovaClick();
    void cmdStampaSchedaClick();
    void cmdStampaDiarioClick();
    void cmdExcelClick();
    void cmdAndamentoClick();
    void cmdIMCClick();
    void cmdGuidaClick();
    void btnFocusClick();
    void btnCalcolaDiffClick();
    void btnCalcolaTotKcal_G1Click();
    void impDataNascClick();
    // Opens the food table for a meal (0 breakfast ... 4 dinner).
    void cmdAlimentiClick(int meal);

    // Opens the calendar with its mode word ("diari_datanasc", "diario_data");
    // it writes the chosen date into the field of that word.
    void openCalendar(const QString &mode);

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
    // Opens the diary, runs the step, closes the file; a failed step shows the
    // access error. Returns false on failure.
    bool withDiary(const std::function<bool(DiaryFile &)> &step);
    bool loadCard(DiaryFile &file, qint64 k);
    void showPlace(const TScheda &card, const DiaryFile::Place &place);
    // Save's checks, writing and message; true when the card was stored.
    bool save();
    // lblPosizione and what it tells assistive technology.
    void setPosition(qint64 position, qint64 count);
    // Whole cards in the diary, from its size, without opening it.
    qint64 storedCount() const;
    void accessError();
    // The refusal that names the diary (a folder or a link in its place, a
    // lock held elsewhere), else the fixed access error.
    void fileError(SafeIo::Problem why);
    void noCards();
    void loadSubject();
    void storeSubject();
    // Says which card a journal left by an interrupted save put back, or
    // where a journal that was not applied was set aside.
    void reportRecovered(qint64 card, const QString &setAside = {});
    // Today's copy of the diary and its subject file, once a day, made while
    // the user works; a change of the diary waits for it only if it has not ended.
    void backUp();
    void dailyCopyDone();

    std::array<QLineEdit *, Scheda::kFieldCount> fields_{};
    // The card as stored (or as prepared, for a new card), in stored form.
    QByteArray baseline_;
    QLabel *lblFile;
    QLabel *lblFileIni;
    QLabel *lblNome;
    QLabel *lblPosizione;
    QLabel *panInfo;
    QPushButton *btnFocus;
    FieldRules *rules_ = nullptr;
    QWidget *bar_ = nullptr;
    QWidget *shpInfo_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    // The card shown as stored, to find it again and notice another workstation's change.
    DiaryFile::Place loaded_;
    QFuture<QString> dailyCopy_;
    QFutureWatcher<QString> *dailyWatch_;
};
