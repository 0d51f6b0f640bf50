/*
 * Opens either web page in the browser, adding "?v=", the program id and the version edit's text.
 */
#include "commands/WebPages.h"

namespace {

void OpenPage(TMainView& AView, const String& APageUrl)
{
    AView.Shell().OpenAddress(APageUrl + u"?v=" + AView.ProgramId() + AView.VersionText());
}

} // namespace

void OpenUpdatePage(TMainView& AView)
{
    OpenPage(AView, UpdatePageUrl);
}

void OpenTextToolPage(TMainView& AView)
{
    OpenPage(AView, TextToolPageUrl);
}
