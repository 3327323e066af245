#pragma once
// Counts the steps of the walks whose cost must grow with their input, not with its square: the slot rows, the
// PDO assignment, the catalogue look-ups of the default modules and of the OXL import. The core calls step() at
// each such step; tests install a meter and bound the count by the size of what they fed in. A build with the
// tests (OXL_WORK_METER) pays one test of a null pointer per step, the product build nothing.

#include <cstdint>

namespace workmeter {

#ifdef OXL_WORK_METER

inline thread_local std::int64_t *t_steps = nullptr;

inline void step()
{
    if (t_steps)
        ++*t_steps;
}

// Counts the steps taken on this thread while it lives.
class Meter
{
public:
    Meter() : m_outer(t_steps) { t_steps = &m_steps; }
    ~Meter() { t_steps = m_outer; }
    Meter(const Meter &) = delete;
    Meter &operator=(const Meter &) = delete;
    std::int64_t steps() const { return m_steps; }

private:
    std::int64_t m_steps = 0;
    std::int64_t *m_outer;
};

#else

inline void step() {}

#endif

} // namespace workmeter
