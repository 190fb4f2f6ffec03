// mkmanual: turns the tool manual, kept in the repository as Markdown, into the
// PDF that ships as DOCUMENT/QV700MAN.pdf. Runs as part of the build and needs
// no display.
//
//   mkmanual [--images <folder>]... <manual.md> <manual.pdf>
//                                  write the PDF
//   mkmanual [--images <folder>]... <manual.md> --preview <folder>
//                                  write the pages as PNG images (to look at
//                                  the layout without a PDF viewer)
//
// Layout: A4. Page 1 is a title page made of the first level-1 heading and the
// paragraphs under it; page 2 lists the sections (level-2 headings, numbered)
// with their pages; every section starts on a new page; each page after the
// title carries a footer with the manual's title and the page number.
//
// Pictures: an image line "![caption](name)" is a picture, centred, at most
// as wide as the page (and three quarters as high), keeping its proportions,
// never enlarged, with its caption below and kept on its page. A relative
// name is looked up in each --images folder in turn, then beside the
// Markdown file; a picture that cannot be found or read is an error.

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QTextTableFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The suite's own colours (the OK button's light blue, a darker blue for text).
const QColor kBand(191, 201, 255);
const QColor kInk(32, 48, 128);
const QColor kRule(160, 160, 176);

constexpr qreal kMarginMm = 20.0;
constexpr qreal kFooterPt = 9.0;

struct Section {
    QString title;
    int page = 0;  // 1-based page of the whole PDF
};

// Block properties that mark a picture's paragraph and its caption.
constexpr int kPictureBlock = QTextFormat::UserProperty + 1;
constexpr int kCaptionBlock = QTextFormat::UserProperty + 2;
// Room a picture leaves on its page, of the page's height.
constexpr qreal kPictureHeightShare = 0.75;

QFont bodyFont(qreal pointSize)
{
    QFont font;
    font.setFamilies({"DejaVu Sans", "Noto Sans", "Liberation Sans", "Arial", "Helvetica"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

void styleHeading(QTextBlock block, int level)
{
    QTextCursor cursor(block);
    QTextBlockFormat blockFormat = block.blockFormat();
    // Headings are plain text: one format for the whole line. The importer
    // scales headings relative to the body (a size adjustment, which would
    // win over a point size); fixed sizes read better on paper.
    QTextCharFormat charFormat = block.begin().atEnd() ? QTextCharFormat() : block.begin().fragment().charFormat();
    charFormat.clearProperty(QTextFormat::FontSizeAdjustment);
    charFormat.setFontWeight(QFont::Bold);
    charFormat.setForeground(kInk);
    charFormat.setFontPointSize(level <= 2 ? 17.0 : 12.5);
    blockFormat.setTopMargin(level <= 2 ? 0.0 : 14.0);
    blockFormat.setBottomMargin(level <= 2 ? 12.0 : 4.0);
    if (level <= 2)
        blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(blockFormat);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.setCharFormat(charFormat);
}

void styleTables(QTextFrame* frame)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat format = table->format();
            format.setBorder(1.0);
            format.setBorderBrush(kRule);
            format.setBorderCollapse(true);
            format.setCellPadding(4);
            format.setCellSpacing(0);
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            format.setHeaderRowCount(1);
            table->setFormat(format);
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(0, column);
                QTextCharFormat cellFormat = cell.format();
                cellFormat.setBackground(kBand);
                cell.setFormat(cellFormat);
            }
        }
        styleTables(child);
    }
}

// The pictures of the body: each one's image, read from the first folder that
// has it, becomes the document's resource under its name; its paragraph is
// centred and its caption (the image's text) follows it as a paragraph of its
// own. False, with *error, when a picture is missing or cannot be read.
bool preparePictures(QTextDocument& doc, const QStringList& folders, QString* error)
{
    std::vector<std::pair<QTextBlock, QString>> captions;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString caption;
        bool picture = false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            QString path;
            if (QFileInfo(name).isAbsolute()) {
                path = name;
            } else {
                for (const QString& folder : folders)
                    if (QFileInfo::exists(QDir(folder).filePath(name))) {
                        path = QDir(folder).filePath(name);
                        break;
                    }
            }
            if (path.isEmpty() || !QFileInfo::exists(path)) {
                *error = "the picture " + name + " is missing (looked for in " + folders.join(", ") + ")";
                return false;
            }
            const QImage image(path);
            if (image.isNull()) {
                *error = "cannot read the picture " + path;
                return false;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(name), image.convertToFormat(QImage::Format_RGB32));
            caption = format.property(QTextFormat::ImageAltText).toString().trimmed();
            picture = true;
        }
        if (picture)
            captions.emplace_back(block, caption);
    }
    for (auto& [block, caption] : captions) {
        QTextCursor cursor(block);
        QTextBlockFormat pictureFormat = block.blockFormat();
        pictureFormat.setAlignment(Qt::AlignHCenter);
        pictureFormat.setTopMargin(10);
        pictureFormat.setBottomMargin(2);
        pictureFormat.setProperty(kPictureBlock, true);
        cursor.setBlockFormat(pictureFormat);
        if (caption.isEmpty())
            continue;
        QTextBlockFormat captionFormat;
        captionFormat.setAlignment(Qt::AlignHCenter);
        captionFormat.setTopMargin(2);
        captionFormat.setBottomMargin(14);
        captionFormat.setProperty(kCaptionBlock, true);
        QTextCharFormat captionText;
        captionText.setFontItalic(true);
        captionText.setFontPointSize(9.5);
        captionText.setForeground(kInk);
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertBlock(captionFormat, captionText);
        cursor.insertText(caption);
    }
    return true;
}

// Lays the whole document out afresh. A change after the layout has begun
// leaves the layout that follows it incomplete (lines of no height), so every
// change of the pictures is followed by this.
void relayout(QTextDocument& doc)
{
    doc.setPageSize(doc.pageSize());
}

// Sizes every picture for the sink: the picture as the screen shows it (one
// image pixel a screen pixel), made smaller where it would be wider than the
// page or too high for it.
void sizePictures(QTextDocument& doc, const QSizeF& page)
{
    QTextObjectInterface* images = doc.documentLayout()->handlerForObject(QTextFormat::ImageObject);
    if (!images)
        return;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            format.clearProperty(QTextFormat::ImageWidth);
            format.clearProperty(QTextFormat::ImageHeight);
            const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
            const QSizeF natural = images->intrinsicSize(&doc, fragment.position(), format);
            if (image.isNull() || natural.isEmpty())
                continue;
            const qreal scale =
                std::min({1.0, page.width() / natural.width(), page.height() * kPictureHeightShare / natural.height()});
            format.setWidth(image.width() * scale);
            format.setHeight(image.height() * scale);
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    relayout(doc);
}

// Where the lines of a laid-out block are in the document: a line that did
// not fit on its page has been moved to the next, below the block's top.
QRectF linesRect(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return {};
    const QTextLine first = layout->lineAt(0);
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const qreal top = layout->position().y() + first.y();
    return QRectF(layout->position().x(), top, layout->boundingRect().width(),
                  layout->position().y() + last.y() + last.height() - top);
}

// A caption that the layout put on the page after its picture takes the
// picture along: the picture then starts a new page.
void keepCaptionsWithPictures(QTextDocument& doc, qreal pageHeight)
{
    doc.pageCount();  // the whole layout
    for (int pass = 0; pass < 8; ++pass) {
        bool moved = false;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            const QTextBlock caption = block.next();
            if (!block.blockFormat().boolProperty(kPictureBlock) || !caption.isValid() ||
                !caption.blockFormat().boolProperty(kCaptionBlock) ||
                block.blockFormat().pageBreakPolicy() == QTextFormat::PageBreak_AlwaysBefore)
                continue;
            const QRectF picture = linesRect(block);
            const QRectF below = linesRect(caption);
            if (picture.isEmpty() || below.isEmpty() ||
                std::floor(picture.top() / pageHeight) == std::floor((below.bottom() - 1) / pageHeight))
                continue;
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            relayout(doc);
            doc.pageCount();
            moved = true;
            break;  // the layout below has changed
        }
        if (!moved)
            return;
    }
}

// The body: the Markdown without its title part, headings styled and numbered.
// Gives the title and the paragraphs under it.
void prepareBody(QTextDocument& doc, QString* title, QStringList* intro, std::vector<Section>* sections)
{
    // Title part: everything before the first level-2 heading.
    QTextBlock block = doc.begin();
    while (block.isValid() && block.blockFormat().headingLevel() != 2) {
        const QString text = block.text().trimmed();
        if (block.blockFormat().headingLevel() == 1 && title->isEmpty())
            *title = text;
        else if (!text.isEmpty())
            intro->append(text);
        block = block.next();
    }
    if (block.isValid()) {
        QTextCursor cut(&doc);
        cut.setPosition(block.position(), QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }

    int number = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level == 0)
            continue;
        if (level <= 2) {
            ++number;
            sections->push_back({b.text().trimmed(), 0});
            QTextCursor(b).insertText(QString::number(number) + "   ");
        }
        styleHeading(b, level);
    }
    // The first section follows the contents page anyway.
    if (QTextBlock first = doc.begin(); first.isValid()) {
        QTextBlockFormat format = first.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        QTextCursor(first).setBlockFormat(format);
    }
    styleTables(doc.rootFrame());
}

// Where the pages go: the PDF, or PNG images for a preview.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Device that fonts are measured on.
    virtual QPaintDevice* device() = 0;
    // Size of the printable area of a page, in device pixels.
    virtual QSizeF pageSize() const = 0;
    // A painter on the next page, its origin at the printable area.
    virtual QPainter* beginPage() = 0;
    virtual bool endPage() = 0;
    virtual bool finish() = 0;
};

class PdfSink : public PageSink {
public:
    PdfSink(const QString& path, const QString& title) : m_writer(path)
    {
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
        m_writer.setResolution(300);
        m_writer.setTitle(title);
        m_writer.setCreator("mkmanual");
    }
    QPaintDevice* device() override { return &m_writer; }
    QSizeF pageSize() const override { return QSizeF(m_writer.width(), m_writer.height()); }
    QPainter* beginPage() override
    {
        if (!m_painter.isActive()) {
            if (!m_painter.begin(&m_writer))
                return nullptr;
            // Pictures of windows keep every pixel (no JPEG), and are
            // smoothed where they are smaller than the screen showed them.
            m_painter.setRenderHints(QPainter::LosslessImageRendering | QPainter::SmoothPixmapTransform);
        } else if (!m_writer.newPage()) {
            return nullptr;
        }
        return &m_painter;
    }
    bool endPage() override { return true; }
    bool finish() override { return m_painter.isActive() && m_painter.end(); }

private:
    QPdfWriter m_writer;
    QPainter m_painter;
};

class PreviewSink : public PageSink {
public:
    static constexpr int kDpi = 100;
    explicit PreviewSink(const QString& folder) : m_folder(folder), m_metrics(1, 1, QImage::Format_RGB32)
    {
        setDpi(m_metrics);
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
        m_full = QSize(qRound(a4.width() / 25.4 * kDpi), qRound(a4.height() / 25.4 * kDpi));
        m_margin = qRound(kMarginMm / 25.4 * kDpi);
    }
    QPaintDevice* device() override { return &m_metrics; }
    QSizeF pageSize() const override { return QSizeF(m_full.width() - 2 * m_margin, m_full.height() - 2 * m_margin); }
    QPainter* beginPage() override
    {
        m_page = QImage(m_full, QImage::Format_RGB32);
        setDpi(m_page);
        m_page.fill(Qt::white);
        m_painter = std::make_unique<QPainter>(&m_page);
        m_painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        m_painter->translate(m_margin, m_margin);
        return m_painter.get();
    }
    bool endPage() override
    {
        m_painter.reset();
        ++m_count;
        return m_page.save(QDir(m_folder).filePath(QString::asprintf("page-%02d.png", m_count)));
    }
    bool finish() override { return true; }

private:
    static void setDpi(QImage& image)
    {
        const int dpm = qRound(kDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }

    QString m_folder;
    QImage m_metrics;
    QImage m_page;
    std::unique_ptr<QPainter> m_painter;
    QSize m_full;
    int m_margin = 0;
    int m_count = 0;
};

// Device pixels of a length in points on the sink's device.
qreal points(PageSink& sink, qreal pt)
{
    return pt * sink.device()->logicalDpiY() / 72.0;
}

void drawTitlePage(PageSink& sink, QPainter& p, const QString& title, const QStringList& intro)
{
    const QSizeF size = sink.pageSize();
    const qreal bandTop = size.height() * 0.22;
    const qreal bandHeight = points(sink, 96);
    p.fillRect(QRectF(0, bandTop, size.width(), bandHeight), kBand);

    QFont titleFont = bodyFont(28);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(kInk);
    p.drawText(QRectF(0, bandTop, size.width(), bandHeight), Qt::AlignCenter | Qt::TextWordWrap, title);

    p.setFont(bodyFont(13));
    p.setPen(Qt::black);
    qreal y = bandTop + bandHeight + points(sink, 36);
    const qreal inset = size.width() * 0.1;
    for (const QString& line : intro) {
        QRectF box(inset, y, size.width() - 2 * inset, size.height() - y);
        QRectF used = p.boundingRect(box, Qt::AlignHCenter | Qt::TextWordWrap, line);
        p.drawText(box, Qt::AlignHCenter | Qt::TextWordWrap, line);
        y += used.height() + points(sink, 14);
    }
}

void drawFooter(PageSink& sink, QPainter& p, const QString& title, int page)
{
    const QSizeF size = sink.pageSize();
    const qreal footer = points(sink, kFooterPt * 2.2);
    const qreal top = size.height() - footer;
    p.setPen(QPen(kRule, points(sink, 0.5)));
    p.drawLine(QPointF(0, top), QPointF(size.width(), top));
    p.setFont(bodyFont(kFooterPt));
    p.setPen(Qt::darkGray);
    const QRectF box(0, top, size.width(), footer);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, title);
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(page));
}

QString contentsHtml(const std::vector<Section>& sections)
{
    QString html = "<h2 style=\"color:" + kInk.name() + "\">Contents</h2><table width=\"100%\" cellpadding=\"5\">";
    int number = 0;
    for (const Section& s : sections) {
        ++number;
        html += QString("<tr><td width=\"8%\">%1</td><td>%2</td><td align=\"right\">%3</td></tr>")
                    .arg(number)
                    .arg(s.title.toHtmlEscaped())
                    .arg(s.page);
    }
    return html + "</table>";
}

bool render(PageSink& sink, QTextDocument& body, const QString& title, const QStringList& intro,
            std::vector<Section>& sections)
{
    const QSizeF page = sink.pageSize();
    const qreal footer = points(sink, kFooterPt * 2.2) + points(sink, 10);
    // Whole device pixels: a page boundary inside a pixel row would draw
    // that row, partly covered, on both pages.
    const QSizeF bodyPage(std::floor(page.width()), std::floor(page.height() - footer));

    body.documentLayout()->setPaintDevice(sink.device());
    body.setDocumentMargin(0);
    body.setPageSize(bodyPage);
    sizePictures(body, bodyPage);
    keepCaptionsWithPictures(body, bodyPage.height());
    const int bodyPages = body.pageCount();

    // Title page 1, contents page 2, the body from page 3.
    constexpr int kFirstBodyPage = 3;
    size_t next = 0;
    for (QTextBlock b = body.begin(); b.isValid() && next < sections.size(); b = b.next()) {
        if (b.blockFormat().headingLevel() == 0 || b.blockFormat().headingLevel() > 2)
            continue;
        const QRectF rect = body.documentLayout()->blockBoundingRect(b);
        sections[next++].page = kFirstBodyPage + static_cast<int>(rect.top() / bodyPage.height());
    }

    QTextDocument contents;
    contents.documentLayout()->setPaintDevice(sink.device());
    contents.setDefaultFont(body.defaultFont());
    contents.setDocumentMargin(0);
    contents.setHtml(contentsHtml(sections));
    contents.setTextWidth(bodyPage.width());

    QPainter* p = sink.beginPage();
    if (!p)
        return false;
    drawTitlePage(sink, *p, title, intro);
    if (!sink.endPage())
        return false;

    if (!(p = sink.beginPage()))
        return false;
    contents.drawContents(p, QRectF(QPointF(0, 0), bodyPage));
    drawFooter(sink, *p, title, 2);
    if (!sink.endPage())
        return false;

    for (int i = 0; i < bodyPages; ++i) {
        if (!(p = sink.beginPage()))
            return false;
        p->save();
        p->translate(0, -i * bodyPage.height());
        body.drawContents(p, QRectF(QPointF(0, i * bodyPage.height()), bodyPage));
        p->restore();
        drawFooter(sink, *p, title, kFirstBodyPage + i);
        if (!sink.endPage())
            return false;
    }
    return sink.finish();
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "mkmanual: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList folders;
    int at = 1;
    while (at + 1 < argc && std::string(argv[at]) == "--images") {
        folders << QFile::decodeName(argv[at + 1]);
        at += 2;
    }
    const int left = argc - at;
    const bool preview = left == 3 && std::string(argv[at + 1]) == "--preview";
    if (left != 2 && !preview) {
        std::fprintf(stderr,
                     "usage: mkmanual [--images <folder>]... <manual.md> <manual.pdf>\n"
                     "       mkmanual [--images <folder>]... <manual.md> --preview <folder>\n");
        return 2;
    }
    // The build machine may have no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString source = QFile::decodeName(argv[at]);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(std::string("cannot read ") + argv[at]);
    const QString markdown = QString::fromUtf8(in.readAll());
    folders << QFileInfo(source).absolutePath();

    QTextDocument body;
    body.setDefaultFont(bodyFont(10.5));
    body.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    QString title;
    QStringList intro;
    std::vector<Section> sections;
    prepareBody(body, &title, &intro, &sections);
    if (title.isEmpty())
        return fail("the manual has no title (a level-1 heading)");
    QString error;
    if (!preparePictures(body, folders, &error))
        return fail(error.toStdString());

    if (preview) {
        const QString folder = QFile::decodeName(argv[at + 2]);
        if (!QDir().mkpath(folder))
            return fail("cannot create the preview folder");
        PreviewSink sink(folder);
        return render(sink, body, title, intro, sections) ? 0 : fail("cannot write the preview");
    }

    // Written beside the target and renamed over it, so a failed run never
    // leaves half a manual behind.
    const std::filesystem::path target(argv[at + 1]);
    std::filesystem::path temp = target;
    temp += ".tmp";
    bool ok = false;
    {
        PdfSink sink(QFile::decodeName(temp.string().c_str()), title);
        ok = render(sink, body, title, intro, sections);
    }
    std::error_code ec;
    if (ok)
        std::filesystem::rename(temp, target, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        return fail("cannot write " + target.string());
    }
    return 0;
}
