// Reading a report template from its JSON data file.
#include "lists/reports/Report.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace {
[[noreturn]] void broken(const QString &file, const QString &what) {
    throw std::runtime_error(
        QStringLiteral("Modello di stampa %1 non valido: %2").arg(file, what).toStdString());
}

QRectF rectOf(const QJsonValue &v) {
    const QJsonArray a = v.toArray();
    return a.size() == 4
               ? QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble())
               : QRectF();
}

QColor colourOf(const QJsonValue &v) { return v.isString() ? QColor(v.toString()) : QColor(); }

Qt::Alignment alignOf(const QString &h, const QString &v) {
    Qt::Alignment a = h == u"center"  ? Qt::AlignHCenter
                      : h == u"right" ? Qt::AlignRight
                                      : Qt::AlignLeft;
    return a | (v == u"top" ? Qt::AlignTop : Qt::AlignVCenter);
}

// An object's own keys win over those of the style it names.
QJsonObject withStyle(const QJsonObject &o, const QJsonObject &styles) {
    QJsonObject out = styles.value(o.value("style").toString()).toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

ReportObject objectOf(const QJsonObject &o, const QString &file) {
    static const QHash<QString, ReportObject::Kind> kinds = {
        {"memo", ReportObject::Kind::Memo},
        {"shape", ReportObject::Kind::Shape},
        {"line", ReportObject::Kind::Line},
        {"picture", ReportObject::Kind::Picture}};
    ReportObject r;
    r.name = o.value("name").toString();
    const QString kind = o.value("kind").toString();
    if (!kinds.contains(kind))
        broken(file, QStringLiteral("oggetto %1 di tipo sconosciuto").arg(r.name));
    r.kind = kinds.value(kind);
    r.rect = rectOf(o.value("rect"));
    r.fill = colourOf(o.value("fill"));
    r.frame = colourOf(o.value("frame"));
    if (r.kind == ReportObject::Kind::Line && !r.frame.isValid())
        r.frame = Qt::black;
    r.frameWidth = o.value("frameWidth").toDouble(kMmPerUnit);
    const QJsonObject font = o.value("font").toObject();
    r.font = {font.value("family").toString("Arial"), font.value("size").toDouble(10),
              font.value("bold").toBool()};
    if (o.contains("color"))
        r.color = colourOf(o.value("color"));
    r.align = alignOf(o.value("align").toString(), o.value("valign").toString());
    r.lineHeight = o.value("lineHeight").toDouble();
    r.expressions = o.value("expressions").toBool();
    r.picture = o.value("picture").toString();
    if (r.kind == ReportObject::Kind::Memo)
        r.setText(o.value("text").toString());
    return r;
}

std::vector<ReportObject> objectsOf(const QJsonValue &v, const QJsonObject &styles,
                                    const QString &file) {
    std::vector<ReportObject> out;
    for (const QJsonValue o : v.toArray())
        out.push_back(objectOf(withStyle(o.toObject(), styles), file));
    return out;
}
} // namespace

void ReportObject::setText(const QString &text) {
    shared = {};
    lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString ReportObject::text() const {
    if (!shared)
        return lines.join(QLatin1Char('\n'));
    QStringList all;
    for (int k = 0; k < lineCount(); ++k)
        all.append(line(k));
    return all.join(QLatin1Char('\n'));
}

void ReportObject::addLine(const QString &line) {
    if (shared) {
        for (int k = 0; k < shared.from->count(); ++k)
            lines.append(shared.from->line(k));
        shared = {};
    }
    lines.append(line);
}

Report::Report(const QString &templateFile) {
    QFile f(templateFile);
    if (!f.open(QIODevice::ReadOnly))
        broken(templateFile, QStringLiteral("file non leggibile"));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (!doc.isObject())
        broken(templateFile, err.errorString());
    const QJsonObject root = doc.object();
    const QJsonObject styles = root.value("styles").toObject();
    static const QHash<QString, ReportBand::Kind> bandKinds = {
        {"title", ReportBand::Kind::Title},
        {"masterData", ReportBand::Kind::MasterData},
        {"footer", ReportBand::Kind::Footer}};
    for (const QJsonValue pv : root.value("pages").toArray()) {
        const QJsonObject p = pv.toObject();
        ReportPage page;
        page.name = p.value("name").toString();
        const QJsonArray paper = p.value("paper").toArray();
        page.paper = QSizeF(paper.at(0).toDouble(210), paper.at(1).toDouble(297));
        page.landscape = p.value("orientation").toString() == u"landscape";
        const QJsonArray m = p.value("margins").toArray(); // left, top, right, bottom
        page.margins = QMarginsF(m.at(0).toDouble(), m.at(1).toDouble(), m.at(2).toDouble(),
                                 m.at(3).toDouble());
        for (const QJsonValue bv : p.value("bands").toArray()) {
            const QJsonObject b = bv.toObject();
            ReportBand band;
            band.name = b.value("name").toString();
            if (!bandKinds.contains(b.value("kind").toString()))
                broken(templateFile, QStringLiteral("banda %1 di tipo sconosciuto").arg(band.name));
            band.kind = bandKinds.value(b.value("kind").toString());
            band.height = b.value("height").toDouble();
            band.allowSplit = b.value("allowSplit").toBool();
            band.objects = objectsOf(b.value("objects"), styles, templateFile);
            page.bands.push_back(std::move(band));
        }
        page.objects = objectsOf(p.value("objects"), styles, templateFile);
        pages_.push_back(std::move(page));
    }
    if (pages_.empty())
        broken(templateFile, QStringLiteral("nessuna pagina"));
}
