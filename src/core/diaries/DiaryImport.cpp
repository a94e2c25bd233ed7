#include "diaries/DiaryImport.h"

#include "diaries/DiaryFiles.h"
#include "diaries/DiaryList.h"
#include "storage/DiaryFile.h"
#include "storage/SafeIo.h"
#include "storage/Scheda.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

QStringList DiaryImport::offered(const QString &programFolder, const QString &dataFolder) {
    if (QFileInfo(programFolder).canonicalFilePath() == QFileInfo(dataFolder).canonicalFilePath())
        return {};
    const QStringList own = DiaryList::names(dataFolder);
    QStringList out;
    for (const QString &name : DiaryList::names(programFolder))
        if (!own.contains(name))
            out << name;
    return out;
}

DiaryImport::Outcome DiaryImport::copyIn(const QString &programFolder, const QString &dataFolder,
                                         const QString &fileName) {
    const QString from = programFolder + fileName, to = dataFolder + fileName;
    if (!DiaryList::names(programFolder).contains(fileName))
        return {false, SafeIo::message(SafeIo::Problem::Missing, from)};
    if (DiaryFiles::taken(to))
        return {false, QStringLiteral("Attenzione: nella cartella dei dati esiste già il diario "
                                      "\"%1\": non è stato copiato.")
                           .arg(QDir::toNativeSeparators(to))};
    // Held while the cards are read, so no save elsewhere is half done in the copy.
    DiaryFile source;
    if (!source.open(from, DiaryFile::Mode::Read))
        return {false, source.status().message()};
    const SafeIo::Problem written = SafeIo::replace(to, [&from](QIODevice &out) {
        bool ok = true;
        const Status read = DiaryFile::forEachRecord(from, [&](qint64, const char *record) {
            ok = out.write(record, Scheda::kSize) == Scheda::kSize;
            return ok;
        });
        return read.ok() && ok;
    });
    source.close();
    if (written != SafeIo::Problem::None)
        return {false,
                QStringLiteral("Attenzione: non è stato possibile copiare il diario "
                               "\"%1\" nella cartella dei dati \"%2\".")
                    .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(dataFolder))};

    // As the workspace names it: the diary's file name without ".dia".
    const QString ini = fileName.chopped(4) + QStringLiteral(".ini");
    if (DiaryFiles::taken(dataFolder + ini))
        return {true, {}};
    QByteArray subject;
    const SafeIo::Problem read =
        SafeIo::readCapped(programFolder + ini, SafeIo::kSmallFileCap, subject);
    if (read == SafeIo::Problem::Missing)
        return {true, {}};
    if (read != SafeIo::Problem::None ||
        SafeIo::replace(dataFolder + ini, [&subject](QIODevice &out) {
            return out.write(subject) == subject.size();
        }) != SafeIo::Problem::None)
        return {true, QStringLiteral("Il diario è stato copiato, ma non i dati personali del "
                                     "soggetto (\"%1\"): andranno inseriti di nuovo.")
                          .arg(QDir::toNativeSeparators(programFolder + ini))};
    return {true, {}};
}
