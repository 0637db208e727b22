// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the toolbar images into PNG files of 16, 24, 32 and 48 pixels, and the document type's icon
// into PNG files of 16 and 32 pixels:
//     MakeIcons <output folder>
// Shapes are laid out on a 16-unit grid with edges on half units, so that lines one unit wide fall
// on whole pixels at 16, 32 and 48 pixels.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// Renders icons from vector drawing code into PNG files, one per size. main pairs base names with
// drawing functions; for each size SaveIcon scales a transparent image's painter to the 16-unit
// grid and passes it to the function. Later shapes cover earlier ones, so the order of calls
// within a drawing matters. Pen and brush stay set on the painter between calls, so a step that
// needs different ones must set them first.
const QColor kOutline(0x4a, 0x55, 0x63);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kFold(0xd5, 0xdb, 0xe2);
const QColor kTextLine(0x9a, 0xa5, 0xb1);

// The stroke is centred on the path: an edge at 3.5 covers 3 to 4. Square caps and miter joins
// keep corners sharp.
void Shape(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& outline)
{
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// Closing the subpath strokes the edge from the last point back to the first, so callers list each
// corner once.
QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Takes two opposite corners, not a width and height: Rect(4.5, 1.5, 11.5, 6.5) is 7 wide and 5
// high.
QPainterPath Rect(qreal left, qreal top, qreal right, qreal bottom)
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    return path;
}

// Flat caps end each line exactly at left and right; a row at 11.5 covers 11 to 12.
void TextLines(QPainter& p, qreal left, qreal right, std::initializer_list<qreal> rows)
{
    p.setPen(QPen(kTextLine, 1.0, Qt::SolidLine, Qt::FlatCap));
    for (const qreal y : rows)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

void DrawPage(QPainter& p, qreal left, qreal top, qreal right, qreal bottom)
{
    Shape(p, Rect(left, top, right, bottom), kPaper, kOutline);
}

void New(QPainter& p)
{
    Shape(p, Polygon({{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}}), kPaper, kOutline);
    // The fold shares the diagonal from (9.5, 1.5) to (12.5, 4.5) with the page's cut corner, so
    // both must move together.
    Shape(p, Polygon({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}), kFold, kOutline);
}

void Open(QPainter& p)
{
    const QColor back(0xe0, 0xa8, 0x2e), front(0xf7, 0xcd, 0x5a), edge(0x8c, 0x66, 0x12);
    Shape(p, Polygon({{1.5, 2.5}, {5.5, 2.5}, {6.5, 3.5}, {12.5, 3.5}, {12.5, 13.5}, {1.5, 13.5}}), back,
          edge);
    // Drawn after the back so that it covers the back's lower part.
    Shape(p, Polygon({{1.5, 13.5}, {3.5, 6.5}, {15.5, 6.5}, {13.5, 13.5}}), front, edge);
}

void Save(QPainter& p)
{
    const QColor body(0x3f, 0x73, 0xc0), edge(0x22, 0x44, 0x7c), shutter(0xd9, 0xe1, 0xea);
    Shape(p, Polygon({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}), body, edge);
    Shape(p, Rect(4.5, 1.5, 11.5, 6.5), shutter, edge);
    // fillRect has no stroke, so its edges sit on whole units. The span from 2 to 6 exactly fills
    // the shutter between its top and bottom outlines.
    p.fillRect(QRectF(9, 2, 2, 4), edge);
    Shape(p, Rect(3.5, 9.5, 12.5, 14.5), kPaper, edge);
    TextLines(p, 5, 11, {11.5});
}

void Cut(QPainter& p)
{
    const QColor blade(0x55, 0x60, 0x6c), handle(0xc8, 0x3a, 0x2e);
    p.setPen(QPen(blade, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.8, 10.2), QPointF(11.0, 1.5));
    // Mirrors the first blade about x = 8, so the two cross near (8, 6.5), where the pivot dot
    // goes.
    p.drawLine(QPointF(10.2, 10.2), QPointF(5.0, 1.5));
    p.setPen(QPen(handle, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12.2), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 12.2), 2.3, 2.3);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(8.0, 6.5), 0.9, 0.9);
}

void Copy(QPainter& p)
{
    DrawPage(p, 1.5, 1.5, 9.5, 11.5);
    TextLines(p, 3, 8, {4.5, 6.5, 8.5});
    // The front page hides the back page's text lines from x = 6 on, leaving their stretch from 3
    // to 6 visible.
    DrawPage(p, 6.5, 4.5, 14.5, 14.5);
    TextLines(p, 8, 13, {7.5, 9.5, 11.5});
}

void Paste(QPainter& p)
{
    const QColor board(0xc0, 0x8e, 0x52), edge(0x6e, 0x4a, 0x22), clip(0xa7, 0xb1, 0xbd);
    Shape(p, Rect(1.5, 2.5, 11.5, 14.5), board, edge);
    Shape(p, Rect(4.5, 1.5, 8.5, 4.5), clip, kOutline);
    DrawPage(p, 6.5, 6.5, 14.5, 14.5);
    TextLines(p, 8, 13, {9.5, 11.5});
}

void Add(QPainter& p)
{
    // The arms are 3 units wide and centred on (8, 8).
    Shape(p,
          Polygon({{6.5, 2.5},
                   {9.5, 2.5},
                   {9.5, 6.5},
                   {13.5, 6.5},
                   {13.5, 9.5},
                   {9.5, 9.5},
                   {9.5, 13.5},
                   {6.5, 13.5},
                   {6.5, 9.5},
                   {2.5, 9.5},
                   {2.5, 6.5},
                   {6.5, 6.5}}),
          QColor(0x3c, 0xa8, 0x4c), QColor(0x1f, 0x6b, 0x2b));
}

void Delete(QPainter& p)
{
    // A dark stroke under a lighter one gives the cross its outline.
    const QLineF down(QPointF(4.0, 4.0), QPointF(12.0, 12.0));
    const QLineF up(QPointF(4.0, 12.0), QPointF(12.0, 4.0));
    // Both diagonals are drawn in one colour before the next, so no dark edge cuts through the
    // lighter cross at the centre. The widths leave (3.6 - 1.8) / 2 = 0.9 units of outline on each
    // side.
    for (const auto& [color, width] :
         {std::pair{QColor(0x8c, 0x22, 0x1a), 3.6}, std::pair{QColor(0xdf, 0x4b, 0x3f), 1.8}}) {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(down);
        p.drawLine(up);
    }
}

void InputBar(QPainter& p)
{
    // The Return key's arrow: down from the top right, then left.
    p.setPen(QPen(kOutline, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this, a brush left on the painter would fill the open path as if it were closed.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(12.5, 2.5);
    path.lineTo(12.5, 9.5);
    path.lineTo(4.0, 9.5);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    // The shaft ends at x = 4, inside this head, which hides its round cap.
    p.drawPolygon(QPolygonF({QPointF(2.0, 9.5), QPointF(6.0, 6.0), QPointF(6.0, 13.0)}));
}

// The page of a phrase file, with the application icon's check mark and phrase bars in its colours.
void Document(QPainter& p)
{
    // With half the stroke outside the path, the page spans the full height from 0 to 16 without
    // being clipped.
    Shape(p, Polygon({{2.5, 0.5}, {10.5, 0.5}, {13.5, 3.5}, {13.5, 15.5}, {2.5, 15.5}}), kPaper, kOutline);
    Shape(p, Polygon({{10.5, 0.5}, {10.5, 3.5}, {13.5, 3.5}}), kFold, kOutline);
    p.setPen(QPen(QColor(0x2e, 0x9e, 0x5b), 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(4.5, 6.5), QPointF(5.5, 7.5), QPointF(7.5, 5.5)}));
    p.setPen(QPen(QColor(0x1d, 0x5a, 0x80), 1.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(9, 6.5), QPointF(12, 6.5));
    p.setPen(QPen(QColor(0x82, 0xb1, 0xcc), 1.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(4, 10.5), QPointF(12, 10.5));
    p.drawLine(QPointF(4, 12.5), QPointF(10, 12.5));
}

// Returns false after reporting a failed write on stderr. The draw function can use grid units
// whatever nSize is.
bool SaveIcon(const QDir& folder, const char* pszName, int nSize, const std::function<void(QPainter&)>& draw)
{
    QImage image(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the background must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The divisor is floating point: 24 / 16.0 gives 1.5, where integer division would give 1.
    painter.scale(nSize / 16.0, nSize / 16.0);
    draw(painter);
    // Painting must be finished before the image is saved.
    painter.end();
    // For example, "new" at 24 becomes new-24.png; save picks the format from that suffix.
    const QString strFile =
        folder.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(pszName)).arg(nSize));
    if (image.save(strFile))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(strFile));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // Constructed before the argument check because Qt removes the options it recognises, such as
    // -platform, from argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeIcons <output folder>\n");
        return 2;
    }
    // Nothing here creates the folder; if it is missing, the first save fails.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // These base names match the image paths in ToolBarResource.cpp, so rename them together.
    const std::vector<std::pair<const char*, std::function<void(QPainter&)>>> icons{
        {"new", New},     {"open", Open}, {"save", Save},     {"cut", Cut},           {"copy", Copy},
        {"paste", Paste}, {"add", Add},   {"delete", Delete}, {"inputbar", InputBar},
    };
    for (const auto& [pszName, draw] : icons) {
        for (const int nSize : {16, 24, 32, 48}) {
            // Stops at the first failure; files already written stay in place.
            if (!SaveIcon(folder, pszName, nSize, draw))
                return 1;
        }
    }
    // The desktop shows document icons at these sizes; the scalable one is tellamo-document.svg.
    for (const int nSize : {16, 32}) {
        if (!SaveIcon(folder, "tellamo-document", nSize, Document))
            return 1;
    }
    return 0;
}
