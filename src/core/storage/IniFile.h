#pragma once

#include "storage/SafeIo.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// A small INI reader and writer that keeps the file as a person or another
// program wrote it: key names with blanks stay as they are, lines end in CR LF,
// text is Windows-1252, and sections and keys it does not touch survive a save.
// Section and key names match without regard to case, as INI files always have.
class IniFile {
public:
    // Reads the file; a missing or unreadable file is an empty one, and
    // problem() says why. Only a regular file of at most 1 MB is read.
    explicit IniFile(const QString &path);
    // The same from bytes already read.
    IniFile(const QString &path, const QByteArray &content);
    SafeIo::Problem problem() const { return problem_; }

    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    // Changes the key in place, or adds it at the end of its section, or adds the
    // section at the end of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

    // Writes a complete new file beside the old one and replaces it in one step,
    // so a failure never leaves a half-written file. Returns false on failure;
    // a link or anything but a regular file at the path is never written through.
    bool save() const;
    // The whole file to a device; false when the device takes fewer bytes.
    bool writeTo(QIODevice &out) const;

    // Every key with its value, section by section in the file's order; lines
    // before the first section belong to none (empty section name).
    struct Entry {
        QString section, key, value;
    };
    QList<Entry> entries() const;

    QByteArray bytes() const;
    const QString &path() const { return path_; }

private:
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;

    QString path_;
    QList<QString> lines_;
    SafeIo::Problem problem_ = SafeIo::Problem::None;
};
