#pragma once
// A file's new content, written whole to a temporary file beside it and then renamed over it, so
// that a failure at any step leaves the file exactly as it was. Whatever has the name is
// replaced, never followed or opened: a symbolic link, a pipe or a device of that name included.
#include "platform/FileStream.h"

class TFileReplacement : public TFileStream {
public:
    // Fails with "Cannot create file" naming AFileName when it is a file that may not be written, or
    // no temporary file can be made beside it.
    explicit TFileReplacement(const String& AFileName, const TFileCalls& ACalls = SystemFileCalls());
    // Without a commit, the temporary file is removed and the file keeps its old content.
    ~TFileReplacement() override;

    // Closes the temporary file, checking that everything reached it, and puts it in the file's
    // place; fails with "Cannot write file" or "Cannot create file".
    void Commit();

private:
    std::string FTemporary;
    bool FCommitted = false;
};
