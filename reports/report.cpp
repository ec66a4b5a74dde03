#include "reports/report.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <stdexcept>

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
    const int decimals = dot < 0 ? 0 : int(mask.size() - dot - 1);
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero prints without a sign.
    if (text.startsWith(QLatin1Char('-')) && std::all_of(text.begin() + 1, text.end(), [](QChar c) {
            return c == QLatin1Char('0') || c == QLatin1Char('.');
        }))
        text.remove(0, 1);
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
    e.align = align | ((align & Qt::AlignVertical_Mask) ? Qt::Alignment() : Qt::AlignVCenter);
    e.bold = bold;
    elements.push_back(std::move(e));
    height = std::max(height, (line + 1) * lineHeight);
    return *this;
}

int Report::addSum(std::function<double(const Dataset&)> f) {
    sums_.push_back(std::move(f));
    return int(sums_.size()) - 1;
}

QPageLayout Report::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), orientation,
                       QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

QSizeF Report::contentSize() const {
    return pageLayout().paintRect(QPageLayout::Millimeter).size();
}

namespace {

// Lays out the bands page by page.
class Paginator {
public:
    Paginator(const Report& r, std::vector<Document::Page>& pages, const Dataset& data)
        : r_(r), pages_(pages), data_(data) {
        bottom_ = r.contentSize().height() - r.pageFooter.height;
        startPage();
    }

    // Places a band; it goes onto a new page when it (with `keepWith` mm after it) does not fit.
    void place(const Band& band, const std::vector<double>* sums, double keepWith = 0) {
        if (band.height <= 0)
            return;
        if (y_ + band.height + keepWith > bottom_ + 1e-9 && y_ > top_ + 1e-9)
            newPage();
        put(band, sums, y_);
        y_ += band.height;
    }

    void finish() { closePage(); }

private:
    void put(const Band& band, const std::vector<double>* sums, double y) {
        const Scope scope(data_, sums, int(pages_.size()));
        Document::Placed p{&band, y, {}};
        p.texts.reserve(int(band.elements.size()));
        for (const Element& e : band.elements)
            p.texts.push_back(e.text ? e.text(scope) : QString());
        pages_.back().bands.push_back(std::move(p));
    }
    void startPage() {
        pages_.emplace_back();
        y_ = 0;
        if (r_.pageHeader.height > 0) {
            put(r_.pageHeader, nullptr, 0);
            y_ = r_.pageHeader.height;
        }
        top_ = y_;
    }
    void closePage() {
        if (r_.pageFooter.height > 0)
            put(r_.pageFooter, nullptr, bottom_);
    }
    void newPage() {
        closePage();
        startPage();
    }

    const Report& r_;
    std::vector<Document::Page>& pages_;
    const Dataset& data_;
    double y_ = 0;
    double top_ = 0;
    double bottom_ = 0;
};

}  // namespace

Document Report::generate(Dataset& data, const QString& title) const {
    Document doc;
    doc.keep_ = weak_from_this().lock();
    doc.layout_ = pageLayout();
    doc.title_ = title;
    doc.wholePage_ = previewWholePage;

    const size_t groupCount = groups.size();
    const int n = data.recordCount();
    // The group keys of every record, to see where groups change.
    std::vector<std::vector<QVariant>> keys(groupCount, std::vector<QVariant>(size_t(n)));
    for (int i = 0; i < n; ++i) {
        data.setCurrentRow(i);
        for (size_t g = 0; g < groupCount; ++g)
            keys[g][size_t(i)] = groups[g].key(data);
    }
    // The outermost group that changes between records a and b (groupCount when none does).
    auto changeLevel = [&](int a, int b) {
        for (size_t g = 0; g < groupCount; ++g)
            if (keys[g][size_t(a)] != keys[g][size_t(b)])
                return g;
        return groupCount;
    };

    std::vector<double> reportSums(sums_.size(), 0.0);
    std::vector<std::vector<double>> groupSums(groupCount, reportSums);

    Paginator pager(*this, doc.pages_, data);
    if (n == 0)
        data.first();
    pager.place(reportHeader, &reportSums);
    pager.place(spacer, &reportSums);
    for (int i = 0; i < n; ++i) {
        data.setCurrentRow(i);
        const size_t opened = i == 0 ? 0 : changeLevel(i - 1, i);
        for (size_t g = opened; g < groupCount; ++g) {
            std::fill(groupSums[g].begin(), groupSums[g].end(), 0.0);
            // The innermost header keeps with its footer at a page end.
            const double keep = g + 1 == groupCount ? groups[g].footer.height : 0.0;
            pager.place(groups[g].header, &groupSums[g], keep);
        }
        for (size_t s = 0; s < sums_.size(); ++s) {
            const double v = sums_[s](data);
            reportSums[s] += v;
            for (auto& gs : groupSums)
                gs[s] += v;
        }
        pager.place(detail, &reportSums);
        const size_t closing = i + 1 == n ? 0 : changeLevel(i, i + 1);
        for (size_t g = groupCount; g-- > closing;)
            pager.place(groups[g].footer, &groupSums[g]);
    }
    pager.place(reportFooter, &reportSums);
    pager.finish();
    return doc;
}

namespace {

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

void Document::paint(QPagedPaintDevice& device) const {
    device.setPageLayout(layout_);
    QPainter p;
    if (!p.begin(&device))
        throw std::runtime_error("the report cannot be printed on this device");
    const double k = device.logicalDpiX() / 25.4;  // device units per millimetre
    const double width = layout_.paintRect(QPageLayout::Millimeter).width();
    auto mm = [k](double x, double y, double w, double h) {
        return QRectF(x * k, y * k, w * k, h * k);
    };
    const QPen thin(Qt::black, 0.2 * k);
    QFont base(QStringLiteral("DejaVu Sans"));
    for (size_t pageNo = 0; pageNo < pages_.size(); ++pageNo) {
        if (pageNo > 0)
            device.newPage();
        for (const Placed& placed : pages_[pageNo].bands) {
            const Band& b = *placed.band;
            const QRectF area = mm(0, placed.y, width, b.height);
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
            for (size_t i = 0; i < b.elements.size(); ++i) {
                const Element& e = b.elements[i];
                const QRectF r = mm(e.x, placed.y + e.y, e.w, e.h);
                if (e.frame != NoFrame) {
                    p.setPen(QPen(QColor(Qt::gray), 0.2 * k, Qt::DotLine));
                    drawFrame(p, r, e.frame);
                }
                QFont f = base;
                f.setPointSizeF(e.points > 0 ? e.points : b.points);
                f.setBold(e.bold < 0 ? b.bold : e.bold != 0);
                p.setFont(f);
                p.setPen(Qt::black);
                p.drawText(r, int(e.align) | Qt::TextSingleLine, placed.texts.value(int(i)));
            }
        }
    }
    p.end();
}

PdfError::PdfError(Kind kind, const QString& path)
    : std::runtime_error((kind == Kind::NoFolder ? "no folder for the PDF file: "
                                                 : "the PDF file was not written: ") +
                         path.toStdString()),
      kind_(kind),
      path_(path) {}

void Document::savePdf(const QString& path) const {
    {
        QPdfWriter writer(path);
        writer.setTitle(title_);
        writer.setCreator(QStringLiteral("Табель"));
        writer.setResolution(600);
        paint(writer);
    }
    if (!QFileInfo::exists(path))
        throw PdfError(PdfError::Kind::NotWritten, path);
}

namespace {
PreviewHandler& previewHandler() {
    static PreviewHandler h;
    return h;
}
}  // namespace

PreviewHandler setPreviewHandler(PreviewHandler handler) {
    PreviewHandler previous = std::move(previewHandler());
    previewHandler() = std::move(handler);
    return previous;
}

QString savePdfToFolder(const Document& doc) {
    const QString folder = workbookFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw PdfError(PdfError::Kind::NoFolder, folder);
    const QDateTime now = QDateTime::currentDateTime();
    QString path;
    for (int n = 1;; ++n) {
        QString name = workbookFileName(doc.title().trimmed(), now, n);
        name.chop(int(QStringLiteral(".xlsx").size()));
        path = QDir(folder).filePath(name + QStringLiteral(".pdf"));
        if (!QFileInfo::exists(path))
            break;
    }
    doc.savePdf(path);
    return path;
}

void preview(const Document& doc, QWidget* parent, const PdfAction& pdfAction) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(doc.pageLayout());
    printer.setDocName(doc.title());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(doc.title().trimmed());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter* p) { msg::guarded([&] { doc.paint(*p); }); });
    QToolBar* bar = pdfAction ? dialog.findChild<QToolBar*>() : nullptr;
    if (bar) {
        bar->addSeparator();
        QAction* pdf = bar->addAction(QStringLiteral("PDF"));
        pdf->setObjectName(QStringLiteral("pdfAction"));
        pdf->setToolTip(QStringLiteral("Сохранить отчет в файл PDF"));
        onTrigger(pdf, &dialog, [&doc, &pdfAction] { pdfAction(doc); });
    }
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) {
        if (doc.fitsWholePage())
            view->fitInView();
        else
            view->fitToWidth();
    }
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (previewHandler())
        previewHandler()(dialog);
    else
        dialog.exec();
}

Layout::Layout(Database* db, const QString& sql, int periodParameters)
    : query_(db, sql), periodParameters_(periodParameters) {}

Layout::Layout(Database* db, const QStringList& lines, int periodParameters)
    : query_(db, lines), periodParameters_(periodParameters) {}

Layout::~Layout() = default;

Document Layout::generate() {
    return report_->generate(query_, title().Caption);
}

void Layout::preview(QWidget* parent, const PdfAction& pdf) {
    const Document doc = generate();
    report::preview(doc, parent, pdf);
}

void Layout::savePdf(const QString& path) {
    generate().savePdf(path);
}

}  // namespace korvet::report
