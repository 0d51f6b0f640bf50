#pragma once
// A picture on the clipboard as the window pastes it: the clipboard's own bytes, of a format the
// program's bounded readers read and that the bytes themselves confirm, as Base64. Nothing of it
// is ever decoded by Qt's own image plugins.
#include <QByteArray>

#include "platform/String.h"

class QMimeData;

struct TClipboardPicture {
    QByteArray Bytes;
    const char* MediaType = nullptr; // the type they were offered as
    const char* Kind = nullptr;      // the kind that type names, as picture/PictureKind names it
    String Refusal;             // why there is nothing to paste; empty when there is
};

// The bytes of the first offered type the program reads. Only the offered types are looked at
// until one is chosen; only its data is read.
TClipboardPicture ClipboardPictureBytes(const QMimeData& AData);

struct TPastedPicture {
    String Base64;
    String Refusal; // empty when the picture is pasted
};

// The picture checked through the readers the inspector's preview uses, and its bytes as Base64.
// Slow on large or hostile data, so meant for a worker thread: it throws nothing.
TPastedPicture CheckedPictureBase64(const TClipboardPicture& APicture);
