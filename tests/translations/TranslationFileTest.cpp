#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// A message of the translation file: its source, its translations (one, or a form for one and
// one for many) and what marks it as not done.
struct TMessage {
    QString Context;
    QString Source;
    QStringList Translations;
    QString Type; // "unfinished", "vanished", "obsolete"; empty once translated
    bool Numerus = false;
};

std::vector<TMessage> Messages()
{
    QFile file(QStringLiteral(TESSALY_TRANSLATION_FILE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << TESSALY_TRANSLATION_FILE;
    QXmlStreamReader reader(&file);
    std::vector<TMessage> messages;
    QString context;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"name") {
            context = reader.readElementText();
        } else if (name == u"message") {
            messages.push_back({context, {}, {}, {}, reader.attributes().value(QLatin1StringView("numerus")) == QLatin1StringView("yes")});
        } else if (name == u"source") {
            messages.back().Source = reader.readElementText();
        } else if (name == u"translation") {
            messages.back().Type = reader.attributes().value(QLatin1StringView("type")).toString();
            if (!messages.back().Numerus)
                messages.back().Translations << reader.readElementText();
        } else if (name == u"numerusform") {
            messages.back().Translations << reader.readElementText();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return messages;
}

QSet<QString> Placeholders(const QString& AText)
{
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(AText))
        found << match.captured();
    return found;
}

// The mnemonics a caption marks: "&" before a character, "&&" being an ampersand.
int Mnemonics(const QString& AText)
{
    return static_cast<int>(AText.count(u'&') - 2 * AText.count(QStringLiteral("&&")));
}

} // namespace

// Every text of the program has its English translation, finished, with the same arguments and
// mnemonic as the Chinese one; a text about a count has a form for one and one for many.
TEST(TranslationFileTest, EveryTextIsTranslatedWithItsArgumentsAndMnemonic)
{
    const std::vector<TMessage> messages = Messages();
    ASSERT_GT(messages.size(), 100u);
    QSet<QString> contexts;
    for (const TMessage& message : messages) {
        SCOPED_TRACE((message.Context + u' ' + message.Source).toStdString());
        contexts << message.Context;
        EXPECT_EQ(message.Type, QString());
        ASSERT_EQ(message.Translations.size(), message.Numerus ? 2 : 1);
        for (const QString& translation : message.Translations) {
            SCOPED_TRACE(translation.toStdString());
            EXPECT_FALSE(translation.trimmed().isEmpty());
            EXPECT_EQ(Placeholders(translation), Placeholders(message.Source));
            EXPECT_EQ(Mnemonics(translation), Mnemonics(message.Source));
            EXPECT_FALSE(translation.contains(QRegularExpression(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"))));
        }
    }
    for (const char* context : {"TForm1", "TBase64Checker", "Diagnosis", "DataKind", "PicturePreview", "ClipboardPicture"})
        EXPECT_TRUE(contexts.contains(QString::fromLatin1(context))) << context;
}
