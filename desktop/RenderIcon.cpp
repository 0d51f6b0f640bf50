// Renders the icon's SVG as a square PNG of each size asked for:
//   render_icon <icon.svg> <folder> <size>...   writes <folder>/<size>x<size>/apps/<name>.png
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int AArgc, char** AArgv)
{
    // Set before QGuiApplication is made, so that rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(AArgc, AArgv);
    const QStringList arguments = application.arguments();
    // It needs the SVG, the folder and at least one size. Wrong usage exits with 2, and every
    // other failure exits with 1.
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: render_icon <icon.svg> <folder> <size>...\n");
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icon: %s is not a valid SVG picture\n", qPrintable(arguments[1]));
        return 1;
    }
    const QString name = QFileInfo(arguments[1]).completeBaseName();
    // Each argument from the fourth on is a size: "48" writes <folder>/48x48/apps/<name>.png,
    // where name is the SVG file's name without its last suffix.
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        const int size = arguments[i].toInt();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments[2]).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // Cleared to transparent first, because a new QImage's pixels are not initialised and the
        // SVG may leave some of them unpainted.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        // A size that doesn't parse becomes 0 and is refused here.
        if (size <= 0 || !QDir().mkpath(folder) || !image.save(folder + u'/' + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "render_icon: cannot write the %s pixel icon into %s\n", qPrintable(arguments[i]), qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
