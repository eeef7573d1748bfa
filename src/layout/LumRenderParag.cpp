#include "layout/LumRenderParag.h"

#include "layout/LumBoxFont.h"
#include "layout/LumFrameComposer.h"
#include "layout/LumParagFormatter.h"
#include "layout/LumPrerenderer.h"
#include "layout/LumWave.h"
#include "books/LumBookRecords.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int kTabSpaces = 8;
}

LumRenderParag::LumRenderParag()
    : prerender_(std::make_unique<LumPrerenderer>(*this)), composer_(std::make_unique<LumFrameComposer>(*this))
{
    WaveCursor = WaveLines.end();
}

LumRenderParag::~LumRenderParag()
{
    DeleteAllUnits();
}

void LumRenderParag::AttachText(LumBookText* text)
{
    DeleteAllUnits();
    text_ = text;
    WavePos = WaveGap = 0;
}

const std::vector<uint32_t>& LumRenderParag::UnitIndex() const
{
    static const std::vector<uint32_t> none;
    if (text_ == nullptr)
        return none;
    return FullFormat ? text_->ParagIndex() : text_->LineIndex();
}

int LumRenderParag::LastUnitIndex() const
{
    return int(UnitIndex().size()) - 2;
}

int LumRenderParag::FindUnit(const std::vector<uint32_t>& index, uint32_t position)
{
    const int count = int(index.size());
    if (count < 2)
        return -1;
    if (position < index[0])
        return 0;
    if (position >= index[size_t(count - 1)])
        return count - 2;
    if (count == 2)
        return 0;
    int lo = 0;
    int hi = count - 1;
    int mid;
    while (lo != (mid = (lo + hi) / 2)) {
        if (position < index[size_t(mid)])
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// --- Measuring -------------------------------------------------------------

void LumRenderParag::SelectFont()
{
    if (Fonts != nullptr)
        font_ = Fonts->Create(FontRequest);
    if (!font_) {
        // Without a platform font the engine still lays out with boxes, so
        // nothing downstream ever meets a missing font.
        LumBoxFontShape shape;
        shape.height = std::max(1, FontRequest.pixelHeight);
        shape.ascent = shape.height * 4 / 5;
        shape.defaultWidth = std::max(1, FontRequest.pixelHeight / 2);
        font_ = std::make_unique<LumBoxFont>(shape);
    }
    metrics_ = font_->Metrics();
    charWidths_.assign(0x10000, -1);
}

int LumRenderParag::CharAdvance(char16_t c)
{
    if (!Proportional)
        return std::max(1, FixedCharWidth + Kerning);
    if (charWidths_.empty())
        SelectFont();
    int32_t& w = charWidths_[c];
    if (w < 0)
        w = std::max(0, font_->CharWidth(c));
    return std::max(1, w + Kerning);
}

int64_t LumRenderParag::MeasureWide(std::u16string_view s)
{
    if (!Proportional)
        return int64_t(s.size()) * std::max(1, FixedCharWidth + Kerning);
    int64_t sum = 0;
    for (char16_t c : s)
        sum += CharAdvance(c);
    return sum;
}

int LumRenderParag::MeasureText(std::u16string_view s)
{
    return int(std::min<int64_t>(MeasureWide(s), INT_MAX));
}

std::u16string LumRenderParag::ExpandTabs(std::u16string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c == u'\t')
            out.append(kTabSpaces, u' ');
        else
            out.push_back(c);
    }
    return out;
}

// --- Reading the text --------------------------------------------------------

std::u16string LumRenderParag::ReadNextRun(uint32_t& position, uint32_t limit, int& breaks)
{
    breaks = 0;
    if (text_ == nullptr) {
        position = std::max(position, limit);
        return {};
    }
    while (position < limit) {
        uint8_t head[2];
        text_->Read(head, 2, position);
        if (head[0] == 0) {
            if (head[1] == 0)
                ++breaks;
            position = uint32_t(std::min<uint64_t>(uint64_t(position) + 2, UINT32_MAX));
            continue;
        }
        // A run that reaches past the limit (only a damaged book has one)
        // is cut at the limit, so no unit ever reads another unit's bytes.
        const uint64_t body = uint64_t(position) + 1;
        const uint64_t room = limit > body ? (uint64_t(limit) - body) / 2 : 0;
        const size_t units = size_t(std::min<uint64_t>(head[0], room));
        uint8_t raw[510];
        std::u16string run(units, u'\0');
        if (units > 0) {
            text_->Read(raw, uint32_t(units * 2), uint32_t(body));
            for (size_t i = 0; i < units; ++i)
                run[i] = char16_t(raw[2 * i] | (raw[2 * i + 1] << 8));
        }
        position = uint32_t(std::min<uint64_t>(body + 2 * uint64_t(head[0]), UINT32_MAX));
        return run;
    }
    return {};
}

// --- The chain of units ----------------------------------------------------------

LumRenderParagObject* LumRenderParag::NextUnit(LumRenderParagObject* u)
{
    auto it = std::next(u->Self);
    return it == Units.end() ? nullptr : &*it;
}

LumRenderParagObject* LumRenderParag::PrevUnit(LumRenderParagObject* u)
{
    return u->Self == Units.begin() ? nullptr : &*std::prev(u->Self);
}

LumRenderLineObject* LumRenderParag::NextLine(LumRenderLineObject* l)
{
    if (LumRenderLineObject* n = l->Parag->LineAfter(l))
        return n;
    for (LumRenderParagObject* u = NextUnit(l->Parag); u != nullptr; u = NextUnit(u))
        if (LumRenderLineObject* f = u->FirstLine())
            return f;
    return nullptr;
}

LumRenderLineObject* LumRenderParag::PrevLine(LumRenderLineObject* l)
{
    if (LumRenderLineObject* p = l->Parag->LineBefore(l))
        return p;
    for (LumRenderParagObject* u = PrevUnit(l->Parag); u != nullptr; u = PrevUnit(u))
        if (LumRenderLineObject* last = u->LastLine())
            return last;
    return nullptr;
}

LumRenderWordObject* LumRenderParag::NextWordInText(LumRenderWordObject* w)
{
    if (LumRenderWordObject* n = w->Line->WordAfter(w))
        return n;
    for (LumRenderLineObject* l = NextLine(w->Line); l != nullptr; l = NextLine(l))
        if (LumRenderWordObject* f = l->FirstWord())
            return f;
    return nullptr;
}

LumRenderWordObject* LumRenderParag::PrevWordInText(LumRenderWordObject* w)
{
    if (LumRenderWordObject* p = w->Line->WordBefore(w))
        return p;
    for (LumRenderLineObject* l = PrevLine(w->Line); l != nullptr; l = PrevLine(l))
        if (LumRenderWordObject* last = l->LastWord())
            return last;
    return nullptr;
}

bool LumRenderParag::WordBefore(const LumRenderWordObject* a, const LumRenderWordObject* b)
{
    const LumRenderLineObject* la = a->Line;
    const LumRenderLineObject* lb = b->Line;
    if (la->Parag->Index != lb->Parag->Index)
        return la->Parag->Index < lb->Parag->Index;
    if (la->Index != lb->Index)
        return la->Index < lb->Index;
    return a->Index < b->Index;
}

LumRenderParagObject* LumRenderParag::CreateUnit(int index)
{
    auto at = Units.begin();
    while (at != Units.end() && at->Index <= index)
        ++at;
    auto it = Units.emplace(at);
    LumRenderParagObject& u = *it;
    u.Self = it;
    u.Owner = this;
    u.Index = index;
    u.LineCount = u.RenderedLines = 0;
    u.IsFirst = index == 0;
    RelayoutPending = false;
    const auto& index_ = UnitIndex();
    const int count = int(index_.size());
    int headingKey = index;
    u.Start = index_[size_t(index)];
    u.End = index_[size_t(index) + 1];
    if (FullFormat) {
        u.StartsParagraph = true;
        u.IsLast = index >= count - 2;
    } else {
        const auto& parag = text_->ParagIndex();
        const int p = FindUnit(parag, u.Start);
        u.StartsParagraph = p >= 0 && parag[size_t(p)] == u.Start;
        u.IsLast = index == count - 2;
        headingKey = p;
    }
    LumParagFormatter(*this).Format(u, headingKey);
    return &u;
}

void LumRenderParag::RemoveScreenNode(LumRenderLineObject* line)
{
    if (!line->HasScreenNode)
        return;
    ScreenLines.erase(line->ScreenNode);
    line->HasScreenNode = false;
}

void LumRenderParag::RemoveWaveNode(LumRenderLineObject* line)
{
    if (!line->HasWaveNode)
        return;
    if (WaveCursor == line->WaveNode)
        WaveCursor = std::next(WaveCursor);
    WaveLines.erase(line->WaveNode);
    line->HasWaveNode = false;
}

void LumRenderParag::ClearUnitLines(LumRenderParagObject* unit)
{
    // A selection boundary inside the unit moves to the nearest word
    // outside it, exactly where deleting the words one by one would leave
    // it; a selection that no longer spans any word is cleared.
    const bool firstInside = SelFirst != nullptr && SelFirst->Line->Parag == unit;
    const bool lastInside = SelLast != nullptr && SelLast->Line->Parag == unit;
    if (firstInside || lastInside) {
        LumRenderWordObject* after = nullptr;
        LumRenderWordObject* before = nullptr;
        if (firstInside) {
            for (LumRenderParagObject* u = NextUnit(unit); u != nullptr && after == nullptr; u = NextUnit(u))
                for (auto& l : u->Lines)
                    if ((after = l->FirstWord()) != nullptr)
                        break;
            SelFirst = after;
        }
        if (lastInside) {
            for (LumRenderParagObject* u = PrevUnit(unit); u != nullptr && before == nullptr; u = PrevUnit(u))
                for (auto l = u->Lines.rbegin(); l != u->Lines.rend(); ++l)
                    if ((before = (*l)->LastWord()) != nullptr)
                        break;
            SelLast = before;
        }
        if (SelFirst == nullptr || SelLast == nullptr || WordBefore(SelLast, SelFirst))
            ClearSelection();
    }
    prerender_->ForgetUnit(unit);
    for (auto& line : unit->Lines) {
        RemoveScreenNode(line.get());
        RemoveWaveNode(line.get());
    }
    unit->Lines.clear();
    unit->LineCount = 0;
    unit->RenderedLines = 0;
}

void LumRenderParag::DeleteUnit(LumRenderParagObject* unit)
{
    ClearUnitLines(unit);
    Units.erase(unit->Self);
}

void LumRenderParag::DeleteAllUnits()
{
    while (!Units.empty())
        DeleteUnit(&Units.back());
    ClearSelection();
}

// --- Metrics -------------------------------------------------------------------

void LumRenderParag::ApplyMetrics()
{
    prerender_->Reset();
    RelayoutPending = false;
    MarginA = Margin * A;
    TextWidthA = (Width - 2 * Margin) * A;
    SelectFont();
    LineBox = (metrics_.height + 4 * A) / A;
    EndGap = LineBox / 20;
    FixedCharWidth = metrics_.maxCharWidth;
    SpaceWidth = MeasureText(u" ");
    const LumAnchor anchor = GetAnchor();
    DeleteAllUnits();
    FrameValid.fill(false);
    CachePages = std::max(0, CachePages);
    CacheTop = -CachePages * Height;
    CacheBottom = (CachePages + 1) * Height;
    prerender_->ResizeWork();
    if (OnSpeedMeterReset)
        OnSpeedMeterReset();
    PlacingEnabled = false;
    WavePos = WaveGap = 0;
    GoTo(anchor.position, anchor.y);
    PlacingEnabled = true;
}

// --- Positioning ----------------------------------------------------------------

void LumRenderParag::GoTo(uint32_t position, int y)
{
    const auto& index = UnitIndex();
    if (index.size() < 2)
        return;
    if (position == 0)
        position = index[0];
    const int u = FindUnit(index, position);
    LumRenderParagObject* unit = nullptr;
    for (auto& cached : Units) {
        if (cached.Index == u) {
            unit = &cached;
            break;
        }
    }
    if (unit == nullptr)
        unit = CreateUnit(u);
    LumRenderLineObject* line = nullptr;
    for (auto& l : unit->Lines) {
        if (l->TextStart <= position && position < l->TextEnd) {
            line = l.get();
            break;
        }
    }
    if (line == nullptr && unit->IsLast && unit->LastLine()->TextEnd < position)
        line = unit->LastLine();
    if (line == nullptr)
        line = unit->FirstLine();
    Anchor(line, y);
}

void LumRenderParag::Anchor(LumRenderLineObject* line, int y)
{
    RelayoutPending = false;
    if (AutoMode == LumAutoMode::Wave && PlacingEnabled)
        LumWave(*this).Adjust(line, y);
    PlaceFrom(line, y);
    TrimCache();
    if (AutoMode == LumAutoMode::Wave)
        LumWave(*this).RebuildList();
    else
        UpdateScreenList();
    if (OnGaugeRepaint)
        OnGaugeRepaint();
}

void LumRenderParag::PlaceFrom(LumRenderLineObject* line, int y)
{
    line->Y = y;
    LumRenderParagObject* unit = line->Parag;
    PlaceDown(unit, line);
    PlaceUp(unit, line);
}

void LumRenderParag::PlaceDown(LumRenderParagObject* unit, LumRenderLineObject* line)
{
    const int last = LastUnitIndex();
    for (LumRenderLineObject* l = unit->LineAfter(line); l != nullptr; l = unit->LineAfter(l))
        l->Y = unit->LineBefore(l)->Y + unit->LineBefore(l)->Pitch;
    int running = unit->LastLine()->Y + unit->LastLine()->Pitch;
    LumRenderParagObject* u = unit;
    while (u->Index < last) {
        if (running >= CacheBottom) {
            while (LumRenderParagObject* after = NextUnit(u))
                DeleteUnit(after);
            return;
        }
        LumRenderParagObject* next = NextUnit(u);
        if (next == nullptr || next->Index != u->Index + 1)
            next = CreateUnit(u->Index + 1);
        for (auto& l : next->Lines) {
            l->Y = running;
            running += l->Pitch;
        }
        u = next;
    }
}

void LumRenderParag::PlaceUp(LumRenderParagObject* unit, LumRenderLineObject* line)
{
    for (LumRenderLineObject* l = unit->LineBefore(line); l != nullptr; l = unit->LineBefore(l))
        l->Y = unit->LineAfter(l)->Y - l->Pitch;
    int running = unit->FirstLine()->Y;
    LumRenderParagObject* u = unit;
    while (u->Index > 0) {
        if (running < CacheTop) {
            while (LumRenderParagObject* before = PrevUnit(u))
                DeleteUnit(before);
            return;
        }
        LumRenderParagObject* prev = PrevUnit(u);
        if (prev == nullptr || prev->Index != u->Index - 1)
            prev = CreateUnit(u->Index - 1);
        for (auto l = prev->Lines.rbegin(); l != prev->Lines.rend(); ++l) {
            running -= (*l)->Pitch;
            (*l)->Y = running;
        }
        u = prev;
    }
}

void LumRenderParag::TrimCache()
{
    // A unit without neighbours is kept even when it lies wholly outside
    // the window: the layout always has something to stand on.
    for (LumRenderParagObject* u = FirstUnit(); u != nullptr;) {
        const LumRenderLineObject* l = u->LastLine();
        if (l->Y + l->BoxBottom > CacheTop)
            break;
        LumRenderParagObject* next = NextUnit(u);
        if (next != nullptr || PrevUnit(u) != nullptr)
            DeleteUnit(u);
        u = next;
    }
    for (LumRenderParagObject* u = LastUnit(); u != nullptr;) {
        const LumRenderLineObject* l = u->FirstLine();
        if (l->Y + l->ExtraTop < CacheBottom)
            break;
        LumRenderParagObject* prev = PrevUnit(u);
        if (prev != nullptr || NextUnit(u) != nullptr)
            DeleteUnit(u);
        u = prev;
    }
}

void LumRenderParag::AddScreenNode(LumRenderLineObject* line)
{
    // Nodes are kept in Y order; a new node goes after every node whose
    // line is not below it.
    auto at = ScreenLines.end();
    while (at != ScreenLines.begin() && std::prev(at)->Line->Y > line->Y)
        --at;
    line->ScreenNode = ScreenLines.insert(at, LumRenderScreenLine{line});
    line->HasScreenNode = true;
}

void LumRenderParag::UpdateScreenList()
{
    for (auto it = ScreenLines.begin(); it != ScreenLines.end();) {
        LumRenderLineObject* l = it->Line;
        ++it;
        if (!l->WhollyOn(Height))
            RemoveScreenNode(l);
    }
    for (auto& u : Units) {
        const LumRenderLineObject* last = u.LastLine();
        if (last->Y + last->BoxBottom <= 0)
            continue;
        for (auto& l : u.Lines) {
            if (l->Y + l->ExtraTop < 0)
                continue;
            if (l->Y + l->BoxBottom > Height)
                return;
            if (!l->HasScreenNode)
                AddScreenNode(l.get());
        }
    }
}

void LumRenderParag::AddScreenNodeIfWhole(LumRenderLineObject* line)
{
    if (!line->HasScreenNode && line->WhollyOn(Height))
        AddScreenNode(line);
}

LumAnchor LumRenderParag::GetAnchor() const
{
    if (!ScreenLines.empty()) {
        LumRenderLineObject* l = ScreenLines.front().Line;
        return LumAnchor{l->TextStart, l->Y, l};
    }
    if (Units.empty())
        return LumAnchor{};
    const int y = Height / 2;
    LumRenderLineObject* first = Units.front().FirstLine();
    if (first->Y >= 0)
        return LumAnchor{first->TextStart, y, first};
    LumRenderLineObject* last = Units.back().LastLine();
    return LumAnchor{last->TextStart, y, last};
}

bool LumRenderParag::CanMove(bool backward) const
{
    if (Units.empty())
        return false;
    if (backward) {
        const LumRenderParagObject& u = Units.front();
        return !(u.IsFirst && u.FirstLine()->Y >= Height);
    }
    const LumRenderParagObject& u = Units.back();
    const LumRenderLineObject* l = u.LastLine();
    return !(u.IsLast && l->Y + l->Pitch - EndGap <= 0);
}

// --- Rendering entry points ----------------------------------------------------

bool LumRenderParag::PrerenderStep(int64_t deadline)
{
    return prerender_->Step(deadline);
}

void LumRenderParag::RenderWord(LumRenderWordObject* word)
{
    prerender_->RenderWord(word);
}

void LumRenderParag::DrawRows(LumBitmap24& target, int xOffset, bool cropRequested, int phase, int yOffset,
    int firstRow, int endRow)
{
    composer_->DrawRows(target, xOffset, cropRequested, phase, yOffset, firstRow, endRow);
}

void LumRenderParag::DrawWaveRows(LumBitmap24& target, int xOffset, int yOffset, int firstRow, int endRow)
{
    composer_->DrawWaveRows(target, xOffset, yOffset, firstRow, endRow);
}

// --- The open book ------------------------------------------------------------------

std::pair<int32_t, int32_t> LumRenderParag::StoredReadingPosition() const
{
    if (!ScreenLines.empty() && Height > 0) {
        const LumRenderLineObject* l = ScreenLines.front().Line;
        return {int32_t(l->TextStart), int32_t(int64_t(l->Y) * 65536 / Height)};
    }
    if (!Units.empty())
        return {int32_t(Book.TextEnd()) - 1, kEndPositionY};
    return {int32_t(Book.TextStart()), kDefaultPositionY};
}

void LumRenderParag::SaveBookState(int32_t formatting, bool proportional)
{
    if (!Book.IsOpen())
        return;
    const auto [position, positionY] = StoredReadingPosition();
    Book.SaveState(position, positionY, formatting, proportional);
}

void LumRenderParag::CloseBook(int32_t formatting, bool proportional)
{
    if (!Book.IsOpen())
        return;
    SaveBookState(formatting, proportional);
    AttachText(nullptr);
    Book.Close();
}

LumBookOpenResult LumRenderParag::OpenBook(const std::u16string& path, int32_t formatting, bool proportional,
    const std::function<void(LumOpt*)>& applyBookOptions, LumProgressSink* progress, LumBookAccess access)
{
    CloseBook(formatting, proportional);
    AttachText(nullptr);
    const LumBookOpenResult result = Book.Open(path, progress, access);
    if (result != LumBookOpenResult::Opened)
        return result;
    AttachText(&bookText_);
    if (applyBookOptions)
        applyBookOptions(Book.Options());
    const int y = int((int64_t(Book.StoredPositionY()) * Height) >> 16);
    GoTo(uint32_t(Book.StoredPosition()), y);
    WavePos = WaveGap = 0;
    if (LumRenderParagObject* first = FirstUnit())
        Anchor(first->FirstLine(), first->FirstLine()->Y);
    FrameValid.fill(false);
    return result;
}
