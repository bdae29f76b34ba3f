// Renders the manual (Markdown with images beside it) to a PDF file:
//   norva-manual-pdf SOURCE.md OUTPUT.pdf
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <cstdio>
#include <vector>

namespace {

/// The images of \a doc with their fragments.
struct Image
{
    QTextFragment fragment;
    QTextImageFormat format;
    QSizeF size;
};

/// Scales every image by one factor, so that the widest fits \a width
/// (document units) and the screenshots keep their relative sizes.
void fitImages(QTextDocument &doc, qreal width)
{
    std::vector<Image> images;
    qreal widest = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            const QTextImageFormat format = f.charFormat().toImageFormat();
            const QImage picture = doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
            if (picture.isNull())
                continue;
            images.push_back({f, format, picture.size()});
            widest = qMax<qreal>(widest, picture.width());
        }
    }
    const qreal scale = widest > width ? width / widest : 1.0;
    for (Image &image : images) {
        image.format.setWidth(image.size.width() * scale);
        image.format.setHeight(image.size.height() * scale);
        QTextCursor c(&doc);
        c.setPosition(image.fragment.position());
        c.setPosition(image.fragment.position() + image.fragment.length(), QTextCursor::KeepAnchor);
        c.setCharFormat(image.format);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: norva-manual-pdf SOURCE.md OUTPUT.pdf\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }

    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QStringLiteral("code { font-family: 'DejaVu Sans Mono'; }"));
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath() + QLatin1Char('/')));
    doc.setMarkdown(QString::fromUtf8(in.readAll()));

    // The PDF is written whole under a temporary name and renamed at the end.
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(QStringLiteral("Руководство по Norvalink-2ТП (отходы)"));
        pdf.setCreator(QStringLiteral("Norvalink-2ТП (отходы)"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 15, 15),
                                      QPageLayout::Millimeter));
        // Laid out here, at 96 units per inch, on the printable area: print()
        // then draws this document itself (a copy of it would lose the images).
        const QRectF area = pdf.pageLayout().paintRect(QPageLayout::Inch);
        doc.setPageSize(QSizeF(area.width() * 96, area.height() * 96));
        fitImages(doc, area.width() * 96 - 2 * doc.documentMargin());
        doc.print(&pdf);
    }
    if (!out.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
