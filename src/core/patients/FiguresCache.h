#pragma once

#include "patients/PatientFigures.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The patients overview's summary cache, "Pazienti_cache.txt" in the data
// folder: the figures of each diary as last read, with the stamps of the
// diary and of its subject file they were read from, so a second opening
// reads only the diaries that changed. It is only a cache: an entry counts
// only while both stamps match the files (Figures::standsFor), and a file
// that is damaged, of another version, too large or a link is ignored and
// written anew.
//
// Text, UTF-8, lines ending in LF (CR LF accepted):
//
//   cache   = "NUTREVO-PAZIENTI-CACHE 1" LF *entry end
//   entry   = "D" 24(TAB field) LF
//   end     = "FINE" SP count SP sha256 LF
//
// count is the number of entries; sha256 the lowercase hex SHA-256 of every
// byte before the "FINE" line. The 24 fields of an entry, in order:
//
//   name                 text: the diary's file name as listed
//   diary size, mtime, inode        integers (mtime in ns since the epoch)
//   subject size, mtime, inode      integers; size -1 when there is no file
//   computed on          date
//   paziente             text
//   cards, undated       integers
//   last card            date
//   recent end           date
//   recent               16 hex digits
//   last weighing        date
//   weight, target, change, change 30 days, pace, kcal 7 days, height
//                        numbers
//   sex                  text of at most one character
//   subject note         text
//
// date: yyyy-mm-dd, or "-" for none. number: C form with "." ("82.5",
// "-0.25", "1e-05"), or "-" for none. text: UTF-8 in which a backslash, a tab,
// a line feed and a carriage return are written \\ \t \n \r.
namespace FiguresCache {
inline constexpr const char *kFileName = "Pazienti_cache.txt";
inline constexpr qint64 kCap = qint64(16) << 20;

// The entries of the file at path; empty for a missing, damaged, foreign or
// refused file.
std::vector<Patients::Figures> load(const QString &path);
// The text form of the figures that were read and stand (not racy).
QByteArray format(const std::vector<Patients::Figures> &rows);
// Writes that text through the safe writer; a link in the cache's place is
// removed first (the link itself, never what it points to).
bool save(const QString &path, const QByteArray &text);
// False (and nothing in out) for anything but a whole file of this version.
bool parse(const QByteArray &text, std::vector<Patients::Figures> &out);
} // namespace FiguresCache
