#pragma once

#include "ui/DiaryWorkspace.h"

#include <QHash>

// A diary of the folder that is not open in the workspace, for the windows
// that only need its files: its path, its name and the subject data of its
// "<name>.ini" as they stand on disk (empty when refused: the patients
// overview names that file in its notes). Nothing is shown, so nothing is
// written back to fields.
class ClosedDiary final : public DiaryWorkspace {
public:
    ClosedDiary(QWidget *owner, const QString &diaryPath, const QString &name,
                const QString &iniPath);

    QWidget *ownerWidget() override { return owner_; }
    const DiarySession &session() const override { return session_; }
    QString fieldText(int schedaField) const override { return fields_.value(schedaField); }
    void setFieldText(int, const QString &) override {}
    TScheda cardFromFields() const override { return {}; }
    void showCard(const TScheda &, qint64, const QByteArray &) override {}
    bool mayLeaveCard(QWidget *) override { return true; }

private:
    QWidget *owner_;
    DiarySession session_; // only its paths: nothing is read or shown
    QHash<int, QString> fields_;
};
