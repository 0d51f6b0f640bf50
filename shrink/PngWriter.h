#pragma once
// A PNG file written chunk by chunk. Our own rather than libpng's: it takes a few dozen lines over
// zlib's crc32, the chunks come in the order we give them, and the program needs no libpng.
#include <string>
#include <string_view>

#include "shrink/PngChunks.h"

class TPngWriter {
public:
    TPngWriter(); // the signature

    void Chunk(std::string_view AType, std::string_view AData);
    void Header(const TPngHeader& AHeader);
    // The end chunk, and the file.
    std::string Finished();

private:
    std::string FBytes;
};
