/*
 * Records what the user saw as an ordered list of Seen entries, with feedback shapes kept apart in
 * `drawn` and put into words only when an entry is read. Draw stamps each shape with the current
 * drag step, feedback pen and pen size, then adds a Feedback entry that points at the shape by its
 * index. BeginDragStep drops the previous step's shapes together with the Feedback entries that
 * point at them, so every remaining index into `drawn` stays valid. HandOn marks how far both
 * lists have been read out, and a later step never cuts below that mark.
 */
#include "standin/toolbox/Transcript.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "standin/toolbox/Patterns.h"

namespace standin {

namespace {

std::string Pt(const CoordPt& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

std::string Corners(const CoordRect& r) {
    return Pt(CoordPt(r.left, r.bottom)) + " to " + Pt(CoordPt(r.right, r.top));
}

std::string Degrees(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Nothing for the black pen feedback is usually drawn with.
std::string PenNote(const Pattern& pen) {
    // System pattern 1 is taken as the usual pen and adds nothing; a match with any other system
    // pattern gives its name; no match lists every pen byte in hex.
    for (int16_t i = 1; i <= kSystemPatternCount; ++i) {
        Pattern p;
        SystemPattern(i, p);
        if (std::memcmp(p.bytes, pen.bytes, sizeof p.bytes) != 0) continue;
        return i == 1 ? "" : std::string(", pen ") + SystemPatternName(i);
    }
    std::string hex = ", pen pattern";
    // Room for one " XX" group and its terminating NUL.
    char buf[4];
    for (uint8_t b : pen.bytes) {
        std::snprintf(buf, sizeof buf, " %02X", b);
        hex += buf;
    }
    return hex;
}

}  // namespace

size_t Transcript::Show(Seen::Kind kind, int16_t list, int16_t index, const std::string& text) {
    Seen e;
    e.kind = kind;
    e.list = list;
    e.index = index;
    e.text = text;
    seen.push_back(std::move(e));
    // The entry's index is returned so that callers can fill in fields such as answer or dialog
    // afterwards.
    return seen.size() - 1;
}

void Transcript::Fault(const std::string& what) {
    ++faults;
    Show(Seen::Fault, 0, 0, what);
}

void Transcript::Problem(const std::string& what) {
    ++problems;
    Show(Seen::SessionProblem, 0, 0, what);
}

void Transcript::Draw(const Drawn& d) {
    drawn.push_back(d);
    Drawn& kept = drawn.back();
    // These three fields always come from the Transcript's current state, so whatever the caller
    // set in them is replaced.
    kept.dragStep = dragStep;
    kept.pen = feedbackPen;
    kept.penSize = feedbackPenSize;
    seen.emplace_back();
    seen.back().kind = Seen::Feedback;
    seen.back().shape = drawn.size() - 1;
}

std::string FeedbackText(const Drawn& d) {
    std::string text;
    switch (d.kind) {
        case Drawn::Line: text = "line " + Pt(d.a) + " to " + Pt(d.b); break;
        case Drawn::Rect: text = "rectangle " + Corners(d.r); break;
        case Drawn::Arc:
            text = "arc in " + Corners(d.r) + " from " + Degrees(d.start) + " degrees, sweep " + Degrees(d.sweep);
            break;
    }
    text += PenNote(d.pen);
    if (d.penSize.h != 1 || d.penSize.v != 1)
        text += ", pen size " + std::to_string(d.penSize.h) + " by " + std::to_string(d.penSize.v);
    return text;
}

std::string Transcript::Text(const Seen& s) const {
    if (s.kind != Seen::Feedback) return s.text;
    // A shape index past the end of `drawn` reads as empty text.
    return s.shape < drawn.size() ? FeedbackText(drawn[s.shape]) : std::string();
}

void Transcript::BeginDragStep() {
    if (fStepBegun && !keepEveryStep) {
        // Never back past what was handed on: that step belongs to a drag
        // already read out.
        const size_t cut = std::max(fStepDrawn, fDrawnHandedOn);
        if (cut < drawn.size()) drawn.resize(cut);
        // The step's entries lie from where it began, unless someone
        // emptied `seen` since; then look from what was handed on.
        size_t keep = std::min(fHandedOn, seen.size());
        // A start mark beyond the current size means `seen` was emptied since the step began, so
        // it is not trusted.
        if (fStepSeen <= seen.size()) keep = std::max(keep, fStepSeen);
        for (size_t i = keep; i < seen.size(); ++i)
            if (seen[i].kind != Seen::Feedback || seen[i].shape < cut) {
                if (i != keep) seen[keep] = std::move(seen[i]);
                ++keep;
            }
        if (keep < seen.size()) seen.erase(seen.begin() + static_cast<std::ptrdiff_t>(keep), seen.end());
    }
    // On the first call nothing is removed; this only sets the marks for the next step.
    fStepBegun = true;
    fStepSeen = seen.size();
    fStepDrawn = drawn.size();
}

void Transcript::HandOn() {
    // Both marks move together, so the entries and the shapes read out with them are protected as
    // one.
    fHandedOn = seen.size();
    fDrawnHandedOn = drawn.size();
}

void Transcript::Redraw(const CoordRect& r) {
    redrawn.push_back(r);
    Show(Seen::Redraw, 0, 0, Corners(r));
}

}  // namespace standin
