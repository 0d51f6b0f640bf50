#include <gtest/gtest.h>

#include <QByteArray>
#include <string>
#include <zlib.h>

#include "picture/SvgReader.h"

namespace {

const QSize Box(240, 180);

TSvgPicture Render(const std::string& AText)
{
    return RenderSvg(reinterpret_cast<const unsigned char*>(AText.data()), AText.size(), Box);
}

std::string Gzipped(const std::string& AText)
{
    z_stream stream {};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, AText.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AText.data()));
    stream.avail_in = static_cast<uInt>(AText.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string Svg(const std::string& ABody, const std::string& ASize = "width=\"120\" height=\"60\"")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + ASize + ">" + ABody + "</svg>";
}

const std::string RedSquare = "<rect x=\"0\" y=\"0\" width=\"60\" height=\"60\" fill=\"#FF0000\"/>";

// Ten levels of ten uses of the level below: 10^10 rectangles drawn from a hundred elements.
std::string Fanned()
{
    std::string body = "<defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
    for (int level = 1; level <= 10; ++level) {
        body += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i)
            body += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
        body += "</g>";
    }
    return Svg(body + "</defs><use xlink:href=\"#l10\"/>");
}

} // namespace

TEST(SvgReaderTest, DocumentsAreDrawnToFitAtTheirSize)
{
    for (const bool gzipped : {false, true}) {
        SCOPED_TRACE(gzipped);
        const std::string text = Svg(RedSquare);
        const TSvgPicture picture = Render(gzipped ? Gzipped(text) : text);
        ASSERT_FALSE(picture.Image.isNull());
        EXPECT_EQ(picture.Size, QSize(120, 60));
        EXPECT_EQ(picture.Image.size(), QSize(120, 60));
        EXPECT_EQ(picture.Image.pixel(30, 30), qRgb(255, 0, 0));
        EXPECT_EQ(qAlpha(picture.Image.pixel(90, 30)), 0);
    }
    const TSvgPicture large = Render(Svg(RedSquare, "viewBox=\"0 0 2400 600\""));
    EXPECT_EQ(large.Image.size(), QSize(240, 60));
}

TEST(SvgReaderTest, UnboundedOrOpenDocumentsAreRefused)
{
    std::string many;
    for (int i = 0; i <= MaxSvgElements; ++i)
        many += "<g/>";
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
        {"uses fanned out", Fanned()},
        {"a use of itself", Svg("<g id=\"loop\"><use href=\"#loop\"/></g>")},
        {"too many elements", Svg(many)},
        {"entities expanded without end", laughs},
        {"not well-formed", "<svg><rect></svg>"},
        {"gzip cut short", Gzipped(Svg(RedSquare)).substr(0, 20)},
        {"gzip beyond the size", Gzipped(Svg("<desc>" + std::string(MaxSvgBytes, ' ') + "</desc>"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(Render(c.Text).Image.isNull());
    }
    EXPECT_FALSE(Render(Svg("<defs><rect id=\"r\" width=\"9\" height=\"9\"/></defs><use href=\"#r\"/><use xlink:href=\"#r\" x=\"10\"/>")).Image.isNull());
}

TEST(SvgReaderTest, ManyElementsAreDrawnSmallerWithinTheBudget)
{
    std::string body;
    for (int i = 0; i < 40000; ++i)
        body += "<rect width=\"240\" height=\"180\" fill=\"#00FF00\"/>";
    const TSvgPicture picture = Render(Svg(body, "width=\"240\" height=\"180\""));
    ASSERT_FALSE(picture.Image.isNull());
    EXPECT_EQ(picture.Size, QSize(240, 180));
    EXPECT_LE(int64_t(picture.Image.width()) * picture.Image.height() * 40000, SvgDrawBudget);
    EXPECT_GT(picture.Image.width(), 100);
}
