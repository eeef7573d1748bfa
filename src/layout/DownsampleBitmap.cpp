/*
 * Averages each factor-by-factor block of the source into one destination pixel, channel by
 * channel.
 */
#include "layout/DownsampleBitmap.h"

#include <algorithm>

LumBitmap24 DownsampleBitmap(const LumBitmap24& source, int factor)
{
    if (factor < 2)
        return source;
    // Source rows and columns beyond a whole multiple of the factor are dropped: a 10 x 7 source
    // at factor 3 gives 3 x 2.
    LumBitmap24 destination(source.width / factor, source.height / factor);
    for (int r = 0; r < destination.height; ++r) {
        const int firstRow = r * factor;
        const int rows = std::min(factor, source.height - firstRow);
        uint8_t* out = destination.Row(r);
        for (int x = 0; x < destination.width; ++x) {
            const int firstColumn = x * factor;
            const int columns = std::min(factor, source.width - firstColumn);
            const int count = rows * columns;
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int y = firstRow; y < firstRow + rows; ++y) {
                    const uint8_t* in = source.Row(y) + size_t(firstColumn) * 3 + size_t(channel);
                    for (int c = 0; c < columns; ++c)
                        sum += in[size_t(c) * 3];
                }
                // Integer division truncates, so four samples summing to 1021 give 255.
                out[size_t(x) * 3 + size_t(channel)] = uint8_t(sum / count);
            }
        }
    }
    return destination;
}
