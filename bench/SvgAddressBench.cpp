// SVG documents as data addresses: for each, its bytes, its plain percent-encoded address's
// length, the Base64 and the percent-encoded address's lengths after shrinking, the form chosen,
// what it left out or why it kept the original's Base64, and the time to choose beside one draw of
// the original by the bounded reader (the choice draws the original twice and the shorter text
// once). The documents are the corpus's SVG files (where TESSALY_CORPUS says, else
// ../shared/corpus beside the project), the program's icon, an editor's document made here, and hostile ones.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "picture/SvgReader.h"
#include "shrink/svg/SvgAddress.h"
#include "translations/ProgramTranslation.h"

namespace {

namespace fs = std::filesystem;

const QSize DrawBox(2048, 2048);

fs::path Corpus()
{
    const char* given = std::getenv("TESSALY_CORPUS");
    return given && *given ? fs::path(given) : fs::path(TESSALY_SOURCE_DIR) / ".." / "shared" / "corpus";
}

struct TDocument {
    std::string Name;
    QByteArray Text;
};

std::vector<TDocument> CorpusDocuments()
{
    std::vector<TDocument> documents;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(Corpus(), error), end; !error && entry != end; entry.increment(error)) {
        const std::string extension = entry->path().extension().string();
        if (!entry->is_regular_file() || (extension != ".svg" && extension != ".svgz"))
            continue;
        QFile file(QString::fromStdString(entry->path().string()));
        if (file.open(QIODevice::ReadOnly))
            documents.push_back({entry->path().lexically_relative(Corpus()).string(), file.readAll()});
    }
    return documents;
}

// What an editor saves: its declaration, metadata, namespaces, settings and indentation.
QByteArray EditorsDocument()
{
    std::string body;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        body += "    <path\n       style=\"fill:#3fae5a;stroke:#000000;stroke-width:0.5\"\n       d=\"m " + n + ",10 l 20,0 0,20 -20,0 z\"\n"
            "       id=\"path" + n + "\"\n       inkscape:connector-curvature=\"0\"\n       sodipodi:nodetypes=\"ccccc\" />\n";
    }
    return QByteArray::fromStdString(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!-- Created with Inkscape (http://www.inkscape.org/) -->\n"
        "<svg\n   xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n   xmlns:cc=\"http://creativecommons.org/ns#\"\n"
        "   xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n   xmlns:svg=\"http://www.w3.org/2000/svg\"\n"
        "   xmlns=\"http://www.w3.org/2000/svg\"\n   xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"\n"
        "   xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n   width=\"64\"\n   height=\"48\"\n   version=\"1.1\">\n"
        "  <sodipodi:namedview\n     id=\"base\"\n     pagecolor=\"#ffffff\"\n     inkscape:zoom=\"4\"\n     inkscape:cx=\"32\" />\n"
        "  <metadata\n     id=\"metadata7\">\n    <rdf:RDF>\n      <cc:Work\n         rdf:about=\"\">\n"
        "        <dc:format>image/svg+xml</dc:format>\n        <dc:title></dc:title>\n      </cc:Work>\n    </rdf:RDF>\n  </metadata>\n"
        "  <g\n     inkscape:label=\"Layer 1\"\n     inkscape:groupmode=\"layer\"\n     id=\"layer1\">\n" + body + "  </g>\n</svg>\n");
}

std::string Repeated(const std::string& AText, int ACount)
{
    std::string text;
    for (int i = 0; i < ACount; ++i)
        text += AText;
    return text;
}

// Documents made to cost: entities expanding a billion times, 100,000 nested groups and 5 MB of text.
std::vector<TDocument> HostileDocuments()
{
    std::string entities = "<!ENTITY a0 \"lol\">";
    for (int level = 1; level <= 9; ++level)
        entities += "<!ENTITY a" + std::to_string(level) + " \"" + Repeated("&a" + std::to_string(level - 1) + ";", 10) + "\">";
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\">";
    return {
        {"billion laughs", QByteArray::fromStdString("<!DOCTYPE svg [" + entities + "]>" + open + "<text>&a9;</text></svg>")},
        {"100,000 nested groups", QByteArray::fromStdString(open + Repeated("<g>", 100000) + Repeated("</g>", 100000) + "</svg>")},
        {"5 MB of text", QByteArray::fromStdString(open + "<text>" + std::string(5 << 20, 'a') + "</text></svg>")},
    };
}

template <typename TWork>
double Milliseconds(TWork AWork)
{
    constexpr int Repeats = 5;
    AWork(); // once before, so that first use's setting up is not timed
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Repeats; ++i)
        AWork();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / Repeats;
}

std::string Joined(const std::vector<TSvgRemoval>& ARemovals)
{
    std::string names;
    for (const TSvgRemoval removal : ARemovals)
        names += (names.empty() ? "" : ", ") + QString::fromStdU16String(SvgRemovalName(removal)).toStdString();
    return names;
}

void Report(const TDocument& ADocument)
{
    TSvgAddress address;
    const double choosing = Milliseconds([&] { address = ShortestSvgAddress(ADocument.Text); });
    const double drawing = Milliseconds([&] {
        RenderSvg(reinterpret_cast<const unsigned char*>(ADocument.Text.constData()), static_cast<size_t>(ADocument.Text.size()), DrawBox);
    });
    const bool percent = address.Address.starts_with("data:image/svg+xml,");
    const std::string why = address.Refusal == TSvgRefusal::None ? "left out: " + Joined(address.Removed)
                                                                 : "kept: " + QString::fromStdU16String(SvgRefusalName(address.Refusal)).toStdString();
    std::printf("%-36s %7lld bytes  plain percent %7lld  base64 %7lld  percent %7lld  chose %-7s %6.2f ms (draw %6.2f ms, ratio %.1f)  %s\n",
        ADocument.Name.c_str(), static_cast<long long>(ADocument.Text.size()),
        static_cast<long long>(PercentSvgAddress(ADocument.Text).size()), static_cast<long long>(address.Base64Length),
        static_cast<long long>(address.PercentLength), percent ? "percent" : "base64", choosing, drawing,
        drawing > 0 ? choosing / drawing : 0.0, why.c_str());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    InstallEnglishTranslation(); // what was left out, named in English as on the command line
    std::vector<TDocument> documents = CorpusDocuments();
    if (documents.empty())
        std::printf("no SVG files in %s\n", Corpus().string().c_str());
    QFile icon(TESSALY_SOURCE_DIR "/desktop/example.tessaly.tessaly.svg");
    if (icon.open(QIODevice::ReadOnly))
        documents.push_back({"desktop/example.tessaly.tessaly.svg", icon.readAll()});
    documents.push_back({"an editor's document (made here)", EditorsDocument()});
    for (TDocument& document : HostileDocuments())
        documents.push_back(std::move(document));
    for (const TDocument& document : documents)
        Report(document);
    return 0;
}
