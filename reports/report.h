#pragma once

#include <QColor>
#include <QDialog>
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
class QLabel;
class QPainter;
class QPrinter;
class QSpinBox;
class QTimer;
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

namespace detail {
struct Pagination;
}

// Told of the pages of a long print or PDF as they go: (pages done, pages in all), (0, 0) while
// the pages are still being laid out. Returns false to stop.
using PageProgress = std::function<bool(int done, int total)>;

// The pages of a report over the rows of its query. Pages are laid out as they are asked for:
// the document keeps only where each page starts (the record, the band and the running sums)
// and lays a page out again, with its texts, whenever it is painted. The query must stay open
// and unchanged while the document is used.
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

    // Every page: the rest of the document is laid out first.
    int pageCount() const;
    // The pages whose start is known so far (at least one); the count grows as layOutMore()
    // goes on and is pageCount() once isComplete().
    int pagesKnown() const;
    bool isComplete() const;
    // Goes on laying out the pages over at most `records` more records; true once complete.
    bool layOutMore(int records) const;
    // Lays out until page `index` (from 0) is known or the document is complete; true when the
    // page is there.
    bool hasPage(int index) const;
    // Page `index` (from 0) with every text of it.
    Page page(int index) const;
    // Every page with its texts, laid out in one pass.
    std::vector<Page> pages() const;

    const QPageLayout& pageLayout() const;
    const QString& title() const;
    bool fitsWholePage() const;

    // Paints page `index` with the painter's origin at the top left corner of the printable
    // area, `unitsPerMm` painter units to the millimetre.
    void paintPage(QPainter& painter, int index, double unitsPerMm) const;
    // Paints the pages from `first` to `last` (from 1; 0: to the end), one after the other, onto
    // a paged device (a PDF writer, a printer). With `progress`, the pages not laid out yet are
    // laid out first, a batch at a time, each batch told as (0, 0); then each page painted is
    // told as (pages painted, pages to paint). Returns false when `progress` stopped it (a
    // printer's job is then aborted, a printer's file removed).
    bool paint(QPagedPaintDevice& device, int first = 1, int last = 0,
               const PageProgress& progress = {}) const;
    // Writes the pages into a PDF file; throws PdfError when it cannot be written. Returns
    // false, with no file left, when `progress` (as for paint()) stopped it.
    bool savePdf(const QString& path, const PageProgress& progress = {}) const;

private:
    friend class Report;
    std::shared_ptr<detail::Pagination> p_;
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

    // The document over the visible rows of data, its first page ready to be laid out; the
    // rest is laid out as it is asked for (the cursor is moved each time). `title` names the
    // document (the PDF file name). The data must stay open while the document is used.
    Document generate(Dataset& data, const QString& title) const;

private:
    friend struct detail::Pagination;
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
// telling), the pages told to the preview's progress window (saving stops when it returns
// false); without one the preview has no such button.
using PdfAction = std::function<void(const Document&, const PageProgress&)>;

namespace detail {
class PageView;
}

// The print preview of a document. It shows the first page as soon as it opens and lays out the
// rest in the background, a batch of records at a time, the page count growing as it goes; only
// the pages in sight are painted, each when it is painted. A tool bar zooms (to the page width,
// to the whole page, in and out), moves between pages, prints through the print dialog
// ("Печать") and runs the "PDF" action.
class PreviewDialog : public QDialog {
public:
    enum ZoomMode { FitToWidth, FitInView, CustomZoom };

    PreviewDialog(const Document& doc, QWidget* parent, const PdfAction& pdf);
    ~PreviewDialog() override;

    const Document& document() const { return doc_; }
    ZoomMode zoomMode() const;
    // The printer "Печать" prints on, set up for the document.
    QPrinter* printer() { return printer_.get(); }
    // Prints the printer's page range (all pages when none is set), page after page, under a
    // progress window with "Отмена" (shown when the printing takes a while).
    void print(QPrinter* printer);
    // The page shown at the top of the view, from 1.
    int currentPage() const;
    // The pages painted on screen so far (from 0), in the order they were painted.
    const std::vector<int>& paintedPages() const;

private:
    void showCount();
    void layOutBatch();

    Document doc_;
    std::unique_ptr<QPrinter> printer_;
    detail::PageView* view_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QTimer* layoutTimer_ = nullptr;
};

// Records a layout batch of the preview lays out at a time.
inline constexpr int kPreviewBatchRecords = 400;

// Shows a document in the print preview (maximised, zoomed as its report says, at the top of
// the first page), from which it is printed, with a "PDF" button that runs `pdf`. Returns when
// the preview is closed.
void preview(const Document& doc, QWidget* parent, const PdfAction& pdf);

// The name the print dialog offers for printing into a file: the title without its blanks
// around it, with ".pdf".
QString printFileName(const QString& title);

// Saves a document into the workbook folder as "<title> YYYY-MM-DD HH-mm-ss.pdf" (a new name
// when one exists) and returns the path; throws PdfError. Returns an empty path, with no file
// left, when `progress` stopped the saving.
QString savePdfToFolder(const Document& doc, const PageProgress& progress = {});

// Replaces the preview's modal loop (for tests and benchmarks): the handler gets the prepared
// preview and returns its result. An empty handler restores exec().
using PreviewHandler = std::function<int(PreviewDialog&)>;
PreviewHandler setPreviewHandler(PreviewHandler handler);

// Opens a query while a progress window with "Отмена" is shown. The statement runs on the
// query's connection on a thread of its own while the window stays responsive; "Отмена" asks
// the server, over a second connection, to cancel it. Returns false, with the query closed and
// nothing told, when the user cancelled; throws DbError when the statement fails.
bool openWithProgress(Dataset& query, QWidget* parent);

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

    // The document over the open query (its pages are laid out as they are asked for).
    Document generate();
    // Generates and shows the pages in the print preview with its "PDF" button; returns when
    // the preview is closed.
    void preview(QWidget* parent, const PdfAction& pdf);
    // Generates and writes the pages into a PDF file, page by page.
    void savePdf(const QString& path);

protected:
    // The report shared with the documents generated from it.
    std::shared_ptr<Report> report_ = std::make_shared<Report>();

private:
    Dataset query_;
    int periodParameters_ = 0;
};

}  // namespace korvet::report
