#pragma once

#include "storage/Scheda.h"
#include "ui/DiaryWorkspace.h"

#include <QWidget>

#include <array>
#include <functional>

class DiaryFile;
enum class CommandPlace;
class QLabel;
class QLineEdit;
class QPushButton;

// The workspace: one day card of the open diary at a time in 37 fields, card
// navigation, saving, and the commands that open the other windows.
class TfrmDiario : public QWidget, public DiaryWorkspace {
    Q_OBJECT
public:
    explicit TfrmDiario(QWidget *parent = nullptr);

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
    void cmdNuovoClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdSalvaClick();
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

private:
    void buildToolBar(QWidget *pan);
    void buildFields(QWidget *pan);
    // The commands of the command table that sit in the place.
    void commands(QWidget *parent, CommandPlace place);
    // Opens the diary, runs the step, closes the file; a failed step shows the
    // access error. Returns false on failure.
    bool withDiary(const std::function<bool(DiaryFile &)> &step);
    bool loadCard(DiaryFile &file, qint64 k);
    void accessError();
    void noCards();
    void loadSubject();
    // The card on screen differs from what the diary holds for it (a new card:
    // a weight or kilocalories typed), so a chart of the file leaves it out.
    bool cardOnScreenChanged();
    void storeSubject();
    // Says which card a journal left by an interrupted save put back.
    void reportRecovered(qint64 card);
    // Today's copy of the diary and its subject file, once a day.
    void backUp();

    std::array<QLineEdit *, Scheda::kFieldCount> fields_{};
    QLabel *lblFile;
    QLabel *lblFileIni;
    QLabel *lblNome;
    QLabel *lblPosizione;
    QLabel *panInfo;
    QPushButton *btnFocus;
    // The stored bytes of the card shown, to notice another workstation's change.
    QByteArray loaded_;
};
