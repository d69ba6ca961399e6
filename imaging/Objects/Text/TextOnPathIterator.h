#pragma once

#include "imaging/Objects/Geom/Matrix.h"

#include <memory>

namespace ZRN {

class BezierCurveIterator;
class Path;

// Lays the glyphs of a text frame along a guide path: keeps a position on the
// path's curve by arc length and gives each glyph the matrix that puts its
// centre on the curve, turned along the tangent. Positions off the curve are
// refused (the curve does not wrap around for text): the operations answer
// false, a glyph there gets the identity.
//
// The frame output calls SetTextLength and Start, MoveTo at the start of each
// run of glyphs, then per glyph Offset by the distance from the previous
// glyph's start and GetCharMatrix.
class TextOnPathIterator {
public:
    static std::shared_ptr<TextOnPathIterator> Create();
    virtual ~TextOnPathIterator();

    // Every field copied; the copy walks on from the same place on its own.
    virtual std::shared_ptr<TextOnPathIterator> Clone() const;
    // Computes where the text begins and goes there.
    virtual bool Start();
    // To x beyond where the text begins.
    virtual bool MoveTo(float x);
    // On by dx from the current position, less the half glyph GetCharMatrix
    // has already gone.
    virtual bool Offset(float dx);
    // The placement of a glyph of the given advance at the current position,
    // moved by shift across the path.
    virtual Matrix GetCharMatrix(float width, float shift);

    // A new curve of the path; the position is lost.
    void SetPath(const Path& path);
    void SetOffset(float offset) { m_startOffset = offset; }
    void SetTextLength(float length) { m_textLength = length; }
    // 2 centres the text on the start offset, 3 ends it there, others begin
    // it there.
    void SetAlignment(int alignment) { m_alignment = alignment; }
    int GetAlignment() const { return m_alignment; }
    float GetOffset() const { return m_startOffset; }
    float GetTextLength() const { return m_textLength; }
    // Where the text begins, by the last Start.
    float GetBase() const { return m_base; }
    // Where the iterator stands; 0 before any position was taken.
    float GetPosition() const;

    TextOnPathIterator() = default;

protected:
    TextOnPathIterator(const TextOnPathIterator& other);
    TextOnPathIterator& operator=(const TextOnPathIterator&) = delete;

    // Goes to an absolute position on the curve.
    bool setPosition(float position);
    float curveLength() const;

    std::shared_ptr<BezierCurveIterator> m_curve;
    float m_startOffset = 0;
    float m_textLength = 0;
    float m_base = 0;
    float m_pendingHalfAdvance = 0;
    int m_alignment = 1;
};

} // namespace ZRN
