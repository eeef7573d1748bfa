#include "layout/LumPrerenderer.h"

#include "layout/LumRenderParag.h"
#include "layout/LumRowOps.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cstring>

namespace {

int FloorMod(int v, int m)
{
    const int r = v % m;
    return r < 0 ? r + m : r;
}

}  // namespace

LumPrerenderer::LumPrerenderer(LumRenderParag& owner) : p_(owner) {}

void LumPrerenderer::Reset()
{
    stage_ = Stage::Choose;
    step_ = 0;
    curWord_ = nullptr;
    scanLine_ = nullptr;
    progress_ = 0;
}

void LumPrerenderer::ForgetUnit(const LumRenderParagObject* unit)
{
    if ((curWord_ != nullptr && curWord_->Line->Parag == unit) || (scanLine_ != nullptr && scanLine_->Parag == unit))
        Reset();
}

void LumPrerenderer::EnsureWorkSize(int width, int rows)
{
    if (width <= work_.width && rows <= work_.height)
        return;
    work_.Resize(std::max(width, work_.width), std::max(rows, work_.height));
    workMatrix_ = LumMatrix::ViewOf(work_);
    dirtyTop_ = dirtyBottom_ = dirtyRight_ = 0;
}

void LumPrerenderer::ResizeWork()
{
    const int a = std::max(1, p_.A);
    const LumFontMetrics& m = p_.FontMetrics();
    const bool italic = p_.FontRequest.italic || (p_.Font() != nullptr && p_.Font()->Italic());
    const int extra = italic ? (p_.LineBox + 5) / 3 : 0;
    const int rowsPerA = std::max(4, (m.height + 4 * a + a - 1) / a);
    work_ = LumBitmap24();
    EnsureWorkSize((std::max(0, p_.Width) + extra) * a, rowsPerA * a);
    acc_.assign(size_t(std::max(0, p_.Width)) * 6, 0);
}

std::vector<int> LumPrerenderer::ExtraPhases() const
{
    if (!p_.DirectXActive || p_.A < 2)
        return {};
    const int level = p_.SuperScroll;
    switch (p_.A) {
    case 2: return level >= 1 ? std::vector<int>{1} : std::vector<int>{};
    case 3: return level >= 2 ? std::vector<int>{1, 2} : std::vector<int>{};
    case 4:
        if (level >= 3)
            return {1, 2, 3};
        return level >= 1 ? std::vector<int>{2} : std::vector<int>{};
    default: return {};
    }
}

// --- Choosing the next word -----------------------------------------------------

LumPrerenderer::Choice LumPrerenderer::TakeFirstUnrendered(LumRenderLineObject* line)
{
    if (line->RenderedWords >= line->WordCount)
        return Choice::Continue;
    for (auto& w : line->Words) {
        if (!w.Rendered) {
            curWord_ = &w;
            return Choice::Found;
        }
    }
    return Choice::Continue;
}

LumPrerenderer::Choice LumPrerenderer::Choose()
{
    if (curWord_ != nullptr) {
        LumRenderWordObject* next = curWord_->Line->WordAfter(curWord_);
        if (next != nullptr && !next->Rendered) {
            curWord_ = next;
            return Choice::Found;
        }
    }
    const bool screen = !p_.ScreenLines.empty();
    switch (step_) {
    case 0:
        if (screen) {
            step_ = 1;
        } else if (!p_.Units.empty()) {
            step_ = 5;
            scanLine_ = p_.FirstUnit()->FirstLine();
        } else {
            return Choice::AllDone;
        }
        return Choice::Continue;
    case 1:
        if (screen) {
            for (LumRenderLineObject* l = p_.ScreenLines.back().Line; l != nullptr && l->Y <= 2 * p_.Height;
                 l = p_.NextLine(l))
                if (TakeFirstUnrendered(l) == Choice::Found)
                    return Choice::Found;
        }
        step_ = 2;
        return Choice::Continue;
    case 2:
        if (screen) {
            for (LumRenderLineObject* l = p_.ScreenLines.front().Line;
                 l != nullptr && l->Y + l->BoxBottom >= -p_.Height; l = p_.PrevLine(l))
                if (TakeFirstUnrendered(l) == Choice::Found)
                    return Choice::Found;
            scanLine_ = p_.ScreenLines.back().Line;
            step_ = 3;
        } else if (!p_.Units.empty()) {
            scanLine_ = p_.FirstUnit()->FirstLine();
            step_ = 5;
        } else {
            step_ = 0;
        }
        return Choice::Continue;
    case 3:
        if (scanLine_ == nullptr) {
            if (screen) {
                scanLine_ = p_.ScreenLines.front().Line;
                step_ = 4;
            } else {
                step_ = 0;
            }
            return Choice::Continue;
        }
        if (TakeFirstUnrendered(scanLine_) == Choice::Found)
            return Choice::Found;
        scanLine_ = p_.NextLine(scanLine_);
        return Choice::Continue;
    case 4:
        if (scanLine_ == nullptr) {
            scanLine_ = p_.Units.empty() ? nullptr : p_.FirstUnit()->FirstLine();
            step_ = 5;
            return Choice::Continue;
        }
        if (TakeFirstUnrendered(scanLine_) == Choice::Found)
            return Choice::Found;
        scanLine_ = p_.PrevLine(scanLine_);
        return Choice::Continue;
    default:
        if (scanLine_ == nullptr) {
            // Everything is ready; the next call looks at the screen again,
            // where newly cached units may have appeared.
            step_ = 0;
            return Choice::AllDone;
        }
        if (scanLine_->Parag->RenderedLines >= scanLine_->Parag->LineCount) {
            LumRenderParagObject* next = p_.NextUnit(scanLine_->Parag);
            scanLine_ = next != nullptr ? next->FirstLine() : nullptr;
            return Choice::Continue;
        }
        if (TakeFirstUnrendered(scanLine_) == Choice::Found)
            return Choice::Found;
        scanLine_ = p_.NextLine(scanLine_);
        return Choice::Continue;
    }
}

// --- Rendering one word -------------------------------------------------------------

void LumPrerenderer::Geometry()
{
    LumRenderWordObject& w = *curWord_;
    const int a = std::max(1, p_.A);
    const bool italic = p_.FontRequest.italic || (p_.Font() != nullptr && p_.Font()->Italic());
    int l = w.W + (italic ? p_.LineBox * a / 3 : 0);
    l += p_.Kerning < 0 ? -p_.Kerning : 0;
    l = std::max(0, l);
    subX_ = FloorMod(w.X, a);
    const int pad = a - FloorMod(w.X + l, a);
    sampleWidth_ = subX_ + l + pad;
    sampleRows_ = std::max(0, p_.LineBox) * a;
    w.ScreenX = (w.X - subX_) / a;
    EnsureWorkSize(sampleWidth_, sampleRows_);
    progress_ = 0;
    stage_ = Stage::ClearRows;
}

void LumPrerenderer::ClearRow()
{
    if (progress_ < sampleRows_) {
        if (RowDirty(progress_))
            std::memset(work_.Row(progress_), 0, size_t(std::min(sampleWidth_, dirtyRight_)) * 3);
        ++progress_;
    }
    if (progress_ >= sampleRows_) {
        // The word's area is clear now; what lies outside it stays dirty.
        if (dirtyRight_ <= sampleWidth_ && dirtyTop_ >= 0 && dirtyBottom_ <= sampleRows_)
            dirtyTop_ = dirtyBottom_ = dirtyRight_ = 0;
        progress_ = 0;
        drawX_ = subX_;
        stage_ = Stage::DrawChars;
    }
}

void LumPrerenderer::DrawChar()
{
    const std::u16string& text = curWord_->Text;
    if (progress_ < int(text.size())) {
        const char16_t c = text[size_t(progress_)];
        if (p_.Font() != nullptr) {
            const LumInkRect ink = p_.Font()->DrawChar(c, drawX_, 2 * std::max(1, p_.A), work_);
            if (!ink.Empty()) {
                const bool clean = dirtyTop_ >= dirtyBottom_;
                dirtyTop_ = clean ? ink.y0 : std::min(dirtyTop_, ink.y0);
                dirtyBottom_ = clean ? ink.y1 : std::max(dirtyBottom_, ink.y1);
                dirtyRight_ = std::max(dirtyRight_, ink.x1);
            }
        }
        drawX_ += p_.CharAdvance(c);
        ++progress_;
    }
    if (progress_ >= int(text.size())) {
        progress_ = 0;
        stage_ = Stage::ToGray;
    }
}

void LumPrerenderer::GrayRow()
{
    if (progress_ < sampleRows_) {
        // A row without ink is zero and stays zero.
        if (RowDirty(progress_))
            LumRowOps::GrayInPlace(work_.Row(progress_), sampleWidth_);
        ++progress_;
    }
    if (progress_ >= sampleRows_) {
        const int a = std::max(1, p_.A);
        outWidth_ = sampleWidth_ / a;
        outRows_ = std::max(0, p_.LineBox);
        accBytes_ = 4 * sampleWidth_;
        progress_ = 0;
        stage_ = p_.DirectXActive ? Stage::PhaseSize : Stage::PlainSize;
    }
}

void LumPrerenderer::SizePhases()
{
    LumRenderWordObject& w = *curWord_;
    if (!w.Phases)
        w.Phases = std::make_unique<std::array<LumMatrix, 4>>();
    auto& ph = *w.Phases;
    std::vector<int> phases{0};
    if (stage_ == Stage::PhaseSize) {
        const auto extra = ExtraPhases();
        phases.insert(phases.end(), extra.begin(), extra.end());
    }
    for (auto& m : ph) {
        m.SetRows(0);
        m.SetWidth(0);
    }
    for (int k : phases) {
        ph[size_t(k)].SetWidth(outWidth_);
        ph[size_t(k)].SetRows(outRows_);
        ph[size_t(k)].Clear();
    }
    if (acc_.size() < size_t(outWidth_))
        acc_.resize(size_t(outWidth_));
    progress_ = 0;
    stage_ = stage_ == Stage::PhaseSize ? Stage::PhaseRows : Stage::PlainRows;
}

void LumPrerenderer::PlainRow()
{
    const int a = std::max(1, p_.A);
    LumMatrix& out = (*curWord_->Phases)[0];
    if (progress_ < outRows_ && outWidth_ > 0) {
        const int r = progress_;
        if (a == 1) {
            if (RowDirty(r))
                std::memcpy(out.Row(r), work_.Row(r), size_t(outWidth_));
        } else {
            uint32_t count = 0;
            bool ink = false;
            for (int s = r * a; s < r * a + a && s < sampleRows_; ++s, ++count) {
                if (RowDirty(s)) {
                    if (!ink)
                        std::fill(acc_.begin(), acc_.begin() + outWidth_, 0u);
                    ink = true;
                    LumRowOps::AddSamples(acc_.data(), work_.Row(s), outWidth_, a);
                }
            }
            // Phase rows start cleared, so a row without ink needs nothing.
            if (ink)
                LumRowOps::DivideInto(out.Row(r), acc_.data(), outWidth_, std::max<uint32_t>(1, count * uint32_t(a)));
        }
    }
    if (++progress_ >= outRows_)
        stage_ = Stage::Finish;
}

void LumPrerenderer::PhaseRow()
{
    const int a = std::max(1, p_.A);
    auto& ph = *curWord_->Phases;
    if (progress_ < outRows_ && outWidth_ > 0) {
        const int r = progress_;
        if (a == 1) {
            std::memcpy(ph[0].Row(r), work_.Row(r), size_t(outWidth_));
        } else {
            const int f = std::clamp(p_.AntiFlicker, 0, 4);
            std::fill(acc_.begin(), acc_.begin() + outWidth_, 0u);
            uint32_t count = 0;
            const int top = r * a - f;
            const int bottom = r * a + a + f;  // one past the window
            for (int s = std::max(0, top); s < bottom && s < sampleRows_; ++s, ++count)
                if (RowDirty(s))
                    LumRowOps::AddSamples(acc_.data(), work_.Row(s), outWidth_, a);
            LumRowOps::DivideInto(ph[0].Row(r), acc_.data(), outWidth_, std::max<uint32_t>(1, count * uint32_t(a)));
            const auto extra = ExtraPhases();
            const int slides = extra.empty() ? 0 : extra.back();
            for (int j = 1; j <= slides; ++j) {
                const int leaving = top + j - 1;
                const int entering = bottom + j - 1;
                if (leaving >= 0 && leaving < sampleRows_) {
                    if (RowDirty(leaving))
                        LumRowOps::SubtractSamples(acc_.data(), work_.Row(leaving), outWidth_, a);
                    --count;
                }
                if (entering >= 0 && entering < sampleRows_) {
                    if (RowDirty(entering))
                        LumRowOps::AddSamples(acc_.data(), work_.Row(entering), outWidth_, a);
                    ++count;
                }
                if (std::find(extra.begin(), extra.end(), j) != extra.end())
                    LumRowOps::DivideInto(ph[size_t(j)].Row(r), acc_.data(), outWidth_,
                        std::max<uint32_t>(1, count * uint32_t(a)));
            }
        }
    }
    if (++progress_ >= outRows_)
        stage_ = Stage::Finish;
}

void LumPrerenderer::Finish()
{
    LumRenderWordObject& w = *curWord_;
    if (!w.Rendered) {
        w.Rendered = true;
        LumRenderLineObject& line = *w.Line;
        if (++line.RenderedWords == line.WordCount)
            ++line.Parag->RenderedLines;
    }
    progress_ = 0;
    stage_ = Stage::Choose;
}

// One unit of work of the current stage.
void LumPrerenderer::RunUnit()
{
    switch (stage_) {
    case Stage::Geometry: Geometry(); break;
    case Stage::ClearRows: ClearRow(); break;
    case Stage::DrawChars: DrawChar(); break;
    case Stage::ToGray: GrayRow(); break;
    case Stage::PlainSize:
    case Stage::PhaseSize: SizePhases(); break;
    case Stage::PlainRows: PlainRow(); break;
    case Stage::PhaseRows: PhaseRow(); break;
    case Stage::Finish: Finish(); break;
    default: stage_ = Stage::Choose; break;
    }
}

bool LumPrerenderer::Step(int64_t deadline)
{
    bool first = true;
    for (;;) {
        if (!first && deadline != 0 && PerfCounterNow() >= deadline)
            return false;
        first = false;
        if (stage_ == Stage::Choose) {
            const Choice c = Choose();
            if (c == Choice::AllDone)
                return true;
            if (c == Choice::Found)
                stage_ = Stage::Geometry;
            continue;
        }
        RunUnit();
    }
}

void LumPrerenderer::RenderWord(LumRenderWordObject* word)
{
    if (word == nullptr || word->Rendered)
        return;
    if (word != curWord_ || stage_ == Stage::Choose) {
        curWord_ = word;
        stage_ = Stage::Geometry;
    }
    while (stage_ != Stage::Choose)
        RunUnit();
    Reset();
}
