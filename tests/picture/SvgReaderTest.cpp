/*
 * Tests RenderSvg, which turns SVG text, plain or gzip-wrapped, into a picture fitted to a 240 x
 * 180 box, along with the size the document gives. The helpers build documents from bodies:
 * repeated elements, chains of <use>, duplicate ids, style sheets, and counts of characters priced
 * against SvgWorkBudgetNs and the reader's per-item costs. One set of tests requires refusal of
 * documents that refer outside themselves, declare entities, repeat ids, fan out uses or exceed
 * size limits. Other tests require work that drawing smaller cannot lessen to be refused beyond
 * its price. Work that drawing smaller does lessen, such as many elements, long paths or dashed
 * strokes, must instead shrink the image until it fits the budget.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <cmath>
#include <string>
#include <zlib.h>

#include "picture/SvgReader.h"

namespace {

// The bound every render fits into, keeping the aspect ratio. A viewBox of 2400 x 600 is limited
// by width to a factor of 1/10, giving 240 x 60.
const QSize Box(240, 180);

// Concatenates ACount copies of AText. A count of zero or less gives the empty string.
std::string Repeated(const std::string& AText, int64_t ACount)
{
    std::string text;
    for (int64_t i = 0; i < ACount; ++i)
        text += AText;
    return text;
}

TSvgPicture Render(const std::string& AText)
{
    // Hands the raw bytes over as they are, so gzip-compressed text reaches the reader still
    // compressed.
    return RenderSvg(reinterpret_cast<const unsigned char*>(AText.data()), AText.size(), Box);
}

std::string Gzipped(const std::string& AText)
{
    // A window-bits value of 16 + MAX_WBITS makes zlib write a gzip header and trailer rather than
    // a zlib wrapper. deflateBound sizes the output so that a single Z_FINISH call completes the
    // stream.
    z_stream stream {};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, AText.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AText.data()));
    stream.avail_in = static_cast<uInt>(AText.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // The output is cut to what deflate actually wrote, since the bound is usually larger.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string Svg(const std::string& ABody, const std::string& ASize = "width=\"120\" height=\"60\"")
{
    // Declares both the SVG and xlink namespaces, so bodies may use either href or xlink:href. The
    // default 120 x 60 size fits within Box and is drawn unscaled.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + ASize + ">" + ABody + "</svg>";
}

// Covers the left half of the default 120 x 60 canvas, so x = 30 is red and x = 90 is left
// transparent.
const std::string RedSquare = "<rect x=\"0\" y=\"0\" width=\"60\" height=\"60\" fill=\"#FF0000\"/>";

// Ten levels of ten uses of the level below: 10^10 rectangles drawn from a hundred elements.
std::string Fanned()
{
    // l0 is one rectangle, and each level l1 to l10 is a group of ten uses of the level below. One
    // use of l10 therefore expands to 10^10 rectangles from about 110 written elements.
    std::string body = "<defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
    for (int level = 1; level <= 10; ++level) {
        body += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i)
            body += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
        body += "</g>";
    }
    return Svg(body + "</defs><use xlink:href=\"#l10\"/>");
}

// Three levels of three uses, drawn from the first definitions of l0 to l2, which are defined
// again, empty, after the <use> of l3.
std::string DefinedTwice()
{
    // Each level holds three uses of the one below, so l3 expands to 27 rectangles of 9 x 9. The
    // empty groups added after that use give l0, l1 and l2 a second definition.
    std::string body = "<defs><rect id=\"l0\" width=\"9\" height=\"9\"/>";
    for (int level = 1; level <= 3; ++level)
        body += "<g id=\"l" + std::to_string(level) + "\">" + Repeated("<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>", 3) + "</g>";
    return Svg(body + "</defs><use xlink:href=\"#l3\"/><g id=\"l0\"/><g id=\"l1\"/><g id=\"l2\"/>");
}

// Characters whose price, at APrice each, is AShare of the work that drawing smaller does not lessen.
int64_t PricedCharacters(double APrice, double AShare)
{
    // Takes half of SvgWorkBudgetNs as the share for work that scaling cannot reduce, divides it
    // by the per-item price and scales by AShare. A share of 0.9 lands just within and 1.1 just
    // beyond. The cast truncates toward zero.
    return static_cast<int64_t>(SvgWorkBudgetNs / 2 / APrice * AShare);
}

// A style sheet of ARules class rules.
std::string StyleSheet(int64_t ARules)
{
    // Each rule names its own class, .c0, .c1 and so on. The rectangles drawn alongside use no
    // class, so only the cost of matching rules against elements is being measured.
    std::string sheet = "<style>";
    for (int64_t i = 0; i < ARules; ++i)
        sheet += ".c" + std::to_string(i) + "{fill:#00F}";
    return sheet + "</style>";
}

} // namespace

TEST(SvgReaderTest, DocumentsAreDrawnToFitAtTheirSize)
{
    // The same document, plain or gzipped, must give the same size and pixels.
    for (const bool gzipped : {false, true}) {
        SCOPED_TRACE(gzipped);
        const std::string text = Svg(RedSquare);
        const TSvgPicture picture = Render(gzipped ? Gzipped(text) : text);
        ASSERT_FALSE(picture.Image.isNull());
        EXPECT_EQ(picture.Size, QSize(120, 60));
        EXPECT_EQ(picture.Image.size(), QSize(120, 60));
        EXPECT_EQ(picture.Image.pixel(30, 30), qRgb(255, 0, 0));
        // The right half is never drawn, so the image must start fully transparent.
        EXPECT_EQ(qAlpha(picture.Image.pixel(90, 30)), 0);
    }
    // With only a viewBox of 2400 x 600 and no width or height, the picture is fitted to Box: 240
    // x 60.
    const TSvgPicture large = Render(Svg(RedSquare, "viewBox=\"0 0 2400 600\""));
    EXPECT_EQ(large.Image.size(), QSize(240, 60));
}

TEST(SvgReaderTest, UnboundedOrOpenDocumentsAreRefused)
{
    // MaxSvgElements + 1 empty groups, so together with the root element the count is two past the
    // limit.
    const std::string many = Repeated("<g/>", MaxSvgElements + 1);
    // The parameter entity's replacement text, written with character references for < and >,
    // itself declares an entity. It is referenced 1000 times within the internal subset.
    const std::string parameterEntities = "<!DOCTYPE svg [<!ENTITY % a \"&#60;!ENTITY x 'y'&#62;\">" + Repeated("%a;", 1000) + "]>" + Svg(RedSquare);
    // Each entity repeats the one before sixteen times, starting from 64 characters. d therefore
    // expands to 16 x 16 x 16 x 64 = 262,144 characters, and the four uses of d to 1,048,576, all
    // from a few hundred bytes of text.
    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>" + Svg("<text>&d;&d;&d;&d;</text>");
    const struct {
        const char* Name;
        std::string Text;
    } cases[] = {
        {"a file outside", Svg("<image xlink:href=\"file:///etc/passwd\" width=\"10\" height=\"10\"/>")},
        {"an address", Svg("<image href=\"https://example.com/a.png\" width=\"10\" height=\"10\"/>")},
        {"an embedded picture", Svg("<image href=\"data:image/png;base64,iVBORw0KGgo=\" width=\"10\" height=\"10\"/>")},
        {"an image of a fragment", Svg("<image xlink:href=\"#x\" width=\"10\" height=\"10\"/>" + RedSquare)},
        {"an image in another namespace", Svg("<o:image xmlns:o=\"urn:o\" xlink:href=\"#x\" width=\"10\" height=\"10\"/>" + RedSquare)},
        {"a style sheet it names", "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/css\" href=\"style.css\"?>" + Svg(RedSquare)},
        {"another processing instruction", Svg("<?tessaly draw?>" + RedSquare)},
        {"an entity declared", "<!DOCTYPE svg [<!ENTITY red \"#FF0000\">]>" + Svg("<rect width=\"9\" height=\"9\" fill=\"&red;\"/>")},
        {"parameter entities declaring entities", parameterEntities},
        {"a declaration not used", "<!DOCTYPE svg [<!ATTLIST rect fill CDATA \"#0000FF\">]>" + Svg(RedSquare)},
        {"an entity the DTD outside would declare", "<!DOCTYPE svg SYSTEM \"svg.dtd\">" + Svg("<text>&nbsp;</text>")},
        {"an id defined twice", DefinedTwice()},
        {"uses fanned out", Fanned()},
        {"a use of itself", Svg("<g id=\"loop\"><use href=\"#loop\"/></g>")},
        {"too many elements", Svg(many)},
        {"entities expanded without end", laughs},
        {"entities expanded without end, gzipped", Gzipped(laughs)},
        {"not well-formed", "<svg><rect></svg>"},
        {"gzip cut short", Gzipped(Svg(RedSquare)).substr(0, 20)},
        {"gzip beyond the size", Gzipped(Svg("<desc>" + std::string(MaxSvgBytes, ' ') + "</desc>"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case must be refused outright with a null image, rather than drawn with the
        // offending part left out.
        EXPECT_TRUE(Render(c.Text).Image.isNull());
    }
    // A defined id used twice, once through href and once through xlink:href, is drawn.
    EXPECT_FALSE(Render(Svg("<defs><rect id=\"r\" width=\"9\" height=\"9\"/></defs><use href=\"#r\"/><use xlink:href=\"#r\" x=\"10\"/>")).Image.isNull());
    // A DOCTYPE that only names the public SVG 1.1 DTD, with no internal subset and no entity
    // used, does not cause refusal.
    EXPECT_FALSE(Render("<?xml version=\"1.0\" standalone=\"no\"?><!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                        "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">" + Svg(RedSquare)).Image.isNull());
}

// Work that drawing smaller does not lessen is priced, each kind beside a document just within
// its price; one beyond it is refused.
TEST(SvgReaderTest, WorkBeyondThePriceIsRefused)
{
    const int64_t elements = 1000;
    // The number of rules whose matching against 1000 elements uses the whole unscalable share.
    // The within case takes half that count and the beyond case twice it.
    const int64_t rules = PricedCharacters(SvgStyleMatchNs * elements, 1);
    // Laying out one long word in a <textArea> is priced by pairs of its characters, so its cost
    // grows with the square of its length. A length of 1.5 times this root costs 2.25 x half the
    // budget, that is 1.125 of the budget.
    const int64_t textArea = static_cast<int64_t>(std::sqrt(SvgWorkBudgetNs / 2 / SvgTextAreaPairNs));
    // Three tenths of the share is priced as laid-out text. Four times that, 1.2, is within the
    // share in a <desc>, which is not laid out, but beyond it in a <text>.
    const int64_t text = PricedCharacters(SvgTextCharacterNs, 0.3);
    const std::string longText = "<text id=\"t\" y=\"20\">" + std::string(text, 'x') + "</text>";
    const std::string dashedCircle = "<circle cx=\"60\" cy=\"30\" r=\"20\" fill=\"none\" stroke=\"#00F\" stroke-dasharray=\"3 1\"/>";
    const struct {
        const char* Name;
        std::string Within;
        std::string Beyond;
    } cases[] = {
        {"style rules times elements", Svg(StyleSheet(rules / 2) + Repeated(RedSquare, elements)), Svg(StyleSheet(rules * 2) + Repeated(RedSquare, elements))},
        {"characters of an attribute", Svg("<rect width=\"9\" height=\"9\" class=\"" + std::string(PricedCharacters(SvgCharacterNs, 0.9), 'x') + "\"/>"),
            Svg("<rect width=\"9\" height=\"9\" class=\"" + std::string(PricedCharacters(SvgCharacterNs, 1.1), 'x') + "\"/>")},
        {"characters laid out as text", Svg("<desc>" + std::string(text * 4, 'x') + "</desc>"), Svg("<text y=\"20\">" + std::string(text * 4, 'x') + "</text>")},
        {"text drawn again by each <use>", Svg("<defs>" + longText + "</defs><use xlink:href=\"#t\"/>"),
            Svg("<defs>" + longText + "</defs><use xlink:href=\"#t\"/><use xlink:href=\"#t\" y=\"20\"/><use xlink:href=\"#t\" y=\"40\"/>")},
        {"dashed strokes", Svg(Repeated(dashedCircle, PricedCharacters(SvgDashedStrokeNs, 0.5))), Svg(Repeated(dashedCircle, PricedCharacters(SvgDashedStrokeNs, 2)))},
        {"one long word in a <textArea>", Svg("<text y=\"20\">" + std::string(textArea * 3 / 2, 'x') + "</text>"),
            Svg("<textArea width=\"200\" height=\"100\">" + std::string(textArea * 3 / 2, 'x') + "</textArea>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each kind's within document must be drawn and its beyond document refused, so each price
        // is tested from both sides.
        EXPECT_FALSE(Render(c.Within).Image.isNull());
        EXPECT_TRUE(Render(c.Beyond).Image.isNull());
    }
}

TEST(SvgReaderTest, ManyElementsOrLongPathsAreDrawnSmallerWithinTheBudget)
{
    const int64_t count = 10000;
    // "M0 0" followed by 10,000 repeats of a 15-character segment gives 150,004 characters, each
    // pair of points drawing a triangle over the lower-left half of the canvas.
    const std::string path = "M0 0" + Repeated("L240 180 0 180 ", count);
    const struct {
        const char* Name;
        std::string Body;
        double Elements; // what the body draws at least, its path data counted as elements
    } cases[] = {
        {"elements", Repeated("<rect width=\"240\" height=\"180\" fill=\"#00FF00\"/>", count), count + 1},
        {"path data", "<path d=\"" + path + "\" fill=\"#00FF00\"/>", 2 + static_cast<double>(path.size()) / SvgCharactersPerElement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSvgPicture picture = Render(Svg(c.Body, "width=\"240\" height=\"180\""));
        ASSERT_FALSE(picture.Image.isNull());
        EXPECT_EQ(picture.Size, QSize(240, 180));
        // The image is shrunk until its pixels, times the elements drawn, times SvgElementPixelNs,
        // fit within the budget. It still stays wider than 100 pixels and narrower than the 240
        // the document asks for.
        EXPECT_LE(double(picture.Image.width()) * picture.Image.height() * c.Elements * SvgElementPixelNs, SvgWorkBudgetNs);
        EXPECT_GT(picture.Image.width(), 100);
        EXPECT_LT(picture.Image.width(), 240);
        // Bottom middle lies inside every rectangle and inside the path's lower-left triangles, so
        // it must be green at any scale.
        EXPECT_EQ(picture.Image.pixel(picture.Image.width() / 2, picture.Image.height() - 2), qRgb(0, 255, 0));
    }
}

// Qt draws up to thousands of dashes a stroke, at a cost that drawing smaller lessens: a dashed
// stroke is drawn as many elements, wherever the document says its dashes.
TEST(SvgReaderTest, DashedStrokesAreDrawnSmaller)
{
    const std::string circles = Repeated("<circle cx=\"120\" cy=\"90\" r=\"80\" fill=\"none\" stroke=\"#00F\" stroke-width=\"6\"/>", 4);
    const std::string dashed = "<circle cx=\"120\" cy=\"90\" r=\"80\" fill=\"none\" stroke=\"#00F\" stroke-width=\"6\" stroke-dasharray=\"3 1\"/>";
    const struct {
        const char* Name;
        std::string Body;
    } cases[] = {
        {"in an attribute", Repeated(dashed, 4)},
        {"in a style attribute", Repeated("<circle cx=\"120\" cy=\"90\" r=\"80\" style=\"fill:none;stroke:#00F;stroke-width:6;stroke-dasharray:3 1\"/>", 4)},
        {"in a style sheet", "<style>.d{stroke-dasharray:3 1}</style>" + circles},
        {"in a group around them", "<g stroke-dasharray=\"3 1\">" + circles + "</g>"},
        {"in the <use> of them", "<defs><g id=\"c\">" + circles + "</g></defs><use xlink:href=\"#c\" stroke-dasharray=\"3 1\"/>"},
    };
    const std::string size = "width=\"240\" height=\"180\"";
    // Without dashes the same four circles are drawn at their full 240-pixel width, so any
    // shrinking in the cases below comes from the dashes alone.
    EXPECT_EQ(Render(Svg(circles, size)).Image.width(), 240);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSvgPicture picture = Render(Svg(c.Body, size));
        ASSERT_FALSE(picture.Image.isNull());
        // Each dashed circle is priced as SvgDashedElements elements, four circles in all.
        EXPECT_LE(double(picture.Image.width()) * picture.Image.height() * 4 * SvgDashedElements * SvgElementPixelNs, SvgWorkBudgetNs);
        EXPECT_GT(picture.Image.width(), 60);
    }
}

// Documents as editors write them: a DOCTYPE naming the SVG DTD, gradients and uses of them,
// style sheets of classes, and a map of long paths.
TEST(SvgReaderTest, DocumentsAsEditorsWriteThemAreDrawn)
{
    // A 48 x 48 icon fits in Box and keeps its size. It uses a gradient that inherits stops
    // through xlink:href, a dashed stroke and a <use> of a rectangle.
    const std::string icon = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">"
        "<title>Icon</title><defs><linearGradient id=\"green\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#8AE234\"/>"
        "<stop offset=\"1\" stop-color=\"#4E9A06\"/></linearGradient><linearGradient id=\"across\" xlink:href=\"#green\" x2=\"1\" y2=\"0\"/></defs>"
        "<circle cx=\"24\" cy=\"24\" r=\"20\" fill=\"url(#green)\" stroke=\"#2E3436\" stroke-width=\"2\"/>"
        "<path d=\"M14 24 l7 7 13-14\" fill=\"none\" stroke=\"url(#across)\" stroke-width=\"4\" stroke-linecap=\"round\" stroke-dasharray=\"4 1\"/>"
        "<rect id=\"dot\" x=\"2\" y=\"2\" width=\"4\" height=\"4\"/><use xlink:href=\"#dot\" x=\"40\"/></svg>";
    // With only a viewBox of 300 x 120, the logo is fitted to 240 x 96, a factor of 0.8.
    const std::string logo = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Generator: an editor -->\n"
        "<svg version=\"1.1\" id=\"Layer_1\" xmlns=\"http://www.w3.org/2000/svg\" x=\"0px\" y=\"0px\" viewBox=\"0 0 300 120\" "
        "style=\"enable-background:new 0 0 300 120;\" xml:space=\"preserve\"><style type=\"text/css\"><![CDATA[\n\t.st0{fill:#1D71B8;}\n"
        "\t.st1{fill:#FFFFFF;}\n]]></style><g><rect class=\"st0\" width=\"300\" height=\"120\" rx=\"12\"/>"
        "<path class=\"st1\" d=\"M30,90 C30,40 70,20 100,30 S150,90 120,100 Z\"/></g></svg>";
    std::string regions;
    for (int region = 0; region < 300; ++region) {
        // 300 paths laid out in 20 columns and 15 rows, 60 units apart, each of 100 relative
        // steps, filling a 1200 x 900 viewBox.
        regions += "<path d=\"M" + std::to_string(region % 20 * 60) + "," + std::to_string(region / 20 * 60) + " l";
        for (int step = 0; step < 100; ++step)
            regions += step % 4 < 2 ? "0.61,0.32 " : "-0.58,0.29 ";
        regions += "z\" fill=\"#C0D890\" stroke=\"#333\" stroke-width=\"0.5\"/>";
    }
    const std::string map = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1200 900\"><g>" + regions + "</g></svg>";

    const TSvgPicture drawnIcon = Render(icon);
    ASSERT_EQ(drawnIcon.Image.size(), QSize(48, 48));
    const QRgb inside = drawnIcon.Image.pixel(24, 40);
    // (24, 40) lies inside the circle near its bottom, where the green gradient is opaque and
    // green outweighs red and blue.
    EXPECT_EQ(qAlpha(inside), 255);
    EXPECT_GT(qGreen(inside), qRed(inside));
    EXPECT_GT(qGreen(inside), qBlue(inside));
    // The <use> places the 4 x 4 dot at x = 40, covering 42 to 46 in x and 2 to 6 in y. It is
    // drawn in the default black fill.
    EXPECT_EQ(drawnIcon.Image.pixel(44, 4), qRgb(0, 0, 0));

    const TSvgPicture drawnLogo = Render(logo);
    ASSERT_EQ(drawnLogo.Image.size(), QSize(240, 96));
    // y = 5 maps to 6.25 in the viewBox, inside the rounded st0 rectangle at its horizontal
    // middle.
    EXPECT_EQ(drawnLogo.Image.pixel(120, 5), qRgb(0x1D, 0x71, 0xB8));

    const TSvgPicture drawnMap = Render(map);
    ASSERT_FALSE(drawnMap.Image.isNull());
    // The map's 4:3 viewBox matches Box, but only upper bounds are checked, since its many stroked
    // paths may make it drawn smaller.
    EXPECT_LE(drawnMap.Image.width(), Box.width());
    EXPECT_LE(drawnMap.Image.height(), Box.height());
}
