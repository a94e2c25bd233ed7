/*
 * offered lists the program folder's diaries that the data folder lacks, and copyIn copies one of
 * them. copyIn checks that the name is listed and that the target is free, holds the source under
 * a shared lock, and rewrites its records through SafeIo::replace. It then copies each file beside
 * the diary that is present in the program folder and absent from the data folder. Only a failure
 * before or during the diary copy returns copied false; a file beside it that fails is only named
 * in the message.
 */
#include "diaries/DiaryImport.h"

#include "diaries/DiaryFiles.h"
#include "diaries/DiaryList.h"
#include "storage/DiaryCompanions.h"
#include "storage/DiaryFile.h"
#include "storage/SafeIo.h"
#include "storage/Scheda.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

QStringList DiaryImport::offered(const QString &programFolder, const QString &dataFolder) {
    // canonicalFilePath resolves links and relative parts before the folders are compared; it is
    // empty for a folder that does not exist, so two missing folders also compare equal and offer
    // nothing.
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
    // Only a name in the program folder's own list is copied, so a path or a conflict copy passed
    // as fileName is reported as missing.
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
    // Returning false on a failed record read or a short write is how replace learns that the copy
    // is incomplete; a false from the record callback also stops forEachRecord at that record.
    const SafeIo::Problem written = SafeIo::replace(to, [&from](QIODevice &out) {
        bool ok = true;
        const Status read = DiaryFile::forEachRecord(from, [&](qint64, const char *record) {
            ok = out.write(record, Scheda::kSize) == Scheda::kSize;
            return ok;
        });
        return read.ok() && ok;
    });
    // The shared lock is released only after the whole copy has been written.
    source.close();
    if (written != SafeIo::Problem::None)
        return {false,
                QStringLiteral("Attenzione: non è stato possibile copiare il diario "
                               "\"%1\" nella cartella dei dati \"%2\".")
                    .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(dataFolder))};

    // As the workspace names them: the diary's file name without ".dia".
    QStringList notCopied;
    // For each file beside the diary: one already in the data folder is kept, one missing from the
    // program folder is skipped without a word, and any other read or write failure is named by
    // its description and path; c.cap bounds how much of each file is read.
    for (const DiaryCompanions::Companion &c : DiaryCompanions::kAll) {
        const QString file = DiaryCompanions::beside(fileName, c);
        if (DiaryFiles::taken(dataFolder + file))
            continue;
        QByteArray bytes;
        const SafeIo::Problem read = SafeIo::readCapped(programFolder + file, c.cap, bytes);
        if (read == SafeIo::Problem::Missing)
            continue;
        if (read != SafeIo::Problem::None ||
            SafeIo::replace(dataFolder + file, [&bytes](QIODevice &out) {
                return out.write(bytes) == bytes.size();
            }) != SafeIo::Problem::None)
            notCopied << QStringLiteral("%1 (\"%2\")")
                             .arg(QString::fromUtf8(c.what),
                                  QDir::toNativeSeparators(programFolder + file));
    }
    // With one failure the message reads "ma non <what> (\"<path>\")"; with two, the entries are
    // joined by " né ".
    if (notCopied.isEmpty())
        return {true, {}};
    return {true,
            QStringLiteral("Il diario è stato copiato, ma non %1: andranno inseriti di nuovo.")
                .arg(notCopied.join(QStringLiteral(" né ")))};
}
