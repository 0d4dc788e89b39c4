// Writes the user manual "TH.pdf" from its source text (HTML) with Qt's own
// PDF writer.  Usage: tervan_makemanual <source.html> <output.pdf>
// The pictures the text shows (<img src="name.png">) are read from the
// source's own folder.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tervan_makemanual <source.html> <output.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString html = QString::fromUtf8(source.readAll());

    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString scratch = out + QStringLiteral(".new");
    {
        QPdfWriter pdf(scratch);
        pdf.setTitle(QStringLiteral("Tervanel — Οδηγός Χρήσης"));
        pdf.setCreator(QStringLiteral("Tervanel"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        pdf.setResolution(300);
        QTextDocument doc;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(10);
        doc.setDefaultFont(font);
        // the source's folder for the pictures; print() lays out a copy of
        // the document, which keeps the document's address but not its base
        const QUrl where = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());
        doc.setBaseUrl(where);
        doc.setMetaInformation(QTextDocument::DocumentUrl, where.toString());
        doc.setHtml(html);
        doc.print(&pdf);
    }
    QFile::remove(out);
    if (!QFile::rename(scratch, out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
