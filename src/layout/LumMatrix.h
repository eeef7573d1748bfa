#pragma once
// A two-dimensional matrix of fixed-size elements addressed through row
// pointers. It either owns its rows (coverage images of words) or is a view
// on the scan lines of a bitmap that someone else owns.
#include <cstddef>
#include <cstdint>
#include <vector>

struct LumBitmap24;

enum class LumMatrixKind : int {
    Kind0 = 0, Kind1, Kind2, Kind3, Kind4, Kind5,
    Pixel24 = 6,  // blue, green, red
    Kind7 = 7,
    Coverage8 = 8,
};

class LumMatrix {
public:
    explicit LumMatrix(LumMatrixKind kind = LumMatrixKind::Coverage8);
    // A non-owning view (kind Pixel24) on every scan line of the bitmap.
    static LumMatrix ViewOf(LumBitmap24& bitmap);

    LumMatrix(LumMatrix&&) noexcept = default;
    LumMatrix& operator=(LumMatrix&&) noexcept = default;
    LumMatrix(const LumMatrix&) = delete;
    LumMatrix& operator=(const LumMatrix&) = delete;

    static int ElementSize(LumMatrixKind kind);

    // w <= 0 frees everything. Growing past the capacity reallocates the
    // rows and keeps their contents; shrinking only changes Width.
    void SetWidth(int w);
    // n <= 0 frees everything. Growing past the capacity adds rows of the
    // capacity width (owning) or null rows (views).
    void SetRows(int n);
    // Zeroes Width elements of every row in use.
    void Clear();

    LumMatrixKind Kind() const { return kind_; }
    int Width() const { return width_; }
    int Rows() const { return rows_; }
    int CapWidth() const { return capWidth_; }
    int CapRows() const { return capRows_; }
    bool OwnsRows() const { return ownsRows_; }
    uint8_t* Row(int r) { return row_[size_t(r)]; }
    const uint8_t* Row(int r) const { return row_[size_t(r)]; }

private:
    void FreeAll();
    void Reallocate(int capWidth, int capRows);

    LumMatrixKind kind_;
    int elementSize_;
    int capWidth_ = 0;
    int width_ = 0;
    int capRows_ = 0;
    int rows_ = 0;
    bool ownsRows_ = true;
    std::vector<uint8_t*> row_;
    // Owned rows live in one block, capRows_ rows of capWidth_ elements, so
    // a word's coverage image costs one allocation instead of one per row.
    std::vector<uint8_t> storage_;
};
