#pragma once
// EMF+ records ([MS-EMFPLUS]): they travel in the comment records of an enhanced metafile, each a
// type, flags, a size and a data size. Every player of the format walks them through this.
#include <cstddef>
#include <cstdint>

#include "picture/Bytes.h"
#include "picture/metafile/Record.h"
#include "picture/metafile/emf/EmfRecords.h"

// Every record type this program knows: its name, its number in the format's description, and its
// handler (none for the records only the walk reads). A new record is one line here and one handler.
#define TESSALY_EMFPLUS_RECORDS(X) \
    X(Header, 0x4001, nullptr) \
    X(EndOfFile, 0x4002, nullptr) \
    X(Object, 0x4008, PlayObject) \
    X(FillRects, 0x400A, PlayFillRects) \
    X(DrawRects, 0x400B, PlayDrawRects) \
    X(FillPolygon, 0x400C, PlayFillPolygon) \
    X(DrawLines, 0x400D, PlayDrawLines) \
    X(FillEllipse, 0x400E, PlayFillEllipse) \
    X(DrawEllipse, 0x400F, PlayDrawEllipse) \
    X(FillPie, 0x4010, PlayFillPie) \
    X(DrawPie, 0x4011, PlayDrawPie) \
    X(DrawArc, 0x4012, PlayDrawPie) \
    X(FillPath, 0x4014, PlayFillPath) \
    X(DrawPath, 0x4015, PlayDrawPath) \
    X(FillClosedCurve, 0x4016, PlayFillClosedCurve) \
    X(DrawClosedCurve, 0x4017, PlayDrawClosedCurve) \
    X(DrawCurve, 0x4018, PlayDrawCurve) \
    X(DrawBeziers, 0x4019, PlayDrawBeziers) \
    X(DrawImage, 0x401A, PlayDrawImage) \
    X(DrawImagePoints, 0x401B, PlayDrawImagePoints) \
    X(DrawString, 0x401C, PlayDrawString) \
    X(Save, 0x4025, PlaySave) \
    X(Restore, 0x4026, PlayRestore) \
    X(SetWorldTransform, 0x402A, PlaySetWorldTransform) \
    X(ResetWorldTransform, 0x402B, PlayResetWorldTransform) \
    X(MultiplyWorldTransform, 0x402C, PlayMultiplyWorldTransform) \
    X(TranslateWorldTransform, 0x402D, PlayTranslateWorldTransform) \
    X(ScaleWorldTransform, 0x402E, PlayScaleWorldTransform) \
    X(RotateWorldTransform, 0x402F, PlayRotateWorldTransform) \
    X(SetPageTransform, 0x4030, PlaySetPageTransform) \
    X(ResetClip, 0x4031, PlayResetClip) \
    X(SetClipRect, 0x4032, PlaySetClipRect) \
    X(SetClipPath, 0x4033, PlaySetClipPath)

enum class TEmfPlusRecord : uint16_t {
#define TESSALY_EMFPLUS_NUMBER(Name, Number, Handler) Name = Number,
    TESSALY_EMFPLUS_RECORDS(TESSALY_EMFPLUS_NUMBER)
#undef TESSALY_EMFPLUS_NUMBER
};

constexpr uint32_t EmfPlusSignature = 0x2B464D45; // "EMF+", after a comment's data size
constexpr size_t CommentStart = 16;               // type, size, data size, signature
constexpr size_t RecordHeader = 12;               // type, flags, size, data size

// Calls AVisit(type, flags, data) for each EMF+ record of the comments, in order, until it answers
// false.
template <class TVisit>
void WalkEmfPlus(const TBytes& AData, TVisit&& AVisit)
{
    TEmfRecords records(AData);
    while (records.Next()) {
        if (records.Type() != TEmfRecord::GdiComment || records.Size() < CommentStart || DWord(records.Data() + 12) != EmfPlusSignature)
            continue;
        const size_t end = std::min<size_t>(records.Size(), 12 + size_t(DWord(records.Data() + 8)));
        for (size_t at = CommentStart; at + RecordHeader <= end;) {
            const unsigned char* record = records.Data() + at;
            const uint32_t size = DWord(record + 4);
            const uint32_t dataSize = DWord(record + 8);
            if (size < RecordHeader || size > end - at || dataSize > size - RecordHeader)
                break;
            if (!AVisit(static_cast<TEmfPlusRecord>(Word(record)), Word(record + 2), TRecord(record + RecordHeader, dataSize)))
                return;
            at += size;
        }
    }
}
