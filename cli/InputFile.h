#pragma once
// A file's whole content, read in one go (a regular file at its size, anything else as it comes),
// or standard input's for "-".
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

class TInputFile {
public:
    std::string_view Bytes() const { return {FData.get(), FSize}; }

    // Reads what AName holds, into the room of the file read before where it fits; false when it
    // cannot be read, AFailure then saying so ("FILE: cause"). ARegularOnly: anything but a
    // regular file is refused unread (a folder's walk meets devices and pipes, whose reads may
    // never end).
    bool Read(const QString& AName, QString& AFailure, bool ARegularOnly = false);

    // What AName holds in pieces of APieceSize bytes, each full but the last, handed to APiece as
    // they are read; false when it cannot be read, AFailure then saying so.
    static bool ReadPieces(const QString& AName, size_t APieceSize, QString& AFailure, const std::function<void(std::string_view)>& APiece);

private:
    std::unique_ptr<char[]> FData;
    size_t FSize = 0;
    size_t FRoom = 0;
};
