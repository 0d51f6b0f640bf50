#pragma once
// What the inspector's copy actions hand over for data, in UTF-8: its data address, its CSS (a
// picture's background-image with its size, a font's @font-face rule) and a picture's <img> tag.
#include <QByteArray>
#include <QByteArrayView>
#include <string_view>

struct TSnippets {
    QByteArray Address, Css, Img; // empty where nothing is offered
};

// The snippets of the data that starts with AFirstBytes (its kind and size are read from them),
// whose clean Base64 is ABase64. Data cut short (ACut) keeps the whole one's size in its header:
// its snippets carry no size.
TSnippets SnippetsOf(std::string_view AFirstBytes, QByteArrayView ABase64, bool ACut);
