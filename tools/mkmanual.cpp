// Build tool: lays out the manual's HTML source on A4 pages and writes the PDF
// that is installed beside the program.
//
//   mkmanual <source.html> <icons folder> <output.pdf>
//
// Pictures named "icons/<name>.svg" in the source are drawn from the icons
// folder at print resolution, so they stay sharp in the PDF; "pictures/<name>"
// are read from the pictures folder beside the manual's source.

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {
class ManualDocument : public QTextDocument {
public:
    explicit ManualDocument(QString iconsDir) : iconsDir_(std::move(iconsDir)) {}

    QString missing;

protected:
    QVariant loadResource(int type, const QUrl &name) override {
        const QString path = name.toString();
        // Window pictures are PNG files kept beside the manual's source.
        if (type == QTextDocument::ImageResource && path.startsWith(QLatin1String("pictures/"))) {
            const QImage image(iconsDir_ + QStringLiteral("../manual/") + path);
            if (image.isNull())
                missing = path;
            return image;
        }
        if (type != QTextDocument::ImageResource || !path.startsWith(QLatin1String("icons/")))
            return QTextDocument::loadResource(type, name);
        QSvgRenderer svg(iconsDir_ + path.mid(5));
        if (!svg.isValid()) {
            missing = path;
            return {};
        }
        QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        return image;
    }

private:
    QString iconsDir_;
};
} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkmanual <source.html> <icons folder> <output.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkmanual: cannot read %s\n", argv[1]);
        return 1;
    }
    ManualDocument doc(QString::fromLocal8Bit(argv[2]));
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc.setHtml(QString::fromUtf8(source.readAll()));

    // A manual left from an earlier build must not pass for this one.
    const QString out = QString::fromLocal8Bit(argv[3]);
    QFile::remove(out);
    QPdfWriter pdf(out);
    pdf.setTitle(QStringLiteral("Guida all'utilizzo di Nutrevo"));
    pdf.setCreator(QStringLiteral("Nutrevo"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter));
    // print() adds the page numbers at the foot of every page.
    doc.print(&pdf);
    // Pictures are loaded while the pages are laid out, so a missing one is only
    // known now.
    if (!doc.missing.isEmpty()) {
        std::fprintf(stderr, "mkmanual: missing picture %s\n", qPrintable(doc.missing));
        QFile::remove(out);
        return 1;
    }
    if (QFileInfo(out).size() == 0) {
        std::fprintf(stderr, "mkmanual: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
