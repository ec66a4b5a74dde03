#pragma once

// Test helpers for exports: the written workbook is read back by an independent reader
// (Debian's openpyxl), and the opening of a finished workbook by the desktop is recorded
// instead of done.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <vector>

#include "reports/spreadsheet.h"

namespace korvet::test {

// One cell as the reader sees it: value, type ("n" number, "s" text), number format, bold.
struct ReadCell {
    QVariant value;
    QString type;
    QString format;
    bool bold = false;
};

struct ReadWorkbook {
    QString error;  // the reader's complaint; empty when the file was read
    QStringList sheets;
    QString title;                  // the document title
    QMap<QString, ReadCell> cells;  // first sheet, by address ("A1")
    QMap<QString, double> widths;   // first sheet, columns with a set width, by letter
    const ReadCell& at(const QString& address) const {
        static const ReadCell none;
        auto it = cells.find(address);
        return it == cells.end() ? none : *it;
    }
};

inline ReadWorkbook readWorkbook(const QString& path) {
    static const char* const script = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        cells[c.coordinate] = {"v": c.value, "t": c.data_type, "f": c.number_format,
                               "b": bool(c.font.b)}
widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
json.dump({"sheets": wb.sheetnames, "title": wb.properties.title or "", "cells": cells,
           "widths": widths}, sys.stdout, ensure_ascii=True)
)PY";
    ReadWorkbook out;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        out.error = QString::fromUtf8(p.readAllStandardError());
        if (out.error.isEmpty())
            out.error = QStringLiteral("the reader did not finish");
        return out;
    }
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const auto& s : root.value(QStringLiteral("sheets")).toArray())
        out.sheets << s.toString();
    out.title = root.value(QStringLiteral("title")).toString();
    const QJsonObject cells = root.value(QStringLiteral("cells")).toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QJsonObject c = it.value().toObject();
        out.cells.insert(
            it.key(),
            {c.value(QStringLiteral("v")).toVariant(), c.value(QStringLiteral("t")).toString(),
             c.value(QStringLiteral("f")).toString(), c.value(QStringLiteral("b")).toBool()});
    }
    const QJsonObject widths = root.value(QStringLiteral("widths")).toObject();
    for (auto it = widths.begin(); it != widths.end(); ++it)
        out.widths.insert(it.key(), it.value().toDouble());
    return out;
}

// Numbers of a workbook's XML that carry a decimal comma: values (<v>1,25</v>) and number
// attributes (width="22,71", left="0,7"). Texts (shared strings, the document properties) may
// hold commas and are not looked at. Returns the places found, or the reader's complaint.
inline QStringList numbersWithDecimalComma(const QString& path) {
    static const char* const script = R"PY(
import re, sys, zipfile
found = []
with zipfile.ZipFile(sys.argv[1]) as z:
    for name in z.namelist():
        if not name.endswith(".xml") or name.endswith("sharedStrings.xml") or name.startswith("docProps/"):
            continue
        text = z.read(name).decode("utf-8")
        for m in re.finditer(r'(<v>-?[0-9]+,[0-9][^<]*</v>|[A-Za-z]+="-?[0-9]+,[0-9]+")', text):
            found.append(name + ": " + m.group(0))
print("\n".join(found))
)PY";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("reader failed: ") + QString::fromUtf8(p.readAllStandardError())};
    return QString::fromUtf8(p.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Records the workbooks handed to the desktop instead of opening them, and puts them in a
// folder of their own that goes away with the recorder.
class OpenedWorkbooks {
public:
    OpenedWorkbooks() {
        previousFolder_ = setWorkbookFolder(dir_.filePath(QStringLiteral("Табель")));
        previousOpener_ = setWorkbookOpener({[this] { return available; },
                                             [this](const QString& path) {
                                                 paths.push_back(path);
                                                 return opens;
                                             }});
    }
    ~OpenedWorkbooks() {
        setWorkbookOpener(previousOpener_);
        setWorkbookFolder(previousFolder_);
    }
    OpenedWorkbooks(const OpenedWorkbooks&) = delete;
    OpenedWorkbooks& operator=(const OpenedWorkbooks&) = delete;

    QString folder() const { return workbookFolder(); }
    // The files in the folder, by name.
    QStringList files() const {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    bool available = true;  // a program for workbooks exists
    bool opens = true;      // it opens the files handed to it
    std::vector<QString> paths;

private:
    QTemporaryDir dir_;
    QString previousFolder_;
    WorkbookOpener previousOpener_;
};

}  // namespace korvet::test
