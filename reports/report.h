#pragma once

#include <QColor>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "data/dataset.h"

class QPagedPaintDevice;
class QPrintPreviewDialog;
class QWidget;

// The banded report engine of the printed reports: a report is a page description of bands
// (report header, spacer, group headers, detail, group footers, report footer, page header and
// footer) over the rows of one query. generate() lays out every page with every text of it;
// the pages are then painted onto any paged device: a PDF file, a printer, the print preview.
namespace korvet::report {

// Number text under a mask: "#0.00" two decimals, "#0.000" three, "#0" none (rounded); an
// empty mask gives the shortest general form. The user's decimal mark.
QString formatMasked(double value, const QString& mask);

// What an expression of a band sees: the current record (for a footer the last record of what
// it covers) and the sums over the records the band covers.
class Scope {
public:
    Scope(const Dataset& data, const std::vector<double>* sums, int page)
        : data_(data), sums_(sums), page_(page) {}
    double num(const QString& field) const { return data_.asDouble(field); }
    qlonglong integer(const QString& field) const { return data_.asLongLong(field); }
    QString text(const QString& field) const { return data_.asString(field); }
    // A sum registered with Report::addSum.
    double sum(int id) const { return sums_ ? (*sums_)[size_t(id)] : 0.0; }
    // The page the band is printed on, from 1.
    int page() const { return page_; }

private:
    const Dataset& data_;
    const std::vector<double>* sums_;
    int page_;
};

using Expr = std::function<QString(const Scope&)>;

// A field's value under a mask (see formatMasked).
Expr field(const QString& name, const QString& mask = {});
// A fixed text.
Expr label(const QString& text);
// A computed number under a mask.
Expr number(std::function<double(const Scope&)> f, const QString& mask = {});

// Which sides of an element or a band are framed.
enum Frame : unsigned {
    NoFrame = 0,
    FrameLeft = 1,
    FrameRight = 2,
    FrameTop = 4,
    FrameBottom = 8,
    FrameBox = 15
};

// One text of a band, placed in millimetres from the band's top left corner.
struct Element {
    double x = 0, y = 0, w = 0, h = 0;
    Expr text;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int bold = -1;      // -1: the band's weight
    double points = 0;  // 0: the band's size
    unsigned frame = NoFrame;
};

struct Band {
    double height = 0;  // millimetres; a band of height 0 is not printed
    std::vector<Element> elements;
    double points = 9;
    bool bold = false;
    QColor shade;  // the background; none when invalid
    unsigned frame = NoFrame;
    Qt::PenStyle framePen = Qt::SolidLine;
    QColor frameColor = Qt::black;
    bool lineBelow = false;  // a line drawn under the band

    // Adds a text at x with width w on the band's line `line` (lines of lineHeight mm).
    Band& add(double x, double w, Expr text, Qt::Alignment align = Qt::AlignLeft, int line = 0,
              int bold = -1);
    // Lines of the band's add(): their height in millimetres.
    double lineHeight = 4.5;
};

// A group: its header is printed whenever the key changes from one record to the next, its
// footer after the last record of the group, with the group's own sums.
struct Group {
    std::function<QVariant(const Dataset&)> key;
    Band header;
    Band footer;
};

class Report;

// The laid-out pages: every band placed with its texts.
class Document {
public:
    struct Placed {
        const Band* band;
        double y;  // millimetres from the top of the printable area
        QStringList texts;
    };
    struct Page {
        std::vector<Placed> bands;
    };

    int pageCount() const { return int(pages_.size()); }
    const std::vector<Page>& pages() const { return pages_; }
    const QPageLayout& pageLayout() const { return layout_; }
    const QString& title() const { return title_; }
    bool fitsWholePage() const { return wholePage_; }

    // Paints every page onto a paged device (a PDF writer, a printer, the preview's printer).
    void paint(QPagedPaintDevice& device) const;
    // Writes the pages into a PDF file; throws PdfError when it cannot be written.
    void savePdf(const QString& path) const;

private:
    friend class Report;
    std::shared_ptr<const Report> keep_;  // the bands the pages point to
    std::vector<Page> pages_;
    QPageLayout layout_;
    QString title_;
    bool wholePage_ = false;
};

// A report: page settings and bands. Built once by its layout, generated for each use.
class Report : public std::enable_shared_from_this<Report> {
public:
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginMm = 10;
    // The preview opens zoomed to the page width, or to the whole page.
    bool previewWholePage = false;

    Band reportHeader;          // once, at the top of the first page
    Band spacer;                // under the report header
    Band pageHeader;            // at the top of every page
    std::vector<Group> groups;  // outermost first
    Band detail;
    Band reportFooter;  // once, after the last record, with the sums over the whole report
    Band pageFooter;    // at the bottom of every page

    // A sum over the detail records: the value of f on each record is added. Returns the id
    // Scope::sum reads it by.
    int addSum(std::function<double(const Dataset&)> f);

    // Printable area in millimetres (A4 less the margins).
    QSizeF contentSize() const;
    QPageLayout pageLayout() const;

    // Lays out every page from the visible rows of data (the cursor is moved). `title` names
    // the document (the PDF file name). The report must stay alive while the document is used.
    Document generate(Dataset& data, const QString& title) const;

private:
    std::vector<std::function<double(const Dataset&)>> sums_;
};

// A document that could not be written into a PDF file: the folder for it is not there and
// cannot be made, or the file was not written. The window that saves tells the user.
class PdfError : public std::runtime_error {
public:
    enum class Kind { NoFolder, NotWritten };
    PdfError(Kind kind, const QString& path);
    Kind kind() const { return kind_; }
    // The folder (NoFolder) or the file (NotWritten).
    const QString& path() const { return path_; }

private:
    Kind kind_;
    QString path_;
};

// What the preview's "PDF" button does with the document shown (the window's own saving and
// telling); without one the preview has no such button.
using PdfAction = std::function<void(const Document&)>;

// Shows a document in the print preview (maximised, zoomed as its report says), from which it
// is printed, with a "PDF" button that runs `pdf`. Returns when the preview is closed.
void preview(const Document& doc, QWidget* parent, const PdfAction& pdf);

// Saves a document into the workbook folder as "<title> YYYY-MM-DD HH-mm-ss.pdf" (a new name
// when one exists) and returns the path; throws PdfError.
QString savePdfToFolder(const Document& doc);

// Replaces the preview's modal loop (for tests): the handler gets the prepared preview dialog
// and returns its result. An empty handler restores exec().
using PreviewHandler = std::function<int(QPrintPreviewDialog&)>;
PreviewHandler setPreviewHandler(PreviewHandler handler);

// A printed layout: one query and the report over it. The caller binds the query's
// parameters, sets its filter and the title, opens the query, calls preview() (or savePdf())
// and closes the query.
class Layout {
public:
    // `periodParameters`: how many date parameters data1 ... dataN bound the query's period
    // (see periodParameters()); 0 for a query without them.
    Layout(Database* db, const QString& sql, int periodParameters = 0);
    // The query kept as its lines.
    Layout(Database* db, const QStringList& lines, int periodParameters = 0);
    virtual ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // The title label printed at the top of the first page.
    struct Label {
        QString Caption;
        void setCaption(const QString& text) { Caption = text; }
    };

    Dataset& query() { return query_; }
    virtual Label& title() = 0;
    // The number of the query's period parameters data1 ... dataN: each odd-numbered one the
    // period's first day, each even-numbered one the day after its end.
    int periodParameters() const { return periodParameters_; }

    // Lays out all pages from the open query.
    Document generate();
    // Generates and shows the pages in the print preview with its "PDF" button; returns when
    // the preview is closed.
    void preview(QWidget* parent, const PdfAction& pdf);
    // Generates and writes the pages into a PDF file.
    void savePdf(const QString& path);

protected:
    // The report shared with the documents generated from it.
    std::shared_ptr<Report> report_ = std::make_shared<Report>();

private:
    Dataset query_;
    int periodParameters_ = 0;
};

}  // namespace korvet::report
