#pragma once
// An SVG document written again in fewer characters with the same drawing: without the XML
// declaration, the document type, comments, <metadata>, editors' own elements and attributes, the
// namespace declarations nothing kept uses, and whitespace where it means nothing. Read with the
// same refusals as picture/SvgReader (no entity, no DTD that declares anything, no processing
// instruction), within MaxSvgBytes, MaxSvgElements and MaxSvgMinifyDepth.
#include <QByteArray>
#include <vector>

#include "platform/String.h"

constexpr int MaxSvgMinifyDepth = 512;

// What the shorter text leaves out.
enum class TSvgRemoval { Declaration, DocumentType, Comments, Metadata, EditorElements, EditorAttributes, UnusedNamespaces, Whitespace };

// Why a document is not written shorter (None where it is).
enum class TSvgRefusal { None, Gzipped, TooLong, Malformed, Declarations, TooDeep, TooManyElements, NotDrawn, DrawnDifferently };

struct TSvgMinified {
    QByteArray Text; // UTF-8; empty where refused
    std::vector<TSvgRemoval> Removed; // each kind once, in the order first met
    TSvgRefusal Refusal = TSvgRefusal::None;
};

TSvgMinified MinifiedSvg(const QByteArray& AText);

String SvgRemovalName(TSvgRemoval ARemoval);
String SvgRefusalName(TSvgRefusal ARefusal);
