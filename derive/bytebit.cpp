/*
 * Converts between bit counts and byte.bit floats, working in double so that the decimal can be
 * recovered by rounding.
 */
#include "derive/bytebit.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kMaxBytes = 1099511627776.0; // 2^40: far beyond any real size, and exact in a double
}

float bytebit_from_bits(std::int64_t bits)
{
    return float(double(bits / 8) + double(bits % 8) * 0.1);
}

std::int64_t bytebit_to_bits(float value)
{
    if (std::isnan(value))
        return 0;
    // The clamp comes before the integer casts, which are undefined for infinite or too large
    // values.
    const double magnitude = std::fmin(std::fabs(double(value)), kMaxBytes);
    const double whole = std::trunc(magnitude);
    // As a float, 2.1 is slightly below 2.1, so truncating would give 0 tenths; rounding gives 1,
    // hence 2 * 8 + 1 = 17.
    const auto tenths = std::int64_t(std::lround((magnitude - whole) * 10.0));
    const std::int64_t bits = std::int64_t(whole) * 8 + tenths;
    return value < 0 ? -bits : bits;
}

std::uint32_t bytebit_whole_bytes(float value)
{
    if (!(value > 0)) // also NaN
        return 0;
    if (double(value) >= double(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(value);
}
