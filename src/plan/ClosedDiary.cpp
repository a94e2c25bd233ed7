/*
 * Sets the session to a diary's paths and copies the subject data read from its ini file into a
 * map keyed by card field.
 */
#include "plan/ClosedDiary.h"

#include "workspace/DatiPersonali.h"

ClosedDiary::ClosedDiary(QWidget *owner, const QString &diaryPath, const QString &name,
                         const QString &iniPath)
    : owner_(owner) {
    session_.setDiary(diaryPath, name, iniPath);
    const DatiPersonali::Values values = DatiPersonali::load(iniPath).value;
    for (std::size_t i = 0; i < values.size(); ++i)
        fields_.insert(DatiPersonali::keys()[i].field, values[i]);
}
