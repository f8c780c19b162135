// Geometry of the marks grids, as plain arithmetic: where each cell of a preliminary round's
// grid and of a final's adjudicator grids lies, which cell a point hits, and where the keyboard
// cursor goes. No toolkit here, so the numbers can be tested on their own.
#pragma once

#include <algorithm>

namespace qz::ui {

// The crosses grid of a preliminary round: couples in columns, cut into blocks one under the
// other, adjudicators in rows.
struct PrelimLayout {
    static constexpr int kMargin = 10, kCellW = 30, kCellH = 20, kBlockGap = 15;
    int couples = 0, judges = 0;
    int judgeColWidth = 30;
    int perBlock = 1;

    // Couples per block = (width - adjudicator column - 20) / 30, at least one.
    static PrelimLayout make(int canvasWidth, int couples, int judges, int judgeColWidth = 30) {
        PrelimLayout l;
        l.couples = couples;
        l.judges = judges;
        l.judgeColWidth = judgeColWidth;
        l.perBlock = std::max(1, (canvasWidth - judgeColWidth - 20) / kCellW);
        return l;
    }
    int blocks() const { return couples == 0 ? 0 : (couples + perBlock - 1) / perBlock; }
    int blockHeight() const { return (judges + 1) * kCellH; }
    int blockTop(int block) const { return kMargin + block * (blockHeight() + kBlockGap); }
    int blockOf(int couple) const { return couple / perBlock; }
    int coupleLeft(int couple) const { return kMargin + judgeColWidth + (couple % perBlock) * kCellW; }
    // Top of the heading row (judge -1) or of an adjudicator's row.
    int rowTop(int couple, int judge) const { return blockTop(blockOf(couple)) + (judge + 1) * kCellH; }

    struct Hit {
        enum Kind { None, Mark, Judge, Couple } kind = None;
        int couple = -1, judge = -1;
    };
    Hit hit(double x, double y) const {
        Hit h;
        if (y < kMargin || x < kMargin) return h;
        int block = static_cast<int>((y - kMargin) / (blockHeight() + kBlockGap));
        double inBlock = y - blockTop(block);
        if (block >= blocks() || inBlock >= blockHeight()) return h;
        int row = static_cast<int>(inBlock / kCellH) - 1;
        if (x < kMargin + judgeColWidth) {
            if (row < 0) return h;
            h.kind = Hit::Judge;
            h.judge = row;
            h.couple = block * perBlock;
            return h;
        }
        int col = static_cast<int>((x - kMargin - judgeColWidth) / kCellW);
        int couple = block * perBlock + col;
        if (col >= perBlock || couple >= couples) return h;
        h.couple = couple;
        h.judge = row;
        h.kind = row < 0 ? Hit::Couple : Hit::Mark;
        return h;
    }

    // The keyboard cursor's moves. Up and Down pass to the same column of the next or previous
    // block past the last or first adjudicator; Page Up and Page Down move ten adjudicators or
    // pass to the neighbouring block when fewer remain; no move where there is nothing.
    struct Cursor {
        int couple = 0, judge = 0;
        bool operator==(const Cursor&) const = default;
    };
    enum class Move { Left, Right, Home, End, Up, Down, PageUp, PageDown };
    Cursor move(Cursor c, Move m) const {
        const int last = couples - 1;
        auto nextBlock = [&](Cursor& k, int judge) {
            if (blockOf(k.couple) + 1 >= blocks()) return false;
            k.couple = std::min(last, k.couple + perBlock);
            k.judge = judge;
            return true;
        };
        auto previousBlock = [&](Cursor& k, int judge) {
            if (blockOf(k.couple) == 0) return false;
            k.couple -= perBlock;
            k.judge = judge;
            return true;
        };
        switch (m) {
        case Move::Left: c.couple = std::max(0, c.couple - 1); break;
        case Move::Right: c.couple = std::min(last, c.couple + 1); break;
        case Move::Home: c.couple = 0; break;
        case Move::End: c.couple = last; break;
        case Move::Down:
            if (c.judge + 1 < judges) ++c.judge;
            else nextBlock(c, 0);
            break;
        case Move::Up:
            if (c.judge > 0) --c.judge;
            else previousBlock(c, judges - 1);
            break;
        case Move::PageDown:
            if (c.judge + 10 < judges) c.judge += 10;
            else nextBlock(c, 0);
            break;
        case Move::PageUp:
            if (c.judge - 10 >= 0) c.judge -= 10;
            else previousBlock(c, judges - 1);
            break;
        }
        return c;
    }
};

// The per-dance view of a final: one place grid per adjudicator, in rows.
struct FinalLayout {
    static constexpr int kMargin = 10, kGapX = 20, kGapY = 15, kHeadH = 20, kRowH = 16, kCoupleW = 30, kPlaceW = 20;
    int couples = 0, judges = 0, perRow = 1;

    static FinalLayout make(int canvasWidth, int couples, int judges) {
        FinalLayout l;
        l.couples = couples;
        l.judges = judges;
        l.perRow = std::max(1, (canvasWidth - kMargin) / (l.gridWidth() + kGapX));
        return l;
    }
    int gridWidth() const { return kCoupleW + kPlaceW * couples; }
    int gridHeight() const { return kHeadH + kRowH * couples; }
    int gridLeft(int judge) const { return kMargin + (judge % perRow) * (gridWidth() + kGapX); }
    int gridTop(int judge) const { return kMargin + (judge / perRow) * (gridHeight() + kGapY); }
    int rows() const { return judges == 0 ? 0 : (judges + perRow - 1) / perRow; }
    int bottom() const { return kMargin + rows() * (gridHeight() + kGapY) - kGapY; }

    struct Hit {
        enum Kind { None, Heading, Place } kind = None;
        int judge = -1, couple = -1, place = 0;
    };
    Hit hit(double x, double y) const {
        Hit h;
        for (int j = 0; j < judges; ++j) {
            double gx = x - gridLeft(j), gy = y - gridTop(j);
            if (gx < 0 || gy < 0 || gx >= gridWidth() || gy >= gridHeight()) continue;
            h.judge = j;
            if (gy < kHeadH) {
                h.kind = Hit::Heading;
                return h;
            }
            h.couple = static_cast<int>((gy - kHeadH) / kRowH);
            if (gx < kCoupleW) return Hit{Hit::None, j, h.couple, 0};
            h.place = static_cast<int>((gx - kCoupleW) / kPlaceW) + 1;
            h.kind = Hit::Place;
            return h;
        }
        return h;
    }
};

}  // namespace qz::ui
