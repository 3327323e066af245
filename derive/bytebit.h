#pragma once
// The byte.bit notation of PDO sizes, entry offsets and sync-manager lengths: a float whose integer part counts
// whole bytes and whose first decimal counts the left-over bits (0 to 7), so 17 bits are 2.1 and 8 bits are 1.0.
//
// Byte.bit values do not add as decimals (eight 1-bit PDOs are 1.0, not 0.8). Whoever adds sizes converts them
// to bits, adds the bits and converts the total once.

#include <cstdint>

// bits / 8 + (bits % 8) * 0.1, rounded to single precision. The division and remainder are those of C++ on a
// signed number, so a negative bit count (only faulty input gives one) gives the negative mirror (-5 bits: -0.5).
float bytebit_from_bits(std::int64_t bits);

// The inverse: whole bytes * 8 + the first decimal, rounded to the nearest tenth (2.1 gives 17). A first decimal
// above 7 still counts as that many bits (0.8 gives 8), so a sum once made in decimals converts back to its true
// bit count. NaN gives 0; values beyond +-2^40 bytes are clamped there.
std::int64_t bytebit_to_bits(float value);

// The whole bytes of a byte.bit value, truncated toward zero (2.7 gives 2): the size the controller is given for a
// process-data sync manager. Negative and NaN values give 0, values beyond the 32-bit range its maximum.
std::uint32_t bytebit_whole_bytes(float value);
