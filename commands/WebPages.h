#pragma once
#include "commands/MainView.h"

// The maker's home page, where updates are published.
inline constexpr char16_t UpdatePageUrl[] = u"http://tessaly.example/";
// The companion page with online text tools.
inline constexpr char16_t TextToolPageUrl[] = u"http://texttools.example/";

// Open the page in the browser, telling it which program and version asks.
void OpenUpdatePage(TMainView& AView);
void OpenTextToolPage(TMainView& AView);
