/*
 * Tests the SVG data address writer. ShortestSvgAddress rewrites a document without the parts that
 * do not change its drawing and returns the shorter of a base64 and a percent-encoded data
 * address. If it refuses, it keeps the original in base64 form. Each result is decoded back,
 * checked to be well-formed XML, drawn with RenderSvg into a 256 by 256 box, and compared pixel
 * for pixel with the original's drawing. Further tests check the exact markup written, percent
 * encoding inside double quotes, random damage to the cases, the program icon, and each reason for
 * refusing.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <zlib.h>

#include "picture/SvgReader.h"
#include "shrink/svg/SvgAddress.h"

namespace {

// The two prefixes tell the address forms apart.
const std::string Base64Prefix = "data:image/svg+xml;base64,";
const std::string PercentPrefix = "data:image/svg+xml,";
const QSize Box(256, 256);

// Wraps a body in a 120 by 60 root element. ANamespaces is appended to the root's attributes, so
// it must start with a space.
std::string Svg(const std::string& ABody, const std::string& ANamespaces = "")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"" + ANamespaces + " width=\"120\" height=\"60\">" + ABody + "</svg>";
}

const std::string Square = "<rect x=\"4\" y=\"4\" width=\"40\" height=\"40\" fill=\"#f00\"/>";

// The bytes an address holds, or "?" where it is neither form.
QByteArray Decoded(const std::string& AAddress)
{
    // Base64 errors abort decoding, so a bad base64 address yields "?" rather than partial bytes.
    const QByteArray address = QByteArray::fromStdString(AAddress);
    if (AAddress.starts_with(Base64Prefix)) {
        const auto decoded = QByteArray::fromBase64Encoding(address.mid(static_cast<qsizetype>(Base64Prefix.size())), QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? *decoded : QByteArray("?");
    }
    if (AAddress.starts_with(PercentPrefix))
        return QByteArray::fromPercentEncoding(address.mid(static_cast<qsizetype>(PercentPrefix.size())));
    return "?";
}

// What a data address inside double quotes in CSS or HTML may not hold as it is.
bool SafeInDoubleQuotes(const std::string& AAddress)
{
    // Rejects control and non-ASCII bytes, and any character that ends or changes the quoted value
    // or the address: a double quote, #, angle brackets, & and backslash.
    for (size_t i = 0; i < AAddress.size(); ++i) {
        const auto c = static_cast<unsigned char>(AAddress[i]);
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '#' || c == '<' || c == '>' || c == '&' || c == '\\')
            return false;
        // A % must be followed by two hex digits, so i + 2 must be a valid index, and "%4" at the
        // end fails.
        if (c == '%' && (i + 2 >= AAddress.size() || !std::isxdigit(static_cast<unsigned char>(AAddress[i + 1]))
                || !std::isxdigit(static_cast<unsigned char>(AAddress[i + 2]))))
            return false;
    }
    return true;
}

QImage Drawn(const QByteArray& AText)
{
    return RenderSvg(reinterpret_cast<const unsigned char*>(AText.constData()), static_cast<size_t>(AText.size()), Box).Image;
}

bool WellFormed(const QByteArray& AText)
{
    QXmlStreamReader reader(AText);
    // An expansion limit of 0 makes expanding a declared entity an error, so a decoded document
    // counts as well-formed only if it does not rely on such entities.
    reader.setEntityExpansionLimit(0);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

std::vector<TSvgRemoval> Sorted(std::vector<TSvgRemoval> ARemovals)
{
    // The order of removals is not part of the result, so both lists are sorted before they are
    // compared.
    std::sort(ARemovals.begin(), ARemovals.end());
    return ARemovals;
}

struct TShrinkCase {
    const char* Name;
    std::string Text;
    // The kinds of removal expected, in any order.
    std::vector<TSvgRemoval> Removed;
    std::vector<std::string> Kept; // what the decoded document must still hold as written
};

using enum TSvgRemoval;

// The Kept strings show the writer's form. Attributes take single quotes, with a single quote in a
// value written as &apos; and a double quote left raw. Whitespace runs in path data and text
// collapse to one space without trimming, while xml:space='preserve' content stays untouched.
// "]]>" split across CDATA sections is written as ]]&gt;, a script keeps the line breaks that end
// its // comments, and a used namespace stays while an unused one goes.
const TShrinkCase ShrinkCases[] = {
    {"prolog and comments",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!-- drawn by hand -->\n"
            + Svg("\n  <!-- a red square -->\n  " + Square + "\n") + "\n",
        {Declaration, Comments, Whitespace}, {"fill='#f00'"}},
    {"metadata and its namespaces",
        Svg("<metadata><rdf:RDF><cc:Work rdf:about=\"\"><dc:title>Square</dc:title></cc:Work></rdf:RDF></metadata>" + Square,
            " xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:cc=\"http://creativecommons.org/ns#\""
            " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""),
        {Metadata, UnusedNamespaces}, {}},
    {"Inkscape and Sodipodi",
        Svg("<sodipodi:namedview id=\"base\" pagecolor=\"#ffffff\" inkscape:zoom=\"2\"><inkscape:grid type=\"xygrid\"/></sodipodi:namedview>"
                "<g inkscape:label=\"Layer 1\" inkscape:groupmode=\"layer\" id=\"layer1\">" + Square
                + "<path sodipodi:nodetypes=\"ccc\" d=\"M 60,10  L 100,10\n L 80,50 z\" fill=\"#00f\"/></g>",
            " xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\""),
        {EditorElements, EditorAttributes, UnusedNamespaces, Whitespace}, {"id='layer1'", "d='M 60,10 L 100,10 L 80,50 z'"}},
    {"Sketch and Affinity",
        Svg("<g sketch:type=\"MSPage\" serif:id=\"Page\">" + Square + "</g>",
            " xmlns:sketch=\"http://www.bohemiancoding.com/sketch/ns\" xmlns:serif=\"http://www.serif.com/\""),
        {EditorAttributes, UnusedNamespaces}, {}},
    {"quotes of both kinds",
        Svg(Square + "<text x=\"4\" y=\"56\" font-family=\"'Sans', &quot;Serif&quot;\" id=\"a&quot;b'c\">He said \"hi\" &amp; 'bye' &lt;3</text>"),
        {}, {"He said \"hi\" &amp; 'bye' &lt;3", "font-family='&apos;Sans&apos;, \"Serif\"'", "id='a\"b&apos;c'"}},
    {"hashes in colours and references",
        Svg("<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#0f0\"/><stop offset=\"1\" stop-color=\"#00f\"/></linearGradient></defs>"
            "<rect width=\"120\" height=\"60\" fill=\"url(#g)\" stroke=\"#123456\"/>"),
        {}, {"url(#g)", "#123456"}},
    {"Chinese text",
        Svg(Square + "<text x=\"50\" y=\"40\" font-size=\"16\">你好，世界</text>"),
        {}, {"你好，世界"}},
    {"preserved whitespace",
        Svg(Square + "<g xml:space=\"preserve\">\n  <text x=\"4\" y=\"56\">a   b\n\t c </text>\n</g><text x=\"60\" y=\"56\">  d \n  e  </text>"),
        {Whitespace}, {"<g xml:space='preserve'><text x='4' y='56'>a   b\n\t c </text></g>", "> d e <"}},
    {"CDATA style sheet",
        Svg("<style><![CDATA[\n  svg > rect.a { fill: #0f0; }\n  rect[id=\"b&c\"] { stroke: #000; }\n]]></style>"
            "<rect class=\"a\" id=\"b&amp;c\" x=\"10\" y=\"10\" width=\"30\" height=\"30\"/>"),
        {Whitespace}, {"svg > rect.a { fill: #0f0; }"}},
    {"\"]]>\" across two CDATA sections",
        Svg(Square + "<text x=\"50\" y=\"40\"><![CDATA[a]]]]><![CDATA[>b]]></text>"),
        {}, {"a]]&gt;b"}},
    {"a script's line breaks",
        Svg(Square + "<script>// a comment to the line's end\nvar drawn = 1;\n</script>"),
        {}, {"<script>// a comment to the line's end\nvar drawn = 1;\n</script>"}},
    {"xlink use",
        Svg(Square + "<defs><circle id=\"dot\" r=\"8\" fill=\"#f80\"/></defs><use xlink:href=\"#dot\" x=\"20\" y=\"20\"/><use xlink:href=\"#dot\" x=\"60\" y=\"30\"/>",
            " xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""),
        {UnusedNamespaces}, {"xmlns:xlink='http://www.w3.org/1999/xlink'", "xlink:href='#dot'"}},
};

TEST(SvgAddress, ShrinksToTheSameDrawing)
{
    for (const TShrinkCase& shrinkCase : ShrinkCases) {
        SCOPED_TRACE(shrinkCase.Name);
        const QByteArray original = QByteArray::fromStdString(shrinkCase.Text);
        const TSvgAddress address = ShortestSvgAddress(original);
        ASSERT_EQ(address.Refusal, TSvgRefusal::None) << SvgRefusalName(address.Refusal).size();
        const QByteArray decoded = Decoded(address.Address);
        EXPECT_TRUE(WellFormed(decoded)) << decoded.toStdString();
        const QImage drawn = Drawn(original);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_NE(drawn.pixel(10, 10), 0u); // the square, so that equal pictures are not both empty
        EXPECT_EQ(Drawn(decoded), drawn) << decoded.toStdString();
        const size_t base64 = Base64SvgAddress(original).size();
        const size_t percent = PercentSvgAddress(original).size();
        // The address is no longer than either form of the untouched original, and its length
        // equals the smaller of the two lengths it reports.
        EXPECT_LE(address.Address.size(), std::min(base64, percent));
        EXPECT_EQ(static_cast<int64_t>(address.Address.size()), std::min(address.Base64Length, address.PercentLength));
        EXPECT_EQ(Sorted(address.Removed), Sorted(shrinkCase.Removed)) << decoded.toStdString();
        for (const std::string& kept : shrinkCase.Kept)
            EXPECT_TRUE(decoded.contains(QByteArray::fromStdString(kept))) << kept << " in " << decoded.toStdString();
        // Only the percent form is checked against double quotes, because the base64 alphabet
        // holds none of the rejected characters.
        if (address.Address.starts_with(PercentPrefix)) {
            EXPECT_TRUE(SafeInDoubleQuotes(address.Address)) << address.Address;
        }
        // Percent-encoding the rewritten document directly must also be safe inside double quotes.
        EXPECT_TRUE(SafeInDoubleQuotes(PercentSvgAddress(decoded)));
    }
}

// Each case with characters that matter to markup put in, taken away or replaced at random (from
// a fixed seed): each one is refused or written well-formed and drawn the same.
TEST(SvgAddress, ShrinksChangedDocumentsToTheSameDrawingOrRefuses)
{
    // Forty edits per case from a fixed seed, so every run makes the same documents.
    constexpr int ChangesPerCase = 40;
    // Characters that matter to markup, plus x as an ordinary letter.
    const std::string marks = "<>&\"' \n\t]=/:#;!?-x";
    std::mt19937 random(20261218);
    for (const TShrinkCase& shrinkCase : ShrinkCases) {
        for (int change = 0; change < ChangesPerCase; ++change) {
            std::string text = shrinkCase.Text;
            // Every case text is non-empty, so the modulo is defined.
            const size_t at = random() % text.size();
            const char mark = marks[random() % marks.size()];
            // Replaces the character at the chosen place, inserts one before it, or erases it.
            switch (random() % 3) {
            case 0:
                text[at] = mark;
                break;
            case 1:
                text.insert(at, 1, mark);
                break;
            default:
                text.erase(at, 1);
            }
            SCOPED_TRACE(text);
            const QByteArray original = QByteArray::fromStdString(text);
            const TSvgAddress address = ShortestSvgAddress(original);
            const QByteArray decoded = Decoded(address.Address);
            // A refused document must still decode to its own bytes, whatever the reason.
            if (address.Refusal != TSvgRefusal::None) {
                EXPECT_EQ(decoded, original);
                continue;
            }
            EXPECT_TRUE(WellFormed(decoded)) << decoded.toStdString();
            EXPECT_EQ(Drawn(decoded), Drawn(original)) << decoded.toStdString();
        }
    }
}

TEST(SvgAddress, WritesMarkupWithoutWhatLaysOutTheSource)
{
    const QByteArray original = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">\n"
                                "  <rect width=\"10\" height=\"10\" fill=\"#f00\"></rect>\n</svg>\n";
    const TSvgAddress address = ShortestSvgAddress(original);
    // The declaration goes, along with the line breaks and indentation between elements.
    // Attributes take single quotes, and an element with no content is written self-closed.
    EXPECT_EQ(address.Address, PercentSvgAddress("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' fill='#f00'/></svg>"));
}

TEST(SvgAddress, PercentEncodesWhatDoubleQuotesCannotHold)
{
    QByteArray every;
    for (int byte = 0; byte < 256; ++byte)
        every += static_cast<char>(byte);
    // Every byte value, including NUL and bytes from 0x80 up, must pass through a percent address
    // that round-trips and stays safe inside double quotes.
    const std::string address = PercentSvgAddress(every);
    EXPECT_TRUE(SafeInDoubleQuotes(address)) << address;
    EXPECT_EQ(Decoded(address), every);
    EXPECT_NE(address.find("'"), std::string::npos); // kept, as it needs no escape inside double quotes
}

TEST(SvgAddress, ShrinksTheProgramIcon)
{
    // The icon is read from the source tree when the test runs.
    QFile file(TESSALY_SOURCE_DIR "/desktop/example.tessaly.tessaly.svg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    const TSvgAddress address = ShortestSvgAddress(original);
    ASSERT_EQ(address.Refusal, TSvgRefusal::None);
    EXPECT_EQ(Drawn(Decoded(address.Address)), Drawn(original));
    EXPECT_LT(address.Address.size(), PercentSvgAddress(original).size());
    // Only the declaration, comments and whitespace are dropped from the icon.
    EXPECT_EQ(Sorted(address.Removed), Sorted({Declaration, Comments, Whitespace}));
}

std::string Gzipped(const std::string& AText)
{
    z_stream stream {};
    // Level 9 with window bits 16 + MAX_WBITS selects a gzip wrapper rather than zlib's own.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound leaves room for the whole output, so one Z_FINISH call completes the stream,
    // and the string is then cut to total_out.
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

std::string Repeated(const std::string& AText, int64_t ACount)
{
    std::string text;
    // Reserving the full length avoids regrowth, even for the 100000 repeats used below.
    text.reserve(AText.size() * static_cast<size_t>(ACount));
    for (int64_t i = 0; i < ACount; ++i)
        text += AText;
    return text;
}

std::string BillionLaughs()
{
    // Each level holds ten references to the level below, so lol9 expands to 10^9 copies of "lol",
    // three billion characters, from a few hundred bytes of declarations.
    std::string declarations = "<!ENTITY lol \"lol\">";
    for (int level = 1; level <= 9; ++level) {
        declarations += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            declarations += level == 1 ? "&lol;" : "&lol" + std::to_string(level - 1) + ";";
        declarations += "\">";
    }
    return "<?xml version=\"1.0\"?><!DOCTYPE svg [" + declarations + "]>" + Svg(Square + "<text y=\"50\">&lol9;</text>");
}

struct TRefusedCase {
    const char* Name;
    std::string Text;
    TSvgRefusal Refusal;
};

// Each refusal reason is reached here. A DOCTYPE or a style-sheet instruction counts as
// declarations, and &nbsp; is not predefined in XML, so it is malformed. 100000 nested groups are
// too deep, and MaxSvgElements + 1 squares plus the root are too many elements. 5 << 20 bytes of
// text and an image referring to a file are not drawn, and MaxSvgBytes of spaces plus the markup
// is too long. Gzip bytes are named as gzipped, and a 3 << 20 byte editor attribute changes the
// drawing.
const TRefusedCase RefusedCases[] = {
    {"billion laughs", BillionLaughs(), TSvgRefusal::Declarations},
    {"a style sheet named", "<?xml-stylesheet href=\"style.css\"?>" + Svg(Square), TSvgRefusal::Declarations},
    {"an undeclared entity", Svg(Square + "<text>&nbsp;</text>"), TSvgRefusal::Malformed},
    {"unclosed", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect>", TSvgRefusal::Malformed},
    {"not XML", "GIF89a", TSvgRefusal::Malformed},
    {"deep nesting", Svg(Repeated("<g>", 100000) + Repeated("</g>", 100000)), TSvgRefusal::TooDeep},
    {"too many elements", Svg(Repeated(Square, MaxSvgElements + 1)), TSvgRefusal::TooManyElements},
    {"5 MB of text", Svg(Square + "<text y=\"50\">" + std::string(5 << 20, 'a') + "</text>"), TSvgRefusal::NotDrawn},
    {"longer than the reader reads", Svg(Square + std::string(MaxSvgBytes, ' ')), TSvgRefusal::TooLong},
    {"gzipped", Gzipped(Svg(Square)), TSvgRefusal::Gzipped},
    // The reader prices every character it reads, and draws the original smaller for them.
    {"editors' data costing the drawing", Svg("<g inkscape:data=\"" + std::string(3 << 20, 'x') + "\">" + Square + "</g>",
        " xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\""), TSvgRefusal::DrawnDifferently},
    {"an image", Svg("<image href=\"picture.png\" width=\"10\" height=\"10\"/>"), TSvgRefusal::NotDrawn},
};

TEST(SvgAddress, KeepsTheOriginalsBase64WhereRefused)
{
    for (const TRefusedCase& refusedCase : RefusedCases) {
        SCOPED_TRACE(refusedCase.Name);
        const QByteArray original = QByteArray::fromStdString(refusedCase.Text);
        const TSvgAddress address = ShortestSvgAddress(original);
        EXPECT_EQ(address.Refusal, refusedCase.Refusal);
        EXPECT_FALSE(SvgRefusalName(address.Refusal).empty());
        // A refused address is the original's base64 form. Both lengths are still reported, the
        // percent one as if the original had been encoded that way.
        EXPECT_EQ(address.Address, Base64SvgAddress(original));
        EXPECT_EQ(address.Base64Length, static_cast<int64_t>(address.Address.size()));
        EXPECT_EQ(address.PercentLength, static_cast<int64_t>(PercentSvgAddress(original).size()));
        EXPECT_TRUE(address.Removed.empty());
    }
}

} // namespace
