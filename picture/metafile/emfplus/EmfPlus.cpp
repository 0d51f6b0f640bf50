#include "picture/metafile/emfplus/EmfPlus.h"

#include "picture/metafile/MetafileCanvas.h"
#include "picture/metafile/emfplus/EmfPlusRecordList.h"

bool IsEmfPlusOnly(const TBytes& AData)
{
    // Producers set the header's "dual" flag also on files that hold nothing else: what counts is
    // whether any EMF record besides the header, the comments and the end is there.
    TEmfRecords records(AData);
    while (records.Next())
        if (records.Type() != TEmfRecord::Header && records.Type() != TEmfRecord::GdiComment && records.Type() != TEmfRecord::Eof)
            return false;
    bool header = false;
    WalkEmfPlus(AData, [&](TEmfPlusRecord AType, uint16_t, const TRecord&) {
        header = AType == TEmfPlusRecord::Header;
        return false;
    });
    return header;
}

void PlayEmfPlus(const TBytes& AData, TMetafileCanvas& ACanvas, double ADpi)
{
    emfplus::TPlay play {ACanvas, ADpi};
    ACanvas.SetStretchMode(TMetafileCanvas::HalftoneStretch); // images are smoothed, as the format's players smooth them
    WalkEmfPlus(AData, [&](TEmfPlusRecord AType, uint16_t AFlags, const TRecord& ARecord) {
        if (AType == TEmfPlusRecord::EndOfFile)
            return false;
        if (const emfplus::TEntry* entry = emfplus::EntryOf(AType); entry && entry->Play)
            entry->Play(play, AFlags, ARecord, AType);
        return true;
    });
}
