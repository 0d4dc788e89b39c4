// A stand-in spreadsheet program for the tests: a script "soffice" in a
// folder of its own, made the program the code finds for as long as the
// object lives (no program at all afterwards).  It writes its arguments,
// one a line, to args.txt, then acts as `script` says (a shell fragment;
// $out is the --outdir folder and $name the converted file's name without
// extension).  made() is a small PDF the script may copy.  Beside it lies
// the display back end of a program that can show windows, unless it
// stands for the display-less build.
#pragma once

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/spreadsheetprogram.h"

namespace tervan::test {

class FakeOffice {
public:
    // Converting copies made() into place; viewing ends at once with code 1.
    static QString converts() {
        return QStringLiteral("case \"$1\" in --view) echo 'cannot open display' >&2; exit 1;; esac\n"
                              "cp \"$dir/made.pdf\" \"$out/$name.pdf\"\n");
    }

    enum class Display { Shows, None };

    explicit FakeOffice(const QString &script = converts(), Display display = Display::Shows) {
        if (display == Display::Shows)
            QFile(bin.filePath(QStringLiteral("libvclplug_genlo.so"))).open(QIODevice::WriteOnly);
        QFile f(bin.filePath(QStringLiteral("soffice")));
        if (f.open(QIODevice::WriteOnly)) {
            f.write("#!/bin/sh\n"
                    "dir=$(dirname \"$0\")\n"
                    "printf '%s\\n' \"$@\" > \"$dir/args.tmp\" && mv \"$dir/args.tmp\" \"$dir/args.txt\"\n"
                    "out=''; last=''\n"
                    "for a in \"$@\"; do\n"
                    "  [ \"$last\" = --outdir ] && out=$a\n"
                    "  last=$a\n"
                    "done\n"
                    "name=$(basename \"$last\"); name=${name%.*}\n");
            f.write(script.toUtf8());
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(made());
        QPainter p(&printer);
        p.drawText(QPointF(300, 300), QStringLiteral("ΒΙΒΛΙΟ ΕΡΓΑΣΙΑΣ"));
        p.end();
        SetSpreadsheetSearchPath(QStringList{bin.path()});
    }
    ~FakeOffice() { SetSpreadsheetSearchPath(QStringList{}); }
    FakeOffice(const FakeOffice &) = delete;
    FakeOffice &operator=(const FakeOffice &) = delete;

    QString made() const { return bin.filePath(QStringLiteral("made.pdf")); }
    QString argsFile() const { return bin.filePath(QStringLiteral("args.txt")); }
    // The arguments of the last run (empty when it did not run).
    QStringList args() const {
        QFile f(argsFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QByteArray madeBytes() const {
        QFile f(made());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir bin;
};

} // namespace tervan::test
