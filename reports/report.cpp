/*
 * Builds paged reports from a Dataset and shows, prints or saves them as PDF. Report::generate
 * returns a Document that shares a Pagination, which lays pages out lazily. Its walk goes record
 * by record through group headers, detail and footers, and at each page break stores the
 * LayoutState from which that page can be laid out again. page() replays one page from its stored
 * start with the texts evaluated, and paint and paintPage draw pages on a printer, a PDF writer or
 * the preview's PageView. PreviewDialog lays out the remaining pages in timer-driven batches once
 * the first page is painted. openWithProgress opens a query on a worker thread under a cancellable
 * dialog while application timers are held back.
 */
#include "reports/report.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <thread>

#include "data/numbers.h"
#include "reports/spreadsheet.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet::report {

QString formatMasked(double value, const QString& mask) {
    const QChar mark = systemDecimalMark();
    if (mask.isEmpty())
        return formatGeneral(value, mark);
    const int dot = mask.indexOf(QLatin1Char('.'));
    // The decimals are the characters after the first dot of the mask. Mask "0.00" gives 2 and
    // turns -0.004 into "-0.00", which the step below prints as "0.00". Mask "0" gives no
    // decimals, so 12.345 prints as "12".
    const int decimals = dot < 0 ? 0 : int(mask.size() - dot - 1);
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero prints without a sign.
    if (text.startsWith(QLatin1Char('-')) && std::all_of(text.begin() + 1, text.end(), [](QChar c) {
            return c == QLatin1Char('0') || c == QLatin1Char('.');
        }))
        text.remove(0, 1);
    // The system decimal mark replaces the dot only after the zero-sign check, which looks for
    // '.'.
    if (mark != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), mark);
    return text;
}

Expr field(const QString& name, const QString& mask) {
    return [name, mask](const Scope& s) { return formatMasked(s.num(name), mask); };
}

Expr label(const QString& text) {
    return [text](const Scope&) { return text; };
}

Expr number(std::function<double(const Scope&)> f, const QString& mask) {
    return [f = std::move(f), mask](const Scope& s) { return formatMasked(f(s), mask); };
}

Band& Band::add(double x, double w, Expr text, Qt::Alignment align, int line, int bold) {
    Element e;
    e.x = x;
    e.w = w;
    e.y = line * lineHeight;
    e.h = lineHeight;
    e.text = std::move(text);
    // Vertical centring is added only when the caller gave no vertical alignment flag.
    e.align = align | ((align & Qt::AlignVertical_Mask) ? Qt::Alignment() : Qt::AlignVCenter);
    e.bold = bold;
    elements.push_back(std::move(e));
    // The height only grows, so a band set taller beforehand keeps its height.
    height = std::max(height, (line + 1) * lineHeight);
    return *this;
}

// The returned index is the one sumOf and Scope::sum read; sums are numbered in the order they
// were added, from 0.
int Report::addSum(std::function<double(const Dataset&)> f) {
    sums_.push_back(std::move(f));
    return int(sums_.size()) - 1;
}

// A4 in the report's orientation, with the same margin on all four sides.
QPageLayout Report::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), orientation,
                       QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

// The page less its margins, in millimetres; generate takes the footer's position from its height.
QSizeF Report::contentSize() const {
    return pageLayout().paintRect(QPageLayout::Millimeter).size();
}

namespace detail {

// Where the layout stands: the next band to place (a record and the band's place in what that
// record prints) with the sums so far. A page's start is kept as one of these, so that the
// page can be laid out again from it.
struct LayoutState {
    // -1: the report header and the spacer; 0 .. n-1: a record; n: the report footer.
    int row = -1;
    // Within a record: group headers 0 .. G-1, the detail G, the footers G+1 .. 2G (innermost
    // first); before and after the records: the bands in their order.
    int step = 0;
    // The outermost group that opens at this record and the one that closes after it.
    size_t opened = 0;
    size_t closing = 0;
    // The band of `step` had its sums set up before it went onto a new page.
    bool prepared = false;
    // One running total per registered sum, added to at every detail record from the first on.
    std::vector<double> reportSums;
    // One vector of totals per group, the same size as reportSums, cleared each time that group's
    // header is placed.
    std::vector<std::vector<double>> groupSums;
};

// The lazy layout shared by a Document and its copies. It reads data through a raw pointer and
// moves its cursor, so the dataset must outlive the document and stay open while pages are made.
struct Pagination {
    std::shared_ptr<const Report> keep;  // the bands the pages point to
    const Report* report = nullptr;
    Dataset* data = nullptr;
    QPageLayout layout;
    QString title;
    bool wholePage = false;
    // The record count read once at generate; records added to the dataset later are not seen.
    int rows = 0;
    size_t groups = 0;
    double top = 0;     // under the page header
    double bottom = 0;  // above the page footer

    // starts[0] is the state before the report header. Each page break adds the state of the band
    // that did not fit, so the size is the number of pages known.
    std::vector<LayoutState> starts;  // where each page known so far starts
    // run and runY are where layOutMore stops and resumes, and are never used to draw.
    LayoutState run;                  // where the layout of the pages goes on
    double runY = 0;
    // Set when the walk has passed the report footer; no more pages follow.
    bool complete = false;

    // End: past the report footer; PageFull: a band did not fit; Budget: the record allowance ran
    // out between records.
    enum class Stop { End, PageFull, Budget };

    // Leaves the dataset cursor on `row`, so callers that read fields afterwards must position it
    // again.
    std::vector<QVariant> keysAt(int row) const {
        data->setCurrentRow(row);
        std::vector<QVariant> keys(groups);
        for (size_t g = 0; g < groups; ++g)
            keys[g] = report->groups[g].key(*data);
        return keys;
    }
    // The outermost group whose key differs between two records (`groups` when none does).
    size_t changeLevel(int a, int b) const {
        const std::vector<QVariant> ka = keysAt(a), kb = keysAt(b);
        for (size_t g = 0; g < groups; ++g)
            if (ka[g] != kb[g])
                return g;
        return groups;
    }
    void enterRow(LayoutState& s) const {
        // All groups open at the first record. Otherwise the level that closed after the previous
        // record opens now: with two groups and a previous closing of 1, header 0 is skipped and
        // header 1 is placed.
        s.opened = s.row == 0 ? 0 : s.closing;
        // At the last record closing is 0, so every footer is placed. Otherwise it is the
        // outermost group whose key differs from the next record. It equals `groups`, so no footer
        // is placed, when all keys match.
        s.closing = s.row + 1 >= rows ? 0 : changeLevel(s.row + 1, s.row);
        // The cursor is set again because changeLevel moves it, and for the last record nothing
        // above has placed it.
        data->setCurrentRow(s.row);
        s.step = 0;
        s.prepared = false;
    }
    // The cursor where the bands of state s read their record.
    void seek(const LayoutState& s) const {
        // With no records the cursor goes to first(); otherwise s.row, which can be -1 or rows, is
        // clamped onto a real record.
        if (rows == 0)
            data->first();
        else
            data->setCurrentRow(std::clamp(s.row, 0, rows - 1));
    }

    void put(std::vector<Document::Placed>& out, const Band& band, const std::vector<double>* sums,
             double y, int page) const {
        const Scope scope(*data, sums, page);
        Document::Placed p{&band, y, {}};
        p.texts.reserve(int(band.elements.size()));
        // Every element gets a text, empty when it has none, so texts[i] matches elements[i] when
        // paintPage draws them.
        for (const Element& e : band.elements)
            p.texts.push_back(e.text ? e.text(scope) : QString());
        out.push_back(std::move(p));
    }

    // Places bands from state s at height y of page `page` (from 1), their texts into `out`
    // when there is one, until the report ends, a band does not fit (s is then that band, to
    // go at the top of the next page) or `budget` records have been begun.
    Stop walk(LayoutState& s, double& y, int page, std::vector<Document::Placed>* out,
              int& budget) const {
        // The same walk serves layOutMore, with out null, which only measures, and page(), which
        // collects texts. Both must take identical decisions, so a page replayed from its stored
        // start breaks where layout found it breaking.
        const Report& r = *report;
        const size_t G = groups;
        seek(s);
        for (;;) {
            // sums defaults to the report totals; group headers and footers switch it to their
            // group's totals. keep is extra height that must also fit.
            const Band* band = nullptr;
            const std::vector<double>* sums = &s.reportSums;
            double keep = 0;
            if (s.row < 0) {
                if (s.step == 0) {
                    band = &r.reportHeader;
                } else if (s.step == 1) {
                    band = &r.spacer;
                } else {
                    s.row = 0;
                    // With no records the state jumps straight to the report footer.
                    if (rows == 0) {
                        s.row = rows;
                        s.step = 0;
                    } else {
                        enterRow(s);
                        // Every record begun takes one from the caller's budget.
                        --budget;
                    }
                    continue;
                }
            } else if (s.row < rows) {
                const size_t step = size_t(s.step);
                if (step < G) {
                    // A header of a group still open from an earlier record is skipped, not placed
                    // again.
                    if (step < s.opened) {
                        ++s.step;
                        continue;
                    }
                    // prepared is true when this band was set up before it failed to fit and is
                    // now resumed at the top of a page. The group's totals are then not cleared a
                    // second time.
                    if (!s.prepared)
                        std::fill(s.groupSums[step].begin(), s.groupSums[step].end(), 0.0);
                    // The header reads the group's totals just after they were cleared, so sums in
                    // a header show zero.
                    band = &r.groups[step].header;
                    sums = &s.groupSums[step];
                    // The innermost header keeps with its footer at a page end.
                    if (step + 1 == G)
                        keep = r.groups[step].footer.height;
                } else if (step == G) {
                    // Each registered sum's value for this record is added once to the report
                    // totals and to every group's totals. The prepared check keeps a detail band
                    // carried to a new page from being counted twice.
                    if (!s.prepared)
                        for (size_t k = 0; k < r.sums_.size(); ++k) {
                            const double v = r.sums_[k](*data);
                            s.reportSums[k] += v;
                            for (auto& gs : s.groupSums)
                                gs[k] += v;
                        }
                    band = &r.detail;
                } else if (step <= 2 * G) {
                    // Footers run innermost first: step G+1 gives g = G-1, and step 2G gives g =
                    // 0.
                    const size_t g = 2 * G - step;
                    // Groups inside `closing` stay open into the next record, so their footers
                    // wait.
                    if (g < s.closing) {
                        ++s.step;
                        continue;
                    }
                    band = &r.groups[g].footer;
                    sums = &s.groupSums[g];
                } else {
                    // The budget is checked only between records and not after the last one, so a
                    // walk with a spent budget still reaches the report footer.
                    if (s.row + 1 < rows && budget <= 0)
                        return Stop::Budget;
                    ++s.row;
                    if (s.row < rows) {
                        enterRow(s);
                        --budget;
                    } else {
                        // Past the last record, step 0 now means the report footer; seek puts the
                        // cursor back on the last record for it.
                        s.step = 0;
                        s.prepared = false;
                        seek(s);
                    }
                    continue;
                }
            } else {
                // The report footer is placed at step 0; step 1 means it is done.
                if (s.step > 0)
                    return Stop::End;
                band = &r.reportFooter;
            }
            // Set before the fit check, so a band that does not fit is stored as already prepared
            // and resumes without redoing its sums.
            s.prepared = true;
            if (band->height > 0) {
                // A band that starts at the page's top is placed even when it overflows. Without
                // that, a band taller than the page would break pages without end. The 1e-9
                // tolerance absorbs rounding in the added heights.
                if (y + band->height + keep > bottom + 1e-9 && y > top + 1e-9)
                    return Stop::PageFull;
                // Texts are evaluated only when a page is drawn, not while layOutMore measures.
                if (out)
                    put(*out, *band, sums, y, page);
                y += band->height;
            }
            ++s.step;
            s.prepared = false;
        }
    }

    // Lays out over at most `records` more records, or until `pages` pages are known.
    bool layOutMore(int records, size_t pages = std::numeric_limits<size_t>::max()) {
        // `records` is passed by reference to walk, so the allowance is shared across all pages
        // laid out in one call. The pages limit stops as soon as enough starts are known.
        while (!complete && starts.size() < pages) {
            const Stop stop = walk(run, runY, int(starts.size()), nullptr, records);
            if (stop == Stop::End) {
                complete = true;
            } else if (stop == Stop::PageFull) {
                // The state of the band that did not fit becomes the next page's start, and layout
                // goes on from the top of that page.
                starts.push_back(run);
                runY = top;
            } else {
                // The allowance ran out between records; complete stays false and the next call
                // resumes from `run`.
                return false;
            }
        }
        // False when the pages limit stopped layout before the end.
        return complete;
    }

    // Replays one page on a copy of its stored start, so starts is unchanged. The page header is
    // put at 0 and the footer at `bottom`, both without sums.
    Document::Page page(size_t index) const {
        Document::Page page;
        LayoutState s = starts.at(index);
        const int number = int(index) + 1;
        const Report& r = *report;
        if (r.pageHeader.height > 0)
            put(page.bands, r.pageHeader, nullptr, 0, number);
        double y = top;
        int budget = std::numeric_limits<int>::max();
        // An unlimited budget lets the walk run to the page break or the end.
        walk(s, y, number, &page.bands, budget);
        if (r.pageFooter.height > 0)
            put(page.bands, r.pageFooter, nullptr, bottom, number);
        return page;
    }
};

}  // namespace detail

Document Report::generate(Dataset& data, const QString& title) const {
    auto p = std::make_shared<detail::Pagination>();
    // Empty when the Report is not owned by a shared_ptr; the Report must then outlive the
    // document, whose bands point into it.
    p->keep = weak_from_this().lock();
    p->report = this;
    p->data = &data;
    p->layout = pageLayout();
    p->title = title;
    p->wholePage = previewWholePage;
    p->rows = data.recordCount();
    p->groups = groups.size();
    // Body bands start under the page header, which is placed at 0.
    p->top = pageHeader.height > 0 ? pageHeader.height : 0;
    // The footer is placed at this height, so body bands end above it.
    p->bottom = contentSize().height() - pageFooter.height;
    p->run.reportSums.assign(sums_.size(), 0.0);
    p->run.groupSums.assign(groups.size(), p->run.reportSums);
    p->runY = p->top;
    // The first page's start is known at once, so page 0 exists even before any layout.
    p->starts.push_back(p->run);
    Document doc;
    doc.p_ = std::move(p);
    return doc;
}

int Document::pageCount() const {
    // Lays out the whole report before counting, which can take long for large data.
    p_->layOutMore(std::numeric_limits<int>::max());
    return int(p_->starts.size());
}

int Document::pagesKnown() const {
    return int(p_->starts.size());
}

bool Document::isComplete() const {
    return p_->complete;
}

bool Document::layOutMore(int records) const {
    return p_->layOutMore(records);
}

bool Document::hasPage(int index) const {
    // Lays out only until index+1 page starts are known or the report ends; a negative index lays
    // out nothing.
    if (index >= 0)
        p_->layOutMore(std::numeric_limits<int>::max(), size_t(index) + 1);
    return index >= 0 && index < int(p_->starts.size());
}

Document::Page Document::page(int index) const {
    if (!hasPage(index))
        throw std::out_of_range("the report has no such page");
    // Every call replays the page and evaluates its texts again; pages are not cached.
    return p_->page(size_t(index));
}

std::vector<Document::Page> Document::pages() const {
    std::vector<Page> all;
    // hasPage lays out as it goes, so this loop ends up laying out the whole report.
    for (int i = 0; hasPage(i); ++i)
        all.push_back(page(i));
    return all;
}

const QPageLayout& Document::pageLayout() const {
    return p_->layout;
}

const QString& Document::title() const {
    return p_->title;
}

bool Document::fitsWholePage() const {
    return p_->wholePage;
}

namespace {

// Device units to the millimetre of a 1200-dpi printer.
constexpr double kFineUnitsPerMm = 1200 / 25.4;

// frame is a set of side flags, each drawn as a separate line.
void drawFrame(QPainter& p, const QRectF& r, unsigned frame) {
    if (frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

void Document::paintPage(QPainter& p, int index, double k) const {
    const Page page = this->page(index);
    // Bands are as wide as the paint rect, not the full page; the caller has placed the origin at
    // the margin.
    const double width = p_->layout.paintRect(QPageLayout::Millimeter).width();
    auto mm = [k](double x, double y, double w, double h) {
        return QRectF(x * k, y * k, w * k, h * k);
    };
    const QPen thin(Qt::black, 0.2 * k);
    const QFont base(QStringLiteral("DejaVu Sans"));
    for (const Placed& placed : page.bands) {
        const Band& b = *placed.band;
        const QRectF area = mm(0, placed.y, width, b.height);
        // A default QColor is invalid, so bands without a shade are not filled.
        if (b.shade.isValid())
            p.fillRect(area, b.shade);
        if (b.frame != NoFrame) {
            p.setPen(QPen(b.frameColor, 0.2 * k, b.framePen));
            drawFrame(p, area, b.frame);
        }
        if (b.lineBelow) {
            p.setPen(thin);
            p.drawLine(area.bottomLeft(), area.bottomRight());
        }
        // Element frames are drawn thin, grey and dotted, whatever the band's frame colour.
        for (const Element& e : b.elements)
            if (e.frame != NoFrame) {
                p.setPen(QPen(QColor(Qt::gray), 0.2 * k, Qt::DotLine));
                drawFrame(p, mm(e.x, placed.y + e.y, e.w, e.h), e.frame);
            }
        // A font takes a whole number of device pixels: at a screen's resolution an 8-point
        // text comes out up to 3 % wider than printed and is cut at the end of its field. The
        // texts are therefore laid out at least as finely as a 1200-dpi printer lays them out
        // (in units `fine` times smaller, with fonts as many times larger) and drawn scaled
        // back, so that each takes on screen the width it takes on paper.
        const double fine = std::max(1.0, kFineUnitsPerMm / k);
        // At a 96-dpi screen k is about 3.78 and fine about 12.5; at 1200 dpi, or finer, fine is 1
        // and nothing is scaled.
        p.save();
        p.scale(1 / fine, 1 / fine);
        p.setPen(Qt::black);
        for (size_t i = 0; i < b.elements.size(); ++i) {
            const Element& e = b.elements[i];
            QFont f = base;
            // Points are multiplied by fine to make up for the 1/fine scale; an element without
            // points of its own takes the band's.
            f.setPointSizeF((e.points > 0 ? e.points : b.points) * fine);
            // A negative bold on the element means it takes the band's bold.
            f.setBold(e.bold < 0 ? b.bold : e.bold != 0);
            p.setFont(f);
            // All four coordinates are multiplied by fine because the painter draws them scaled
            // down by fine.
            p.drawText(mm(e.x * fine, (placed.y + e.y) * fine, e.w * fine, e.h * fine),
                       int(e.align) | Qt::TextSingleLine, placed.texts.value(int(i)));
        }
        p.restore();
    }
}

// first and last count from 1, and last of 0 or less means to the end. With a progress callback
// the whole report is laid out first so the page total is known. Each batch calls progress(0, 0),
// and its false answer cancels before anything is drawn.
bool Document::paint(QPagedPaintDevice& device, int first, int last,
                     const PageProgress& progress) const {
    first = std::max(first, 1);
    int total = 0;
    if (progress) {
        while (!isComplete()) {
            if (!progress(0, 0))
                return false;
            layOutMore(kPreviewBatchRecords);
        }
        // For example, first 2 and last 5 of a 10-page report give end 5 and total 4; last 0 gives
        // end 10 and total 9.
        const int end = last <= 0 ? pageCount() : std::min(last, pageCount());
        total = std::max(end - first + 1, 0);
    }
    device.setPageLayout(p_->layout);
    QPainter p;
    if (!p.begin(&device))
        throw std::runtime_error("the report cannot be printed on this device");
    const double k = device.logicalDpiX() / 25.4;  // device units per millimetre
    // index counts from 0. Opening the painter already gives the first page, so newPage is called
    // only from the second page drawn on.
    for (int index = first - 1; (last <= 0 || index < last) && hasPage(index); ++index) {
        if (index >= first)
            device.newPage();
        paintPage(p, index, k);
        // The pages done so far are index - first + 2, e.g. 1 after the first page; a false answer
        // cancels the print.
        if (progress && !progress(index - first + 2, total)) {
            auto* printer = dynamic_cast<QPrinter*>(&device);
            if (printer)
                printer->abort();
            // The painter is ended after abort so the device is released before the output file is
            // removed.
            p.end();
            // Printing into a file leaves no part of the document behind.
            if (printer && printer->outputFormat() == QPrinter::PdfFormat)
                QFile::remove(printer->outputFileName());
            return false;
        }
    }
    p.end();
    return true;
}

PdfError::PdfError(Kind kind, const QString& path)
    : std::runtime_error((kind == Kind::NoFolder ? "no folder for the PDF file: "
                                                 : "the PDF file was not written: ") +
                         path.toStdString()),
      kind_(kind),
      path_(path) {}

// The writer lives in its own block so it finishes and releases the file before the file's
// existence is checked. A cancelled save removes the partly written file.
bool Document::savePdf(const QString& path, const PageProgress& progress) const {
    bool whole;
    {
        QPdfWriter writer(path);
        writer.setTitle(title().trimmed());
        writer.setCreator(QStringLiteral("Табель"));
        // 600 dpi in paintPage's terms gives fine about 2, so texts are laid out at the 1200-dpi
        // width.
        writer.setResolution(600);
        whole = paint(writer, 1, 0, progress);
    }
    if (!whole) {
        QFile::remove(path);
        return false;
    }
    // A file that is still missing after a full paint is reported as NotWritten.
    if (!QFileInfo::exists(path))
        throw PdfError(PdfError::Kind::NotWritten, path);
    return true;
}

namespace {
PreviewHandler& previewHandler() {
    static PreviewHandler h;
    return h;
}
}  // namespace

// Returns the previous handler so a caller can put it back. While one is set, preview() gives it
// the dialog instead of running exec.
PreviewHandler setPreviewHandler(PreviewHandler handler) {
    PreviewHandler previous = std::move(previewHandler());
    previewHandler() = std::move(handler);
    return previous;
}

QString savePdfToFolder(const Document& doc, const PageProgress& progress) {
    // The folder is created when missing; an empty name, or one that cannot be created, throws
    // NoFolder with that name.
    const QString folder = workbookFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw PdfError(PdfError::Kind::NoFolder, folder);
    const QDateTime now = QDateTime::currentDateTime();
    QString path;
    // Counts n up from 1 until workbookFileName gives a name with no existing .pdf, so earlier
    // reports of the same title and time are not overwritten.
    for (int n = 1;; ++n) {
        QString name = workbookFileName(doc.title().trimmed(), now, n);
        // As many characters as ".xlsx" has are cut off the end before ".pdf" is added.
        name.chop(int(QStringLiteral(".xlsx").size()));
        path = QDir(folder).filePath(name + QStringLiteral(".pdf"));
        if (!QFileInfo::exists(path))
            break;
    }
    return doc.savePdf(path, progress) ? path : QString();
}

QString printFileName(const QString& title) {
    return fileNameStem(title, QStringLiteral("print")) + QStringLiteral(".pdf");
}

namespace detail {

// The pages of a document one under the other, each painted when it comes into sight.
class PageView : public QAbstractScrollArea {
public:
    static constexpr int kGap = 12;  // pixels around the pages

    // Holds the document by reference, so the document must outlive the view.
    PageView(const Document& doc, QWidget* parent) : QAbstractScrollArea(parent), doc_(doc) {
        setObjectName(QStringLiteral("PageView"));
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        pageMm_ = doc.pageLayout().fullRect(QPageLayout::Millimeter).size();
        marginsMm_ = doc.pageLayout().margins(QPageLayout::Millimeter);
        // Reports set to preview on a whole page open fitted in view; others open fitted to width.
        mode_ = doc.fitsWholePage() ? PreviewDialog::FitInView : PreviewDialog::FitToWidth;
    }

    PreviewDialog::ZoomMode mode() const { return mode_; }
    void setMode(PreviewDialog::ZoomMode mode) {
        mode_ = mode;
        relayout();
    }
    // Any zoom step leaves the fitted modes: 1.0 times 1.25 gives 1.25, and the factor stays
    // within 0.1 to 8.
    void zoomBy(double factor) {
        mode_ = PreviewDialog::CustomZoom;
        zoom_ = std::clamp(zoom_ * factor, 0.1, 8.0);
        relayout();
    }
    // The page count grew: the pages so far, the view where it was.
    void pagesGrew() {
        // Called after layout adds pages: the scroll ranges grow, the scroll value is kept, and
        // the view repaints.
        updateRanges();
        viewport()->update();
    }
    void goToPage(int index) {
        // Scrolls so the page's top sits one gap below the top of the view.
        verticalScrollBar()->setValue(int(std::lround(pageTop(index))) - kGap);
    }
    int currentPage() const {
        // Half a gap is added so a page whose top is at the view's top counts. With pitch 1000 and
        // value 1500, at is 1506 and the page is 1. The result stays within the pages known.
        const double at = verticalScrollBar()->value() + kGap / 2.0;
        return std::clamp(int(at / pitch()), 0, std::max(doc_.pagesKnown() - 1, 0));
    }
    const std::vector<int>& painted() const { return painted_; }
    std::function<void()> onPainted;  // after each paint
    std::function<void()> onScrolled;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Page positions are worked out from the scroll value, so no pixels are scrolled or
        // cached.
        const double top = verticalScrollBar()->value();
        const int height = viewport()->height();
        const int known = doc_.pagesKnown();
        // Pages wholly above the view are skipped; the loop ends at the first page whose top is
        // below it.
        const int first = std::max(int((top - kGap) / pitch()), 0);
        // paintPage gets the pixels per millimetre at 100 %, and the painter's scale adds the
        // zoom.
        const double unit = logicalDpiX() / 25.4;  // pixels per millimetre at 100 %
        for (int i = first; i < known; ++i) {
            const QRectF page(left(), pageTop(i) - top, pageWidth(), pageHeight());
            if (page.top() > height)
                break;
            // A translucent copy offset by 3 pixels gives each page a shadow.
            p.fillRect(page.translated(3, 3), QColor(0, 0, 0, 60));
            p.fillRect(page, Qt::white);
            p.save();
            p.setClipRect(page);
            // The origin moves to the page's margin corner because paintPage draws in content
            // coordinates.
            p.translate(page.left() + marginsMm_.left() * unit * zoom_,
                        page.top() + marginsMm_.top() * unit * zoom_);
            p.scale(zoom_, zoom_);
            doc_.paintPage(p, i, unit);
            p.restore();
            // Every page drawn is recorded, including repeats, and can be read through
            // paintedPages().
            painted_.push_back(i);
        }
        p.end();
        // The dialog uses this to start laying out further pages only after something is on
        // screen.
        if (onPainted)
            onPainted();
    }
    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        relayout();
    }
    void scrollContentsBy(int, int) override {
        // The whole viewport is repainted because paintEvent places pages from the scroll value.
        viewport()->update();
        if (onScrolled)
            onScrolled();
    }

private:
    double unitPx() const { return logicalDpiX() / 25.4; }
    double pageWidth() const { return pageMm_.width() * unitPx() * zoom_; }
    double pageHeight() const { return pageMm_.height() * unitPx() * zoom_; }
    double pitch() const { return pageHeight() + kGap; }
    double pageTop(int index) const { return kGap + index * pitch(); }
    double left() const {
        const double free = viewport()->width() - pageWidth();
        // The page is centred while more than two gaps are spare; otherwise it is placed one gap
        // in and follows the horizontal scroll bar.
        return free > 2 * kGap ? free / 2 : kGap - horizontalScrollBar()->value();
    }
    void updateRanges() {
        const int known = doc_.pagesKnown();
        // Only known pages count: 3 pages at pitch 1000 give 3012 pixels, and the range grows as
        // layout goes on.
        const int contentHeight = int(std::ceil(kGap + known * pitch()));
        verticalScrollBar()->setRange(0, std::max(contentHeight - viewport()->height(), 0));
        verticalScrollBar()->setPageStep(viewport()->height());
        // The arrows scroll a twentieth of a page, at least one pixel.
        verticalScrollBar()->setSingleStep(std::max(int(pitch() / 20), 1));
        const int contentWidth = int(std::ceil(pageWidth() + 2 * kGap));
        horizontalScrollBar()->setRange(0, std::max(contentWidth - viewport()->width(), 0));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }
    // Zooms as the mode says and keeps the same place of the same page at the top.
    void relayout() {
        // The scroll place is kept as pages scrolled: 1500 at pitch 1000 is 1.5, and after a zoom
        // to pitch 500 the value becomes 750.
        const double at = verticalScrollBar()->value() / pitch();
        const double w = unitPx() * pageMm_.width(), h = unitPx() * pageMm_.height();
        const double byWidth = (viewport()->width() - 2.0 * kGap) / w;
        if (mode_ == PreviewDialog::FitToWidth)
            zoom_ = byWidth;
        else if (mode_ == PreviewDialog::FitInView)
            zoom_ = std::min(byWidth, (viewport()->height() - 2.0 * kGap) / h);
        // Custom zoom keeps zoom_ and is only clamped here, to 0.05 to 8.
        zoom_ = std::clamp(zoom_, 0.05, 8.0);
        updateRanges();
        verticalScrollBar()->setValue(int(std::lround(at * pitch())));
        viewport()->update();
    }

    const Document& doc_;
    QSizeF pageMm_;
    QMarginsF marginsMm_;
    PreviewDialog::ZoomMode mode_ = PreviewDialog::FitToWidth;
    double zoom_ = 1;
    std::vector<int> painted_;
};

}  // namespace detail

namespace {

// Runs a long print or PDF under a progress window with "Отмена" over `parent`, shown once the
// work has taken half a second: `work` gets the pages' progress to tell and stops when it says
// so (the user cancelled). The window is gone once the last page is done.
template <class Work>
bool withPageProgress(QWidget* parent, const QString& doing, Work work) {
    // A range of 0..0 shows a busy bar until the first callback with a total.
    QProgressDialog progress(doing, QStringLiteral("Отмена"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("PageProgress"));
    progress.setWindowTitle(QStringLiteral("Отчет"));
    progress.setWindowModality(Qt::WindowModal);
    // Quick work finishes before the dialog ever appears.
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const WaitCursor wait;
    return work([&progress, doing](int done, int total) {
        if (total > 0) {
            // The maximum is set before the value so that a value above the previous range is
            // accepted.
            progress.setMaximum(total);
            progress.setLabelText(
                QStringLiteral("%1\nстраница %2 из %3").arg(doing).arg(done).arg(total));
            // For a window-modal dialog setValue also processes events, which lets the Cancel
            // button work between pages.
            progress.setValue(done);
            // autoClose is off, so the dialog is hidden here when the last page is done.
            if (done >= total)
                progress.hide();
        } else {
            // While pages are only being laid out, events are processed here so that a press on
            // Cancel is seen.
            QCoreApplication::processEvents();
        }
        // false from here makes Document::paint stop and report the work as cancelled.
        return !progress.wasCanceled();
    });
}

}  // namespace

PreviewDialog::PreviewDialog(const Document& doc, QWidget* parent, const PdfAction& pdfAction)
    : QDialog(parent), doc_(doc), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setWindowTitle(doc_.title().trimmed());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Printing uses the report's own paper and margins unless the user changes them in the print
    // dialog.
    printer_->setPageLayout(doc_.pageLayout());
    // The print dialog offers the document's name, without what follows its last dot, with
    // ".pdf" for printing into a file.
    printer_->setDocName(printFileName(doc_.title()));

    auto* bar = new QToolBar(this);
    view_ = new detail::PageView(doc_, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(bar);
    box->addWidget(view_, 1);

    // Adds a toolbar button with an object name and connects it to its handler through onTrigger.
    auto action = [&](const char* name, const QString& text, std::function<void()> handler) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        onTrigger(a, this, std::move(handler));
        return a;
    };
    action("fitWidthAction", QStringLiteral("По ширине"), [this] { view_->setMode(FitToWidth); });
    action("fitPageAction", QStringLiteral("Страница целиком"),
           [this] { view_->setMode(FitInView); });
    action("zoomInAction", QStringLiteral("Крупнее"), [this] { view_->zoomBy(1.25); });
    action("zoomOutAction", QStringLiteral("Мельче"), [this] { view_->zoomBy(0.8); });
    bar->addSeparator();
    action("firstPageAction", QStringLiteral("<<"), [this] { view_->goToPage(0); });
    action("previousPageAction", QStringLiteral("<"),
           [this] { view_->goToPage(std::max(view_->currentPage() - 1, 0)); });
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("PageBox"));
    pageBox_->setRange(1, 1);
    bar->addWidget(pageBox_);
    countLabel_ = new QLabel(bar);
    countLabel_->setObjectName(QStringLiteral("PageCount"));
    bar->addWidget(countLabel_);
    action("nextPageAction", QStringLiteral(">"), [this] {
        const int next = view_->currentPage() + 1;
        // hasPage lays out only as far as the next page. The ranges and count are refreshed
        // because layout may have added pages.
        if (doc_.hasPage(next)) {
            view_->pagesGrew();
            showCount();
            view_->goToPage(next);
        }
    });
    action("lastPageAction", QStringLiteral(">>"), [this] {
        // pageCount lays out the whole report first, so ">>" waits for all remaining records.
        const int last = doc_.pageCount() - 1;
        view_->pagesGrew();
        showCount();
        view_->goToPage(last);
    });
    bar->addSeparator();
    action("printAction", QStringLiteral("Печать"), [this] {
        QPrintDialog dialog(printer_.get(), this);
        // setMinMax needs the full page count, so the whole report is laid out before the dialog
        // shows; the view and count are then updated.
        dialog.setMinMax(1, doc_.pageCount());
        showCount();
        view_->pagesGrew();
        if (dialog.exec() == QDialog::Accepted)
            print(printer_.get());
    });
    if (pdfAction) {
        QAction* pdf = action("pdfAction", QStringLiteral("PDF"), [this, pdfAction] {
            withPageProgress(this, QStringLiteral("Сохранение отчета в PDF..."),
                             [this, &pdfAction](const PageProgress& progress) {
                                 // The action receives the progress callback; its own outcome is
                                 // not checked here.
                                 pdfAction(doc_, progress);
                                 return true;
                             });
            // Painting the PDF laid out every page, so the view and the count catch up here.
            view_->pagesGrew();
            showCount();
        });
        pdf->setToolTip(QStringLiteral("Сохранить отчет в файл PDF"));
    }
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        // The view scrolls only when the box names a different page, so typing the current page
        // does not snap the view to that page's top.
        if (page - 1 != view_->currentPage())
            view_->goToPage(page - 1);
    });
    view_->onScrolled = [this] {
        // Blocking the box's signal keeps a scroll from feeding back into goToPage.
        const QSignalBlocker block(pageBox_);
        pageBox_->setValue(view_->currentPage() + 1);
    };

    // The rest of the pages is laid out once the first is on screen, a batch at a time between
    // the events of the window.
    layoutTimer_ = new QTimer(this);
    // An interval of 0 runs one batch each time the event loop has nothing else to do, so the
    // dialog stays responsive.
    layoutTimer_->setInterval(0);
    connect(layoutTimer_, &QTimer::timeout, this,
            [this] { msg::guarded([this] { layOutBatch(); }); });
    view_->onPainted = [this] {
        // The timer starts once something has been painted and stops in layOutBatch when layout is
        // complete.
        if (!doc_.isComplete() && !layoutTimer_->isActive())
            layoutTimer_->start();
    };
    showCount();
    resize(900, 1000);
}

PreviewDialog::~PreviewDialog() = default;

PreviewDialog::ZoomMode PreviewDialog::zoomMode() const {
    return view_->mode();
}

int PreviewDialog::currentPage() const {
    return view_->currentPage() + 1;
}

const std::vector<int>& PreviewDialog::paintedPages() const {
    return view_->painted();
}

void PreviewDialog::layOutBatch() {
    // Each batch covers kPreviewBatchRecords records; the timer stops when the report is complete.
    if (doc_.layOutMore(kPreviewBatchRecords))
        layoutTimer_->stop();
    view_->pagesGrew();
    showCount();
}

void PreviewDialog::showCount() {
    const int known = doc_.pagesKnown();
    pageBox_->setMaximum(known);
    // While layout is incomplete, an ellipsis follows the count, e.g. " из 4… ".
    countLabel_->setText(QStringLiteral(" из %1%2 ")
                             .arg(known)
                             .arg(doc_.isComplete() ? QString() : QStringLiteral("…")));
}

void PreviewDialog::print(QPrinter* printer) {
    withPageProgress(this, QStringLiteral("Печать отчета..."), [&](const PageProgress& progress) {
        // A page range is used only when the user picked one with a from-page; otherwise every
        // page is printed.
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0)
            return doc_.paint(*printer, printer->fromPage(), printer->toPage(), progress);
        return doc_.paint(*printer, 1, 0, progress);
    });
    view_->pagesGrew();
    showCount();
}

void preview(const Document& doc, QWidget* parent, const PdfAction& pdfAction) {
    PreviewDialog dialog(doc, parent, pdfAction);
    // The dialog opens maximised. It is run with exec unless a preview handler is set, in which
    // case the handler gets it.
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (previewHandler())
        previewHandler()(dialog);
    else
        dialog.exec();
}

namespace {

// Holds back the timers of the application while a statement runs on another thread: nothing
// else may use the connection then. Each timer that came due is delivered once afterwards.
class HeldTimers : public QObject {
public:
    // The timers of `spare` and its children go on.
    explicit HeldTimers(QObject* spare) : spare_(spare) { qApp->installEventFilter(this); }
    // Each held timer whose receiver still exists gets one timer event posted, however often it
    // came due.
    ~HeldTimers() override {
        qApp->removeEventFilter(this);
        // The QPointer is null for receivers deleted while held, and those are skipped.
        for (const auto& [receiver, id] : held_)
            if (receiver)
                QCoreApplication::postEvent(receiver, new QTimerEvent(id));
    }
    HeldTimers(const HeldTimers&) = delete;
    HeldTimers& operator=(const HeldTimers&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Timer)
            return false;
        // Only events of QTimer objects and of objects of class QSingleShotTimer are held; other
        // timer events pass.
        if (!receiver->inherits("QTimer") &&
            qstrcmp(receiver->metaObject()->className(), "QSingleShotTimer") != 0)
            return false;
        // Timers of spare_ and of objects under it keep running, such as the dialog's own timers
        // and the repeated cancel.
        for (QObject* o = receiver; o; o = o->parent())
            if (o == spare_)
                return false;
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        // A timer already held is swallowed again without a second entry, so it is delivered only
        // once.
        for (const auto& [r, i] : held_)
            if (r == receiver && i == id)
                return true;
        held_.emplace_back(receiver, id);
        return true;
    }

private:
    QObject* spare_;
    // Receivers are kept by QPointer so that a receiver deleted meanwhile does not get a posted
    // event.
    std::vector<std::pair<QPointer<QObject>, int>> held_;
};

}  // namespace

// The session a statement runs in, and the cancel of what that session runs, sent over another
// connection of the same role.
const QString kBackendPidSql = QStringLiteral("select pg_backend_pid()");
// :pid is bound to the value read from pg_backend_pid before the query starts.
const QString kCancelBackendSql = QStringLiteral("select pg_cancel_backend(:pid)");

bool openWithProgress(Dataset& query, QWidget* parent) {
    // An open query is used as it is: no dialog, no reopen.
    if (query.isOpen())
        return true;
    Database* db = query.database();
    // Without a database the query cannot run, so DbError is thrown with its SQL.
    if (!db)
        throw DbError(QStringLiteral("Нет подключения к базе данных"), query.sql());
    // The session the statement runs in, for the cancel.
    const QVariant pid = db->scalar(kBackendPidSql);

    QProgressDialog progress(QStringLiteral("Выполняется запрос отчета..."),
                             QStringLiteral("Отмена"), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("Отчет"));
    // Application-modal, so no other window takes input while the statement runs.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    QEventLoop loop;
    std::exception_ptr failure;
    // Written by the worker and read by the cancel on the GUI thread, hence atomic.
    std::atomic<bool> done{false};
    bool cancelled = false;
    // The cancel goes over a second connection; it is asked again until the statement ends, in
    // case it came before the statement had begun.
    std::unique_ptr<Database> other;
    // A child of the dialog, so HeldTimers lets it run.
    QTimer again(&progress);
    again.setInterval(300);
    auto cancel = [&] {
        // Once the statement has ended, no further cancel is sent.
        if (done)
            return;
        if (!other) {
            // The second connection is opened only at the first cancel, with the same connection
            // string, and closes when openWithProgress returns.
            other = std::make_unique<Database>(QString());
            other->setConnectionString(db->connectionString());
            other->open();
        }
        // Asks the server to cancel what the session of `pid` is running.
        other->scalar(kCancelBackendSql, {{QStringLiteral("pid"), pid}});
    };
    QObject::connect(&again, &QTimer::timeout, &progress, [&] { msg::guarded(cancel); });
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        // Further presses of Cancel are ignored; the timer repeats the request instead.
        if (cancelled)
            return;
        cancelled = true;
        progress.setLabelText(QStringLiteral("Отмена запроса..."));
        msg::guarded(cancel);
        again.start();
    });
    {
        // Timers are held from before the worker starts until after it is joined, so nothing else
        // uses the connection meanwhile.
        const HeldTimers held(&progress);
        std::thread worker([&] {
            try {
                query.open();
            } catch (...) {
                // The exception is stored and rethrown on the GUI thread after the join.
                failure = std::current_exception();
            }
            done = true;
            // A queued call quits the loop from the worker thread.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        progress.show();
        // The loop runs until the worker's queued quit arrives; socket notifier events are not
        // processed meanwhile.
        loop.exec(QEventLoop::ExcludeSocketNotifiers);
        // The loop only quits after the worker has posted the quit, so the join waits at most for
        // the thread to finish.
        worker.join();
    }
    again.stop();
    progress.hide();
    // A cancelled query returns false and is closed even when it finished, and an error it raised
    // is not rethrown.
    if (cancelled) {
        query.close();
        return false;
    }
    // Errors of a query that was not cancelled reach the caller.
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

Layout::Layout(Database* db, const QString& sql, int periodParameters)
    : query_(db, sql), periodParameters_(periodParameters) {}

Layout::Layout(Database* db, const QStringList& lines, int periodParameters)
    : query_(db, lines), periodParameters_(periodParameters) {}

Layout::~Layout() = default;

Document Layout::generate() {
    // The document reads query_, so the layout must outlive the document it returns.
    return report_->generate(query_, title().Caption);
}

void Layout::preview(QWidget* parent, const PdfAction& pdf) {
    const Document doc = generate();
    report::preview(doc, parent, pdf);
}

void Layout::savePdf(const QString& path) {
    // Saves without progress or cancel; failures come from Document::savePdf.
    generate().savePdf(path);
}

}  // namespace korvet::report
