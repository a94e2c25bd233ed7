/*
 * Links a meal of the card to the food dialog. open() reads the meal's five fields from the
 * workspace and runs TfrmAlimenti modally. After "Applica" it writes the five texts back and
 * stores the remembered meal among the session's meals. The dialog calls keep an order: setMeal,
 * then loadPersonal, then setUsual and setRemembered or setTypedByHand. bindKey attaches a MealKey
 * filter that turns Ctrl+K in a field into a call of the given function.
 */
#include "foods/ComponiPasto.h"

#include "foods/Alimenti.h"
#include "foods/MealCopy.h"
#include "storage/Formats.h"
#include "storage/ProgramFolder.h"
#include "ui/DiaryWorkspace.h"
#include "ui/MessageFunnel.h"

#include <QKeyEvent>

#include <array>

namespace {
// Parented to the field, so it is deleted with it and no pointer needs to be kept.
class MealKey : public QObject {
public:
    MealKey(QWidget *field, std::function<void()> open) : QObject(field), open_(std::move(open)) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const auto type = event->type();
        // ShortcutOverride comes before KeyPress. Accepting it keeps window shortcuts from taking
        // Ctrl+K, so the key then arrives as a KeyPress, and only that runs open_.
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *k = static_cast<QKeyEvent *>(event);
        // The modifiers must be Control alone: Ctrl+Shift+K goes on to the field.
        if (k->key() != Qt::Key_K || k->modifiers() != Qt::ControlModifier)
            return QObject::eventFilter(watched, event);
        if (type == QEvent::ShortcutOverride) {
            event->accept(); // ours: no window shortcut takes it
            return true;
        }
        open_();
        return true;
    }

private:
    std::function<void()> open_;
};

// Texts are compared after Formats::trim, so a difference in surrounding spaces alone does not
// count as a change by hand.
bool sameTexts(const MealTexts &a, const MealTexts &b) {
    const auto t = [](const QString &s) { return Formats::trim(s); };
    return t(a.foods) == t(b.foods) && t(a.proteine) == t(b.proteine) &&
           t(a.grassi) == t(b.grassi) && t(a.carbo) == t(b.carbo) && t(a.kcal) == t(b.kcal);
}
} // namespace

void ComponiPasto::bindKey(QWidget *field, std::function<void()> open) {
    new MealKey(field, std::move(open));
}

bool ComponiPasto::open(DiaryWorkspace &workspace, int meal) {
    using namespace Scheda;
    static const std::array<const char *, 5> names = {"Colazione", "Spuntino", "Pranzo", "Merenda",
                                                      "Cena"};
    if (meal < 0 || meal >= int(names.size()))
        return false;
    // The meal index offsets each group of five fields: meal 2 ("Pranzo") uses Colazione+2,
    // ColProteine+2, ColGrassi+2, ColCarbo+2 and ColKcal+2.
    const std::array<int, 5> fields = {Colazione + meal, ColProteine + meal, ColGrassi + meal,
                                       ColCarbo + meal, ColKcal + meal};
    QWidget *owner = workspace.ownerWidget();

    QString error;
    const FoodTable *table = FoodTable::installed(&error);
    // A missing table is only reported: the dialog still opens, with a null table.
    if (!table)
        Msg::warning(owner, QStringLiteral("Attenzione: la tabella degli alimenti non è "
                                           "disponibile. %1 Si possono usare solo gli alimenti "
                                           "personali; reinstallare il programma per "
                                           "ripristinarla.")
                                .arg(error));

    TfrmAlimenti frm(table, ProgramFolder::file(QString::fromLatin1(PersonalFoods::kFileName)),
                     owner);
    const MealTexts now = {workspace.fieldText(fields[0]), workspace.fieldText(fields[1]),
                           workspace.fieldText(fields[2]), workspace.fieldText(fields[3]),
                           workspace.fieldText(fields[4])};
    frm.setMeal(QString::fromLatin1(names[meal]), now);
    frm.loadPersonal();
    // The problem of a damaged meals file was told when the card was shown.
    frm.setUsual(MealMemory::usualFoods(workspace.diaryPath(), meal, QDate::currentDate()));
    CardMeals meals = workspace.session().meals();
    // Its foods count only while the meal still shows what they made: one
    // changed by hand since is typed by hand.
    if (auto &known = meals[std::size_t(meal)]; known && !sameTexts(known->texts().texts, now))
        known.reset();
    if (const auto &known = meals[std::size_t(meal)])
        frm.setRemembered(*known);
    else if (!MealCopy::filled(workspace.cardFromFields(), {meal}).isEmpty())
        frm.setTypedByHand();
    frm.exec();
    // Not applied: neither the fields nor the session's meals change.
    if (!frm.applied())
        return false;
    const MealTexts m = frm.meal();
    const std::array<QString, 5> texts = {m.foods, m.proteine, m.grassi, m.carbo, m.kcal};
    for (std::size_t i = 0; i < fields.size(); ++i)
        workspace.setFieldText(fields[i], texts[i]);
    // This may be empty, which forgets this meal's foods.
    meals[std::size_t(meal)] = frm.remembered();
    workspace.setMeals(meals);
    return true;
}
